#include "game/gameplay/detection_point.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/pin_color_controller.h"
#include "game/gameplay/plug_collision_controller.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/pool/pooling_manager.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;

namespace {
void MakeKinematic(const Engine::GameObject& pin) {
    if (auto* body = pin.GetComponent<Engine::Rigidbody>()) body->SetKinematic(true);
}
}  // namespace

void DetectionPoint::OnTriggerEnter(const Engine::TriggerEvent& event) {
    if (!event.other) return;
    Engine::GameObject& pin = event.other->GetGameObject();
    if (!pin.CompareTag("Pin") || closed) return;
    auto* style = pin.GetComponent<PlugStylecontroller>();
    // Something tagged "Pin" without a shape cannot be seated; treat it as a stranger.
    if (!style) return;
    if (style->_selectedShape != _requiredType) {
        Engine::Haptics::Current().Play(Engine::Haptics::Pulse::Failure);
        if (MainManager* hub = MainManager::Instance(); hub && hub->audioManager)
            hub->audioManager->PlayAudio(Corvanta::Managers::Audio::AudioID::WrongShape);
        return;
    }
    activePin = &pin;
    MakeKinematic(pin);
    Engine::GameObject* lift = liftPos.Get();
    const glm::vec3 hover = lift ? lift->GetTransform().Position() : GetTransform().Position();
    Engine::Handle<DetectionPoint> self(this);
    Engine::TweenPosition(Engine::Tweens(), pin.GetTransform(), hover, kMoveTime)
        .SetEase(Engine::Ease::InOutBounce)
        .OnComplete([self] {
            if (DetectionPoint* socket = self.Get()) socket->SnapDown();
        });
    style->CloseCollisions();
    closed = true;
    pin.SetParent(&GetGameObject(), true);
    MakeKinematic(pin);
    if (auto* collisions = pin.GetComponent<PlugCollisionController>())
        collisions->SetChildObjectCollidersToFalse();
}

void DetectionPoint::SnapDown() {
    Engine::GameObject* pin = activePin.Get();
    if (!pin) return;
    MakeKinematic(*pin);
    if (Engine::MeshRenderer* stage = _stagemeshrenderer.Get()) {
        const size_t index = _requiredType == ShapeType::Cube ? 0 : 1;
        if (const Engine::Material* material = stage->GetMaterial(index))
            if (auto* colors = pin->GetComponent<PinColorController>())
                colors->ColorChange(material->GetColor("_BaseColor"));
    }
    MainManager* hub = MainManager::Instance();
    if (hub->audioManager) hub->audioManager->PlayAudio(Corvanta::Managers::Audio::AudioID::Put);
    Engine::GameObject* down = downPos.Get();
    const glm::vec3 seat = down ? down->GetTransform().Position() : GetTransform().Position();
    Engine::Handle<DetectionPoint> self(this);
    Engine::TweenPosition(Engine::Tweens(), pin->GetTransform(), seat, kMoveTime).OnComplete([self] {
        if (DetectionPoint* socket = self.Get()) socket->Settle();
    });
}

void DetectionPoint::Settle() {
    if (Engine::GameObject* pin = activePin.Get()) MakeKinematic(*pin);
    MainManager* hub = MainManager::Instance();
    Engine::GameObject* lift = liftPos.Get();
    const glm::vec3 pokeAt = lift ? lift->GetTransform().Position() : GetTransform().Position();
    if (hub->poolingManager)
        hub->poolingManager->GetGameObjectById(Corvanta::Managers::PoolID::Poke, pokeAt,
                                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Engine::Haptics::Current().Play(Engine::Haptics::Pulse::Success);
    // The socket's position is read before CheckPins: a complete stage may drop inside it.
    const glm::vec3 coinFrom = GetTransform().Position();
    Events::EventRunner::CheckPins();
    if (hub->currencyDropManager) hub->currencyDropManager->FlyCurrency(coinFrom, kReward, 0);
    Events::EventRunner::SpendCurrency(0, 0, false);
}
