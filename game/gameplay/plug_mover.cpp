#include "game/gameplay/plug_mover.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/services/haptics.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/plug_collision_controller.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/ui/menu_manager.h"

bool PlugMover::GameState() {
    const auto* menu = Corvanta::Managers::MainManager::Instance()->menuManager;
    return menu && menu->gamestate;
}

void PlugMover::Start() {
    _mainCam = Engine::CameraComponent::Main();
    _rb = GetComponent<Engine::Rigidbody>();
    if (Engine::Rigidbody* body = _rb.Get()) {
        body->SetKinematic(false);
        body->SetDrag(kRestDrag, body->angularDrag);
    }
    if (!hasHome) {
        homePosition = GetTransform().Position();
        hasHome = true;
    }
    if (slideInOnStart) {
        slideInOnStart = false;
        ReturnToShelf();
    }
}

bool PlugMover::InPlay() const {
    const auto* hull = GetComponent<Engine::Collider>();
    return !smashed_ && hull && hull->Enabled() && !GetGameObject().GetComponentInParent<DetectionPoint>();
}

bool PlugMover::Takeable() const {
    if (!InPlay() || IsCovered(GetGameObject())) return false;
    const PlugPiles* piles = PlugPiles::Current();
    return !piles || !piles->Buried(*this);
}

bool FreePlugFits(const PlugMover& plug, const DetectionPoint& socket) {
    const auto* style = plug.GetComponent<PlugStylecontroller>();
    return style && style->_selectedShape == socket._requiredType && plug.Takeable();
}

void PlugMover::Smash() {
    if (smashed_) return;
    smashed_ = true;
    StopReturn();
    _drag = false;
    refusedBy_ = {};
    if (auto* collisions = GetComponent<PlugCollisionController>())
        collisions->SetChildObjectCollidersToFalse();
    if (Engine::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetKinematic(true);
    }
    Engine::GameObject& self = GetGameObject();
    if (!self.ActiveInHierarchy()) return;
    Engine::Transform& transform = self.GetTransform();
    auto& tweens = Engine::System<Engine::TweenSystem>();
    Engine::JumpPosition(tweens, transform, transform.Position() + glm::vec3(0.0f, 0.6f, 0.0f), 0.4f, 1,
                         kSmashTime);
    const Engine::Handle<Engine::GameObject> object(&self);
    Engine::TweenScale(tweens, transform, glm::vec3(0.0f), kSmashTime)
        .SetEase(Engine::Ease::InBack)
        .OnComplete([object] {
            if (Engine::GameObject* plug = object.Get()) plug->SetActive(false);
        });
}

glm::vec3 PlugMover::GetMouseWorldPos() const {
    const Engine::CameraComponent* camera = _mainCam.Get();
    const Engine::Input* input = Engine::FindSystem<Engine::Input>();
    if (!camera || !input) return GetTransform().Position();
    const glm::vec2 pointer = input->MousePosition();
    return camera->ScreenToWorldPoint({pointer.x, pointer.y, _mZCoord});
}

void PlugMover::OnPointerDown(const Engine::PointerEventData&) {
    if (!GameState() || !InPlay()) return;
    // Under another plug of its pile it cannot be taken: the pile wobbles instead.
    if (PlugPiles* piles = PlugPiles::Current(); piles && piles->Buried(*this)) {
        piles->Wobble(*this);
        return;
    }
    // A covered plug stays in its place: it only rocks under the finger.
    if (auto* cover = GetComponent<PlugCover>(); cover && cover->Covered()) {
        cover->Wobble();
        return;
    }
    const Engine::CameraComponent* camera = _mainCam.Get();
    if (!camera) return;
    // Caught in flight: the player takes it from wherever it is.
    StopReturn();
    refusedBy_ = {};
    _mZCoord = camera->WorldToScreenPoint(GetTransform().Position()).z;
    _mOffset = GetTransform().Position() - GetMouseWorldPos();
    if (Engine::Rigidbody* body = _rb.Get()) {
        body->SetKinematic(false);
        body->SetDrag(kDragDrag, body->angularDrag);
    }
    _drag = true;
}

void PlugMover::OnPointerUp(const Engine::PointerEventData&) {
    const bool wasDragged = _drag;
    _drag = false;
    // A socket that took the plug from the finger holds it kinematic in its
    // seat: a late release must not hand it back to gravity.
    if (!InPlay()) return;
    // A press that took nothing (a covered plug sliding in, say) leaves its flight alone.
    if (!wasDragged && returning_) return;
    if (Engine::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetKinematic(false);
        body->SetDrag(kRestDrag, body->angularDrag);
    }
    if (!wasDragged) return;
    // Only a plug let go over the socket that refused it shakes; any other
    // unseated plug simply goes home.
    DetectionPoint* refused = refusedBy_.Get();
    refusedBy_ = {};
    if (refused && !refused->closed && refused->Covers(GetTransform().Position())) {
        refused->FlashRefusal();
        ShakeAndReturn();
    } else if (HoldingTray* tray = holding.Get(); !tray || !tray->Park(*this)) {
        ReturnToShelf();
    }
}

