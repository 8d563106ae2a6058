// Transform shortcuts against real game objects.

#include <gtest/gtest.h>

#include <memory>

#include "engine/tween/shortcuts.h"
#include "tween_test_support.h"

namespace Engine::Testing {
namespace {

// Adds one live game object to the registry and manager of TweenFixture. The members of this class
// are destroyed before those of the base, so the pin goes away while the registry still exists.
class ShortcutsTest : public TweenFixture {
protected:
    std::unique_ptr<GameObject> pin = std::make_unique<GameObject>("pin");
    // Bound to a part of the pin, so it must be declared after it, and it dangles once pin is
    // reset.
    Transform& transform = pin->GetTransform();
};

TEST_F(ShortcutsTest, TransformTweensLandOnTheirValues) {
    transform.SetLocalPosition({1.0f, 2.0f, 3.0f});
    TweenLocalPosition(tweens, transform, {1.0f, 0.5f, 3.0f}, 0.4f);
    TweenScale(tweens, transform, glm::vec3(2.0f), 0.4f).SetEase(Ease::Linear);
    Step(0.2f);
    // Linear and half way through 0.4 s: 1 + (2 - 1) * 0.5 = 1.5.
    EXPECT_NEAR(transform.LocalScale().x, 1.5f, 1e-6);
    Step(0.2f);
    EXPECT_EQ(transform.LocalPosition(), glm::vec3(1.0f, 0.5f, 3.0f));
    EXPECT_EQ(transform.LocalScale(), glm::vec3(2.0f));

    // The jump lasts 0.5 s and the punch 0.3 s, so the first 0.25 s step lands inside both and the
    // second one finishes both.
    JumpPosition(tweens, transform, {4.0f, 0.0f, -2.0f}, 1.0f, 1, 0.5f);
    PunchScale(tweens, transform, glm::vec3(0.2f), 0.3f);
    Step(0.25f);
    EXPECT_GT(transform.Position().y, 0.5f);
    Step(0.25f);
    EXPECT_EQ(transform.Position(), glm::vec3(4.0f, 0.0f, -2.0f));
    // A punch has to give back the scale it started from, here the 2.0 left by the tween above.
    EXPECT_EQ(transform.LocalScale(), glm::vec3(2.0f));
}

TEST_F(ShortcutsTest, TweensOfADestroyedObjectAreDropped) {
    int completed = 0;
    TweenPosition(tweens, transform, {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { ++completed; });
    PunchPosition(tweens, transform, {0.0f, 1.0f, 0.0f}, 1.0f).OnComplete([&] { ++completed; });
    TweenHandle h = TweenLocalPosition(tweens, transform, {0.0f, 0.0f, 9.0f}, 1.0f);
    Step(0.5f);
    pin.reset();  // the transform goes with it: nothing may touch it again
    // Brings the total to 1.5 s, past the 1 s durations, so a tween that had survived would have
    // completed and been counted.
    Step(1.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(ShortcutsTest, KillTargetStopsEveryTweenOfTheObject) {
    float alpha = 1.0f;
    TweenFloat(
        tweens, pin->Id(), [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f);
    TweenScale(tweens, transform, glm::vec3(3.0f), 1.0f);
    // Passing true completes the tweens as it kills them. No Step has run, so the end values
    // checked below can only come from this call. The float tween is found through the id it was
    // given, although it writes a local variable and not the object.
    EXPECT_EQ(tweens.KillTarget(pin->Id(), true), 2);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(3.0f));
}

}  // namespace
}  // namespace Engine::Testing
