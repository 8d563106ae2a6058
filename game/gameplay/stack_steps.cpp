#include "game/gameplay/stack_steps.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/tween/ease.h"
#include "game/audio/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/decorative_motions.h"
#include "game/gameplay/plug_mover.h"

namespace {
// A level-local offset as the world sees it.
glm::vec3 WorldOffset(const Engine::Transform& level, glm::vec3 local) {
    return level.TransformPoint(local) - level.TransformPoint(glm::vec3(0.0f));
}
}  // namespace

void StackSteps::Update() {
    // Every stage starts in its own place.
    for (size_t i = glides_.size(); i < stages.size(); ++i) glides_.push_back(Glide{i});
    const float dt = Engine::Application::Current().Time().deltaTime;
    // Standing stages fill the places from the front, in their authored order.
    size_t standing = 0;
    bool started = false;
    for (size_t i = 0; i < stages.size(); ++i) {
        StageController* stage = stages[i].Get();
        if (!stage || stage->IsFalling() || !stage->GetGameObject().ActiveSelf()) continue;
        Glide& glide = glides_[i];
        const size_t place = standing++;
        if (place != glide.place && place < places.size() && i < places.size()) {
            glide.place = place;
            glide.from = glide.applied;
            glide.to = places[place] - places[i];
            glide.clock = 0.0f;
            glide.moving = true;
            started = true;
        }
        if (!glide.moving) continue;
        glide.clock += dt;
        const float t = std::clamp((glide.clock - kStepDelay) / kStepTime, 0.0f, 1.0f);
        const glm::vec3 want =
            glide.from + (glide.to - glide.from) * Engine::EvaluateEase(Engine::Ease::InOutSine, t);
        Shift(*stage, want - glide.applied);
        glide.applied = want;
        if (t >= 1.0f) glide.moving = false;
    }
    if (!started) return;
    ++steps_;
    // One soft slide for the whole stack, however many stages move.
    if (auto* hub = Corvanta::Managers::MainManager::Instance(); hub && hub->audioManager)
        hub->audioManager->PlayAudio(Corvanta::Managers::Audio::AudioID::StackStep);
}

// The stage's place moves; a slide's two ends move with it, so the slide
// carries on about the new place without a jump, and the plugs riding on it
// keep their spots (one in the player's hand goes back to the moved spot).
void StackSteps::Shift(StageController& stage, glm::vec3 by) {
    if (by == glm::vec3(0.0f)) return;
    Engine::Transform& t = stage.GetTransform();
    t.SetLocalPosition(t.LocalPosition() + by);
    if (auto* slide = stage.GetComponent<SineMoveAnimation>()) {
        slide->startPos += by;
        slide->endPos += by;
    }
    const glm::vec3 world = WorldOffset(GetTransform(), by);
    for (const auto& handle : stage.plugs) {
        PlugMover* plug = handle.Get();
        if (!plug) continue;
        plug->homePosition += world;
        if (!plug->_drag && plug->InPlay()) {
            Engine::Transform& p = plug->GetTransform();
            p.SetPosition(p.Position() + world);
        }
    }
}

bool StackSteps::Stepping() const {
    for (size_t i = 0; i < glides_.size() && i < stages.size(); ++i)
        if (glides_[i].moving && stages[i].IsValid() && !stages[i]->IsFalling()) return true;
    // A drop not yet answered by a glide (the stack updates after the drop's frame).
    size_t standing = 0;
    for (size_t i = 0; i < stages.size(); ++i) {
        const StageController* stage = stages[i].Get();
        if (!stage || stage->IsFalling() || !stage->GetGameObject().ActiveSelf()) continue;
        const size_t place = standing++;
        if (i < glides_.size() && place != glides_[i].place) return true;
    }
    return false;
}

glm::vec3 StackSteps::Settled(const StageController& stage, glm::vec3 world) const {
    for (size_t i = 0; i < stages.size() && i < glides_.size(); ++i)
        if (stages[i].Get() == &stage && glides_[i].moving)
            return world + WorldOffset(GetTransform(), glides_[i].to - glides_[i].applied);
    return world;
}

const StackSteps* StackSteps::Of(const Engine::GameObject& object) {
    for (const Engine::GameObject* o = &object; o; o = o->Parent())
        if (const auto* steps = o->GetComponent<StackSteps>()) return steps;
    return nullptr;
}
