#include "game/gameplay/decorative_motions.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/rx/timer_system.h"

void RotateAnimation::OnEnable() {
    Engine::Handle<RotateAnimation> self(this);
    updater = Engine::System<Engine::TimerSystem>().EveryFrame([self](float) {
        RotateAnimation* me = self.Get();
        if (!me) return;
        const double now = Engine::Application::Current().Time().time;
        const double cycles = (now + me->offset) * me->speed;
        const float p = static_cast<float>(cycles - std::floor(cycles));
        const float d = std::clamp(me->ease.Evaluate(p), 0.0f, 1.0f);
        me->GetTransform().SetLocalEulerAngles(glm::mix(me->from, me->to, d));
    });
}

void SineMoveAnimation::Start() {
    Engine::Handle<SineMoveAnimation> self(this);
    updater = Engine::System<Engine::TimerSystem>().EveryFrame([self](float) {
        SineMoveAnimation* me = self.Get();
        if (!me) return;
        const double t = Engine::Application::Current().Time().time * me->speed;
        // Ping-pong between 0 and 1 with period 2 / speed.
        const double folded = t - 2.0 * std::floor(t / 2.0);
        const float q = static_cast<float>(folded <= 1.0 ? folded : 2.0 - folded);
        const float c = std::clamp(me->ease.Evaluate(q), 0.0f, 1.0f);
        me->GetTransform().SetLocalPosition(glm::mix(me->startPos, me->endPos, c));
    });
}

void SimpleRotator::Update() {
    const float dt = Engine::Application::Current().Time().deltaTime;
    Engine::Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * glm::quat(glm::radians(rotationSpeed * dt)));
}
