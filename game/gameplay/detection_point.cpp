#include "game/gameplay/detection_point.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/services/haptics.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/pin_color_controller.h"
#include "game/gameplay/plug_collision_controller.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/levels/level_layout.h"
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
    // A locked socket ignores a pin passing over it: no seat, no refusal buzz.
    if (!pin.CompareTag("Pin") || !TakesPlugs()) return;
    // A pin overlapping two sockets of its shape enters both in one step: the
    // first takes it, and the other must not take it from there.
    if (pin.GetComponentInParent<DetectionPoint>()) return;
    auto* style = pin.GetComponent<PlugStylecontroller>();
    // Something tagged "Pin" without a shape cannot be seated; treat it as a stranger.
    if (!style) return;
    // A covered plug shoved along by another is not the player's move.
    if (IsCovered(pin)) return;
    if (style->_selectedShape != _requiredType) {
        Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Failure);
        if (MainManager* hub = MainManager::Instance(); hub && hub->audioManager)
            hub->audioManager->PlayAudio(Corvanta::Managers::Audio::AudioID::WrongShape);
        if (auto* mover = pin.GetComponent<PlugMover>()) mover->RefusedBy(*this);
        return;
    }
    Take(pin, 0.0f);
}

// The seat: the pin moves to the hover point (a quick bounce from where it
// was caught, or an arc of `flight` seconds from the shelf), then lowers into
// the seat. From here on the socket is closed and the pin is its child, out
// of the player's reach and off its shelf place.
void DetectionPoint::Take(Engine::GameObject& pin, float flight) {
    auto* style = pin.GetComponent<PlugStylecontroller>();
    activePin = &pin;
    MakeKinematic(pin);
    // The pin is the socket's from here on and its seat move runs in the socket's
    // space: a stage that slides, or drops because its other sockets settled
    // first, carries the pin along instead of leaving it where the seat was.
    pin.SetParent(&GetGameObject(), true);
    Engine::Handle<DetectionPoint> self(this);
    auto seatNext = [self] {
        if (DetectionPoint* socket = self.Get()) socket->SnapDown();
    };
    const glm::vec3 hover = LocalPoint(liftPos.Get());
    if (flight > 0.0f)
        Engine::JumpLocalPosition(Engine::System<Engine::TweenSystem>(), pin.GetTransform(), hover,
                                  kFlightArc, 1, flight)
            .SetEase(Engine::Ease::InOutSine)
            .OnComplete(seatNext);
    else
        Engine::TweenLocalPosition(Engine::System<Engine::TweenSystem>(), pin.GetTransform(), hover,
                                   kMoveTime)
            .SetEase(Engine::Ease::InOutBounce)
            .OnComplete(seatNext);
    if (style) style->CloseCollisions();
    closed = true;
    // Every seat cracks the ice of the frozen plugs standing on the shelf now, before its place refills.
    CoverWatch::NoteSeat();
    // The pin pays once it is in; owed from now, the reward survives a level
    // change or a close that cuts the seat short.
    if (MainManager* hub = MainManager::Instance(); hub && hub->currencyDropManager)
        rewardId_ = hub->currencyDropManager->Owe(kReward, 0);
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
    Engine::Handle<DetectionPoint> self(this);
    Engine::TweenLocalPosition(Engine::System<Engine::TweenSystem>(), pin->GetTransform(),
                               LocalPoint(downPos.Get()), kMoveTime)
        .OnComplete([self] {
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
    Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Success);
    // The socket's position is read before CheckPins: a complete stage may drop inside it.
    const glm::vec3 coinFrom = GetTransform().Position();
    Events::EventRunner::CheckPins();
    if (hub->currencyDropManager) hub->currencyDropManager->FlyOwed(rewardId_, coinFrom);
    Events::EventRunner::SpendCurrency(0, 0, false);
}

glm::vec3 DetectionPoint::LocalPoint(const Engine::GameObject* marker) const {
    if (!marker) return glm::vec3(0.0f);
    return GetTransform().InverseTransformPoint(marker->GetTransform().Position());
}

bool DetectionPoint::Covers(glm::vec3 world) const {
    const auto* box = GetComponent<Engine::BoxCollider>();
    if (!box) return false;
    // The test runs in the socket's local space, so a turned stage needs no special case. Growing
    // the box by half a plug on each side reduces the overlap to a point test: a box 1 wide and a
    // plug 0.8 wide give a reach of 0.5 + 0.4 = 0.9 from the centre. The plug is taken as aligned
    // with the socket, and touching edges count as overlap.
    const glm::vec3 local = GetTransform().InverseTransformPoint(world) - box->center;
    const glm::vec3 reach =
        box->size * 0.5f +
        glm::vec3(LevelLayout::kPlugSize, LevelLayout::kPlugSize, LevelLayout::kPlugDepth) * 0.5f;
    return std::abs(local.x) <= reach.x && std::abs(local.y) <= reach.y && std::abs(local.z) <= reach.z;
}

void DetectionPoint::FlashRefusal() {
    // The buzz and the haptic pulse sounded when the plug entered; letting it go
    // here flashes the rim as well.
    if (Engine::MeshRenderer* ring = rim.Get()) {
        std::shared_ptr<Engine::Material> material = ring->materials.empty() ? nullptr : ring->materials[0];
        if (!material) return;
        if (!rimColor_) rimColor_ = material->GetColor("_BaseColor");
        const glm::vec4 back = *rimColor_;
        flash_.Kill();
        material->SetColor("_BaseColor", kRefusedColor);
        flash_ = Engine::TweenColor(
                     Engine::System<Engine::TweenSystem>(), GetGameObject().Id(),
                     [material] { return material->GetColor("_BaseColor"); },
                     [material](glm::vec4 c) { material->SetColor("_BaseColor", c); }, back, kFlashTime)
                     .SetEase(Engine::Ease::InQuad);
    }
}
