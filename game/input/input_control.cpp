#include "game/input/input_control.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_renderer.h"

namespace Corvanta::InputSystem {

Engine::PointerEventData InputControl::EventAt(glm::vec2 position) const {
    const Engine::Input& input = Engine::Input::Current();
    return Engine::PointerEventData{position, std::max(input.PrimaryPointerId(), 0), &GetGameObject()};
}

void InputControl::Update() {
    const Engine::Input* input = Engine::Input::CurrentOrNull();
    if (!input) return;
    const glm::vec2 position = input->MousePosition();
    if (!holding_) {
        if (!catchesTouches_ || !input->GetMouseButtonDown(0)) return;
        if (!Engine::UI::RectOf(GetGameObject()).Contains(position)) return;
        holding_ = true;
        lastPosition_ = position;
        OnPointerDown(EventAt(position));
        // A tap pressed and lifted within one frame still ends its hold.
        if (!input->GetMouseButton(0)) {
            holding_ = false;
            OnPointerUp(EventAt(position));
        }
        return;
    }
    if (position != lastPosition_) {
        lastPosition_ = position;
        OnDrag(EventAt(position));
    }
    if (!input->GetMouseButton(0) || input->GetMouseButtonDown(0)) {
        holding_ = false;
        OnPointerUp(EventAt(position));
    }
}

}  // namespace Corvanta::InputSystem
