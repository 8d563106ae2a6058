#include "game/gameplay/hammer.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/application.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene_effects.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/art/plug_meshes.h"
#include "game/audio/audio_manager.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/booster_button.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/stack_steps.h"
#include "game/gameplay/stage_controller.h"
#include "game/pool/pool_element.h"
#include "game/pool/pooling_manager.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;
using Corvanta::Utility::Delayer;
using Events::EventTypes;

// The hammer is sent only at a stage still in play: a press that cannot be
// carried out costs nothing.
bool HammerController::HasTarget() {
    const IGM* igm = IGM::Instance();
    return igm && !igm->LevelEnded() && !igm->stages.empty();
}

void HammerController::Begin() {
    Events::EventRunner::CrashTime();
}

std::optional<EventTypes> HammerController::DoneEvent() const {
    return EventTypes::CrashDone;
}

void HammerActionController::OnEnable() {
    // Crash shrinks the hammer to nothing before switching it off, so a hammer that is used again
    // needs its size back, and "Idle" turns the pivot upright after the last strike.
    GetTransform().SetLocalScale(glm::vec3(1.0f));
    if (Engine::UI::Animator* anim = Anim.Get()) anim->Play("Idle");
}

void HammerActionController::MoveToCrashPos(Engine::GameObject* CrashPos, StageController* stageController) {
    glm::vec3 aim = GetTransform().Position();
    if (CrashPos) {
        aim = CrashPos->GetTransform().Position();
        // A stage still gliding down its step is struck where it comes to rest.
        if (const StackSteps* steps =
                stageController ? StackSteps::Of(stageController->GetGameObject()) : nullptr)
            aim = steps->Settled(*stageController, aim);
        aim += glm::vec3(kStandRight, -kStandBelow, -kStandBack);
    }
    Engine::Handle<HammerActionController> self(this);
    Engine::TweenPosition(Engine::System<Engine::TweenSystem>(), GetTransform(), aim, kFlightTime)
        .SetEase(Engine::Ease::OutSine)
        .OnComplete([self] {
            if (self) self->Crash();
        });
    tempstage = stageController;
}

