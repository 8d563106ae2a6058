#include "game/input/swerve_input.h"

#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_runner.h"

namespace Corvanta::InputSystem {

using Managers::Events::EventRunner;

void SwerveInput::Initialize() {
    inputArea = GetComponent<Engine::UI::Image>();
    // A screen without width would turn every drag into infinity; keep the authored value then.
    if (const int width = Engine::Screen::Width(); width > 0) sensitivity /= static_cast<float>(width);
}

void SwerveInput::SetInput(bool enabled) {
    SetCatchesTouches(enabled);
}

void SwerveInput::OnPointerDown(const Engine::PointerEventData& event) {
    lastPosition = glm::vec3(event.position, 0.0f);
    axisArgs.x = 0.0f;
    axisArgs.y = 0.0f;
    EventRunner::HoldStart(&axisArgs);
}

void SwerveInput::OnDrag(const Engine::PointerEventData& event) {
    axisArgs.x = sensitivity * (event.position.x - lastPosition.x);
    axisArgs.y = sensitivity * (event.position.y - lastPosition.y);
    EventRunner::Stationary(&axisArgs);
    lastPosition = glm::vec3(event.position, 0.0f);
}

void SwerveInput::OnPointerUp(const Engine::PointerEventData&) {
    axisArgs.x = 0.0f;
    axisArgs.y = 0.0f;
    EventRunner::HoldFinish(&axisArgs);
}

}  // namespace Corvanta::InputSystem
