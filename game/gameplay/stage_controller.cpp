#include "game/gameplay/stage_controller.h"

#include <charconv>

#include "engine/core/application.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/decorative_motions.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/plug_mover.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;

namespace {
struct RosterFinder {
    StageRoster* (*find)() = nullptr;
};
}  // namespace

void StageRoster::Install(StageRoster* (*find)()) {
    if (Engine::Application* app = Engine::Application::CurrentOrNull())
        app->Statics<RosterFinder>().find = find;
}

StageRoster* StageRoster::Current() {
    Engine::Application* app = Engine::Application::CurrentOrNull();
    StageRoster* (*find)() = app ? app->Statics<RosterFinder>().find : nullptr;
    return find ? find() : nullptr;
}

void StageController::Awake() {
    id = Engine::Application::Current().Rng().Range(0, 1200);
    rb = GetComponent<Engine::Rigidbody>();
    if (StageRoster* roster = StageRoster::Current()) roster->Join(*this);
    Engine::GameObject& self = GetGameObject();
    for (size_t i = 0; i < self.ChildCount(); ++i)
        if (auto* socket = self.Child(i).GetComponent<DetectionPoint>())
            _detectionPoints.emplace_back(socket);
}

void StageController::Start() {
    MainManager::Instance()->eventManager->Register(Events::EventTypes::CheckPins,
                                                    Events::Bind<&StageController::CheckPins>(this), true);
}

void StageController::CheckPins(Events::EventArgs*) {
    if (!AreAllDetectionPointsClosed()) return;
    DropStage();
    Events::StageArgs args(this);
    // The last stage's drop wins the level, which may unload it (and this stage) at once.
    const Engine::Handle<StageController> self(this);
    Events::EventRunner::StageDropped(&args);
    if (!self.IsValid()) return;
    if (auto* bus = MainManager::Instance()->eventManager.get())
        bus->Unregister(Events::EventTypes::CheckPins, Events::Bind<&StageController::CheckPins>(this));
    Engine::Handle<Engine::GameObject> object(&GetGameObject());
    Corvanta::Utility::Delayer::Delay(kDeactivateDelay, [object] {
        if (Engine::GameObject* stage = object.Get()) stage->SetActive(false);
    });
}

bool StageController::AreAllDetectionPointsClosed() const {
    size_t closedCount = 0;
    for (const auto& handle : _detectionPoints)
        if (const DetectionPoint* socket = handle.Get(); socket && socket->closed) ++closedCount;
    return closedCount >= _detectionPoints.size();
}

// A second drop (the hammer striking a stage that already fell through its
// last socket) finds nothing left to do.
void StageController::DropStage() {
    if (falling_) return;
    Engine::GameObject& self = GetGameObject();
    // A stage that swings or slides stops doing so: it is falling now.
    if (auto* motion = GetComponent<RotateAnimation>()) motion->SetEnabled(false);
    if (auto* motion = GetComponent<SineMoveAnimation>()) motion->SetEnabled(false);
    if (auto* motion = GetComponent<SimpleRotator>()) motion->SetEnabled(false);
    // The stage is thrown off the stack with a whoosh.
    if (auto* hub = Corvanta::Managers::MainManager::Instance(); hub && hub->audioManager)
        hub->audioManager->PlayAudio(Corvanta::Managers::Audio::AudioID::Throw);
    for (const auto& handle : plugs) {
        PlugMover* plug = handle.Get();
        if (!plug) continue;
        if (auto* body = plug->GetComponent<Engine::Rigidbody>()) body->SetKinematic(true);
        plug->GetGameObject().SetParent(&self, true);
    }
    if (Engine::MeshCollider* solid = stageCollider.Get()) {
        solid->SetEnabled(false);
        Engine::Application::Current().Scenes().Destroy(*solid);
    }
    if (Engine::Rigidbody* body = rb.Get()) {
        body->SetKinematic(false);
        // Away from the player as it falls: behind the shelf, not down through it.
        body->SetVelocity({0.0f, 0.0f, kFallBackSpeed});
    }
    falling_ = true;
    if (Engine::MeshRenderer* renderer = bodymesh.Get()) {
        if (auto material = renderer->materials.size() > static_cast<size_t>(SelectedColorindex)
                                ? renderer->materials[static_cast<size_t>(SelectedColorindex)]
                                : nullptr) {
            Engine::System<Engine::TweenSystem>()
                .To<glm::vec4>([material] { return material->GetColor("_BaseColor"); },
                               [material](glm::vec4 c) { material->SetColor("_BaseColor", c); },
                               glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), kColorTime)
                .SetTarget(self.Id());
        }
    }
    HandleCollisions();
}

void StageController::HandleCollisions() {
    std::vector<Engine::Collider*> colliders;
    GetGameObject().GetComponentsInChildren<Engine::Collider>(colliders, false);
    for (Engine::Collider* collider : colliders)
        if (collider->Enabled()) collider->SetEnabled(false);
}

void StageController::GreyOut() {
    Highlight(kGreyOutColor);
}

void StageController::Colorful() {
    Highlight(kColorfulColor);
}

glm::vec4 StageController::ColorFromHex(std::string_view hex) {
    auto channel = [hex](size_t at) {
        int value = 0;
        if (hex.size() >= at + 2) std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
        return static_cast<float>(value) / 255.0f;
    };
    return {channel(0), channel(2), channel(4), 1.0f};
}

void StageController::Highlight(std::string_view hex) {
    auto& tweens = Engine::System<Engine::TweenSystem>();
    tweens.Kill(id);
    Engine::MeshRenderer* renderer = bodymesh.Get();
    if (!renderer || renderer->materials.size() <= static_cast<size_t>(SelectedColorindex)) return;
    std::shared_ptr<Engine::Material> material = renderer->materials[static_cast<size_t>(SelectedColorindex)];
    if (!material) return;
    tweens
        .To<glm::vec4>([material] { return material->GetColor("_HColor"); },
                       [material](glm::vec4 c) { material->SetColor("_HColor", c); }, ColorFromHex(hex),
                       kColorTime)
        .SetId(id)
        .SetTarget(GetGameObject().Id());
}
