#pragma once
// Base of the template's touch input schemes, and the touch area that feeds them.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/input/pointer_event.h"

namespace Engine::UI {
class Image;
}

namespace Corvanta::InputSystem {

/// An input scheme: a scene component on the input area, the screen rectangle
/// (its object's RectTransform, or the whole screen without one) whose presses
/// it turns into hold start, drag and hold finish signals.
///
/// The primary pointer is read once per frame in Update, as an event system
/// does: a press inside the area while it catches touches calls OnPointerDown,
/// each later frame the pointer moved calls OnDrag, and the release calls
/// OnPointerUp wherever the pointer is. A press that is held keeps its drags and
/// release even if the area stops catching touches meanwhile.
class InputControl : public Engine::Component {
public:
    /// Sets the scheme up; called once by InputManager before SetInput(true).
    virtual void Initialize() {}
    /// Lets the input area catch touches (true) or let them pass (false).
    virtual void SetInput(bool enabled) {}
    /// The held pointer moved since the previous frame; `event.position` in pixels, origin lower-left.
    virtual void OnDrag(const Engine::PointerEventData& event) {}

    /// Whether a press on the input area starts a hold now.
    bool CatchesTouches() const { return catchesTouches_; }
    /// Between OnPointerDown and OnPointerUp.
    bool IsHolding() const { return holding_; }

    void Update() override;

protected:
    void SetCatchesTouches(bool catches) { catchesTouches_ = catches; }

private:
    Engine::PointerEventData EventAt(glm::vec2 position) const;

    bool catchesTouches_ = false;
    bool holding_ = false;
    glm::vec2 lastPosition_{0.0f};
};

}  // namespace Corvanta::InputSystem
