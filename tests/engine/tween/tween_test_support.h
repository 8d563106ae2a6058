#pragma once
// A registry and a tween manager for one test, plus a float property to animate.

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"

namespace Engine::Testing {

class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() : previous_(SetCurrentRegistry(&registry)) {}
    ~TweenFixture() override { SetCurrentRegistry(previous_); }

    /// A tween of `value` to `end`, linear unless the test says otherwise.
    TweenHandle Move(float end, float duration) {
        return tweens
            .To<float>([this] { return value; },
                       [this](float v) {
                           value = v;
                           ++writes;
                       },
                       end, duration)
            .SetEase(Ease::Linear);
    }
    /// `frames` frames of `dt` seconds on both clocks.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }

    ObjectRegistry registry;
    TweenManager tweens{&registry};
    float value = 0.0f;
    int writes = 0;

private:
    ObjectRegistry* previous_;
};

}  // namespace Engine::Testing
