#include "game/gameplay/plug_mover.h"

#include <glm/geometric.hpp>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/services/haptics.h"
#include "game/core/main_manager.h"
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
}

glm::vec3 PlugMover::GetMouseWorldPos() const {
    const Engine::CameraComponent* camera = _mainCam.Get();
    const Engine::Input* input = Engine::FindSystem<Engine::Input>();
    if (!camera || !input) return GetTransform().Position();
    const glm::vec2 pointer = input->MousePosition();
    return camera->ScreenToWorldPoint({pointer.x, pointer.y, _mZCoord});
}

void PlugMover::OnPointerDown(const Engine::PointerEventData&) {
    if (!GameState()) return;
    const Engine::CameraComponent* camera = _mainCam.Get();
    if (!camera) return;
    _mZCoord = camera->WorldToScreenPoint(GetTransform().Position()).z;
    _mOffset = GetTransform().Position() - GetMouseWorldPos();
    if (Engine::Rigidbody* body = _rb.Get()) {
        body->SetKinematic(false);
        body->SetDrag(kDragDrag, body->angularDrag);
    }
    _drag = true;
}

void PlugMover::OnPointerUp(const Engine::PointerEventData&) {
    if (Engine::Rigidbody* body = _rb.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetKinematic(false);
        body->SetDrag(kRestDrag, body->angularDrag);
    }
    _drag = false;
}

void PlugMover::FixedUpdate() {
    if (!_drag || !GameState()) return;
    Engine::Rigidbody* body = _rb.Get();
    if (!body) return;
    const glm::vec3 target = GetMouseWorldPos() + _mOffset;
    const glm::vec3 toTarget = target - GetTransform().Position();
    const float length = glm::length(toTarget);
    const glm::vec3 direction = length > 0.00001f ? toTarget / length : glm::vec3(0.0f);
    body->SetVelocity(direction * MoveSpeed * Engine::Application::Current().GetTime().fixedDeltaTime);
}

void PlugMover::OnCollisionEnter(const Engine::CollisionEvent& event) {
    if (event.other && event.other->GetGameObject().CompareTag("Pin"))
        Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Light);
}
