#include "game/input/joystick.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_runner.h"

namespace Corvanta::InputSystem {

using Managers::Events::EventRunner;
using Managers::Events::Vector3Args;

namespace {
// UI elements are placed by their RectTransform; the transform keeps the same
// value so code reading local positions sees where the element is.
void PlaceElement(Engine::GameObject& object, glm::vec2 position) {
    object.GetTransform().SetLocalPosition(glm::vec3(position, 0.0f));
    if (auto* rect = object.GetComponent<Engine::UI::RectTransform>()) rect->SetAnchoredPosition(position);
}
}  // namespace

void Joystick::Initialize() {
    if (background) {
        if (!showGraphics) background->SetAlpha(0.0f);
        if (showGraphics && animated) background->GetTransform().SetLocalScale(glm::vec3(0.0f));
    }
    rectTransform = GetComponent<Engine::UI::RectTransform>();
    inputArea = GetComponent<Engine::UI::Image>();
    rectSize = Engine::UI::RectOf(GetGameObject()).size;
}

void Joystick::SetInput(bool enabled) {
    SetCatchesTouches(enabled);
    if (!enabled) SetJoystickVisibility(false);
}

glm::vec2 Joystick::ScreenPosToCanvasPos(glm::vec2 position) const {
    const glm::vec2 area = Engine::UI::RectOf(GetGameObject()).size;
    const float width = static_cast<float>(Engine::Screen::Width());
    const float height = static_cast<float>(Engine::Screen::Height());
    return {width > 0.0f ? area.x * std::clamp(position.x / width, 0.0f, 1.0f) : 0.0f,
            height > 0.0f ? area.y * std::clamp(position.y / height, 0.0f, 1.0f) : 0.0f};
}

void Joystick::UpdateBackgroundPosition() {
    backgroundPosition = startPoint - rectSize / 2.0f;
    if (background) PlaceElement(background->GetGameObject(), backgroundPosition);
}

void Joystick::PlaceKnob(glm::vec2 offset) {
    if (handler) PlaceElement(*handler, offset);
}

void Joystick::SetJoystickVisibility(bool isVisible) {
    if (!showGraphics || !background) return;
    Engine::GameObject& base = background->GetGameObject();
    if (!animated) {
        base.SetActive(isVisible);
        return;
    }
    joystickSequence.Kill(false);
    auto& tweens = Engine::Tweens();
    Engine::UI::CanvasGroup* group = background;
    const float target = isVisible ? 1.0f : 0.0f;
    joystickSequence = tweens.CreateSequence();
    joystickSequence
        .Append(Engine::TweenFloat(
            tweens, base.Id(), [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); },
            target, showDuration))
        .Join(Engine::TweenScale(tweens, base.GetTransform(), glm::vec3(target), showDuration)
                  .SetEase(isVisible ? showEase : hideEase, overShoot))
        .SetUpdate(true)
        .SetTarget(base.Id());
}

void Joystick::OnPointerDown(const Engine::PointerEventData& event) {
    startPoint = ScreenPosToCanvasPos(event.position);
    UpdateBackgroundPosition();
    PlaceKnob(glm::vec2(0.0f));
    SetJoystickVisibility(true);
    Vector3Args args(inputData.x, inputData.y, 0.0f);
    EventRunner::HoldStart(&args);
}

void Joystick::OnDrag(const Engine::PointerEventData& event) {
    handlerPoint = ScreenPosToCanvasPos(event.position);
    glm::vec2 offset = handlerPoint - startPoint;
    const float distance = glm::length(offset);
    if (distance * distance > handlerRange * handlerRange) offset *= handlerRange / distance;
    if (moveable && distance > handlerRange) {
        startPoint = handlerPoint - offset;
        UpdateBackgroundPosition();
    }
    PlaceKnob(offset);
    // A range of zero or less has no disc to be inside of: the axis stays at rest.
    inputData = handlerRange > 0.0f ? offset / handlerRange : glm::vec2(0.0f);
    Vector3Args args(inputData.x, inputData.y, 0.0f);
    EventRunner::Stationary(&args);
}

void Joystick::OnPointerUp(const Engine::PointerEventData&) {
    SetJoystickVisibility(false);
    inputData = glm::vec2(0.0f);
    Vector3Args args(0.0f, 0.0f, 0.0f);
    EventRunner::HoldFinish(&args);
}

}  // namespace Corvanta::InputSystem