void PlugMover::RefusedBy(DetectionPoint& socket) {
    if (_drag) refusedBy_ = &socket;
}

void PlugMover::StopReturn() {
    if (!returning_) return;
    returning_ = false;
    returnTween_.Kill();
    if (Engine::Rigidbody* body = _rb.Get()) body->SetKinematic(false);
}

void PlugMover::ReturnToShelf() {
    StopReturn();
    if (!InPlay()) return;
    Engine::Transform& transform = GetTransform();
    if (glm::distance(transform.Position(), homePosition) < 0.02f) return;
    Engine::Rigidbody* body = _rb.Get();
    if (body) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetKinematic(true);
    }
    returning_ = true;
    Engine::Handle<PlugMover> self(this);
    // An arc over the shelf, so the plug drops onto its place from above
    // rather than ploughing through its neighbours.
    returnTween_ = Engine::JumpPosition(Engine::System<Engine::TweenSystem>(), transform, homePosition, 0.5f,
                                        1, kReturnTime)
                       .OnComplete([self] {
                           PlugMover* plug = self.Get();
                           if (!plug || !plug->returning_) return;
                           plug->returning_ = false;
                           if (Engine::Rigidbody* rb = plug->_rb.Get()) {
                               rb->SetKinematic(false);
                               rb->SetVelocity(glm::vec3(0.0f));
                           }
                       });
}

void PlugMover::ShakeAndReturn() {
    StopReturn();
    if (!InPlay()) return;
    if (Engine::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetKinematic(true);
    }
    returning_ = true;
    Engine::Handle<PlugMover> self(this);
    returnTween_ = Engine::PunchPosition(Engine::System<Engine::TweenSystem>(), GetTransform(),
                                         {0.12f, 0.0f, 0.0f}, kShakeTime, 12)
                       .OnComplete([self] {
                           PlugMover* plug = self.Get();
                           if (!plug || !plug->returning_) return;
                           plug->returning_ = false;
                           plug->ReturnToShelf();
                       });
}

// A plug that has come to rest anywhere but its own place (shoved onto a
// ledge, wedged between stages) would be out of the player's reach or in the
// way; once it has lain still for a moment it goes home too.
bool PlugMover::StrandedAwayFromHome() {
    const glm::vec3 at = GetTransform().Position();
    if (glm::distance(at, restAnchor_) > kRestTolerance) {
        restAnchor_ = at;
        restSteps_ = 0;
        return false;
    }
    return ++restSteps_ >= kRestSteps && glm::distance(at, homePosition) > kStrandedDistance;
}

bool PlugMover::OutOfPlayVolume() const {
    const glm::vec3 at = GetTransform().Position();
    const bool besideShelf = at.x < shelfLeft || at.x > shelfRight;
    return (besideShelf && at.y < homePosition.y - 0.05f) || at.y < homePosition.y - kFallDistance ||
           glm::distance(at, homePosition) > kStrayDistance;
}

void PlugMover::FixedUpdate() {
    // Pushed off the shelf, dropped in a gap, knocked away: it comes back.
    if (!_drag && !returning_ && InPlay()) {
        if (OutOfPlayVolume() || StrandedAwayFromHome()) ReturnToShelf();
    }
    if (!_drag || !GameState() || !InPlay()) return;
    Engine::Rigidbody* body = _rb.Get();
    if (!body) return;
    const glm::vec3 target = GetMouseWorldPos() + _mOffset;
    const glm::vec3 toTarget = target - GetTransform().Position();
    const float length = glm::length(toTarget);
    const glm::vec3 direction = length > 0.00001f ? toTarget / length : glm::vec3(0.0f);
    const float dt = Engine::Application::Current().Time().fixedDeltaTime;
    // Never faster than reaches the target in one step: at full speed a plug
    // resting under a still finger would hop across the target and back
    // every step, a visible jitter.
    const float speed = std::min(MoveSpeed * dt, dt > 0.0f ? length / dt : 0.0f);
    body->SetVelocity(direction * speed);
}

void PlugMover::OnCollisionEnter(const Engine::CollisionEvent& event) {
    if (event.other && event.other->GetGameObject().CompareTag("Pin"))
        Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Light);
}