// The three steps are separate delays from the trigger, not a chain.
void HammerActionController::Crash() {
    if (Engine::UI::Animator* anim = Anim.Get()) anim->SetTrigger("Hit");
    Engine::Handle<HammerActionController> self(this);
    Delayer::Delay(kPoofDelay, [self] {
        if (!self) return;
        // The strike sounds as the hammer's row of the booster table says.
        // (the HUD may already be hidden by a win the strike brought).
        for (const auto* button :
             Engine::Application::Current().Scenes().FindObjectsOfType<HammerController>(true))
            if (auto* audio = MainManager::Instance()->audioManager) {
                audio->PlayAudio(button->def.sound);
                break;
            }
        Engine::GameObject* head = self->HitPos.Get();
        auto* pool = MainManager::Instance()->poolingManager;
        if (!head || !pool) return;
        Engine::GameObject& poof =
            pool->GetGameObjectById(Corvanta::Managers::PoolID::Poof, head->GetTransform().Position(),
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        poof.SetParent(head, true);
        if (auto* emitter = poof.GetComponent<Engine::ParticleEmitter>()) emitter->Play();
    });
    Delayer::Delay(kDropDelay, [self] {
        if (!self) return;
        // A stage that already fell through its last socket is left as it is;
        // one still missing plugs takes them along, freeing their shelf places.
        if (StageController* stage = self->tempstage.Get()) {
            if (IGM* igm = IGM::Instance()) igm->SmashPlugsOf(*stage);
            stage->DropStage();
        }
        Engine::Handle<Engine::GameObject> object(&self->GetGameObject());
        Engine::TweenScale(Engine::System<Engine::TweenSystem>(), self->GetTransform(), glm::vec3(0.0f),
                           kShrinkTime)
            .OnComplete([object] {
                if (Engine::GameObject* o = object.Get()) o->SetActive(false);
            });
        Delayer::Delay(kDoneDelay, [] { Events::EventRunner::CrashDone(); });
    });
}

namespace Boosters {

namespace {
// The swing about the handle's end, in the screen's plane so the player sees
// it: back to the right to kWindUp, then down to the left to kStrike, where
// the head meets the struck point; radians about the z axis.
constexpr float kWindUp = -0.35f;
// At this angle the head, 1.64 up the handle, lies about 1.31 to the left of the handle's end and
// 0.98 above it. The offsets kStandRight and kStandBelow in MoveToCrashPos have to agree with
// that, or the head misses the point.
constexpr float kStrike = 0.93f;
constexpr float kWindUpTime = 0.4f;
constexpr float kStrikeTime = 0.6f;
constexpr float kLength = 2.0f;
// The head's centre above the handle's end, for a hammer kLength tall.
constexpr float kHeadHeight = 1.64f;

// Maps seconds since the hit to the swing angle: a steady wind-up, then a strike that gathers
// speed with the square of its progress. At 0.2 s the angle is -0.175; at 0.5 s u is 0.5 and the
// angle -0.35 + 1.28 * 0.25 = -0.03; from 0.6 s on it stays at kStrike.
float SwingAngle(float t) {
    if (t <= kWindUpTime) return kWindUp * (t / kWindUpTime);
    const float u = std::min((t - kWindUpTime) / (kStrikeTime - kWindUpTime), 1.0f);
    return kWindUp + (kStrike - kWindUp) * u * u;
}

// The holder takes the flight and the shrinking while the pivot below it takes the swing, so the
// tweens never write the same transform. HitPos hangs under the pivot and thus moves with the
// head.
std::unique_ptr<Engine::GameObject> BuildHammer() {
    auto holder = std::make_unique<Engine::GameObject>("Hammer");
    holder->AddComponent<Corvanta::Managers::Pool::PoolElement>();
    Engine::GameObject& pivot = holder->AddChild("Pivot");
    auto& renderer = pivot.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::make_shared<const Engine::Mesh>(Socketfall::Art::Hammer(kLength));
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    material->SetColor("_BaseColor", {0.95f, 0.55f, 0.25f, 1.0f});
    renderer.materials.push_back(material);
    Engine::GameObject& head = pivot.AddChild("HitPos");
    head.GetTransform().SetLocalPosition({0.0f, kHeadHeight, 0.0f});
    auto& anim = pivot.AddComponent<Engine::UI::Animator>();
    anim.useRealTime = false;
    anim.AddState("Idle", [](Engine::GameObject& o) {
        o.GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return Engine::TweenHandle{};
    });
    anim.AddState("Strike", [](Engine::GameObject& o) {
        auto clock = std::make_shared<float>(0.0f);
        Engine::Transform* t = &o.GetTransform();
        // The tweened value is the elapsed time itself, 0 to kStrikeTime over kStrikeTime seconds.
        // It has to stay linear, because SwingAngle already shapes the motion and another ease
        // would shift the end of the wind-up. Every strike makes a new clock and so begins at 0.
        return Engine::TweenFloat(
                   Engine::System<Engine::TweenSystem>(), o.Id(), [clock] { return *clock; },
                   [clock, t](float v) {
                       *clock = v;
                       t->SetLocalRotation(glm::angleAxis(SwingAngle(v), glm::vec3(0.0f, 0.0f, 1.0f)));
                   },
                   kStrikeTime, kStrikeTime)
            .SetEase(Engine::Ease::Linear);
    });
    // Crash fires this trigger by name, so the two strings must stay the same.
    anim.AddTrigger("Hit", "Strike");
    auto& action = holder->AddComponent<HammerActionController>();
    action.HitPos = &head;
    action.Anim = &anim;
    return holder;
}
}  // namespace

std::shared_ptr<Engine::Template> HammerTemplate() {
    return std::make_shared<Engine::Template>(Engine::Template{"Hammer", BuildHammer});
}

}  // namespace Boosters
