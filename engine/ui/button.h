#pragma once
// A pressable UI element.

#include <functional>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"

namespace Engine::UI {

/// Clicks when the pointer that pressed it is released over it. Put it on an
/// element with a RectTransform (and usually an Image for its look): the UI
/// hit test then takes presses on it before they can reach a plug behind.
///
/// While held, the element and its children are drawn tinted by `pressedTint`
/// and scaled by `pressedScale`; a button that is not interactable (itself or
/// through a CanvasGroup above it) is drawn tinted by `disabledTint`, still
/// takes presses (so they do not fall through to the world) but never clicks.
/// Main thread only; `onClick` runs inside the frame's input pass and may
/// destroy the button.
class Button : public Component {
public:
    /// Whether a click does anything.
    bool interactable = true;
    /// Runs on every click.
    std::function<void()> onClick;
    glm::vec4 pressedTint{0.82f, 0.82f, 0.86f, 1.0f};
    float pressedScale = 0.95f;
    glm::vec4 disabledTint{0.62f, 0.62f, 0.66f, 0.75f};
    /// Punch the button's scale on every click (the template's HXButton look).
    bool punchOnClick = false;
    /// Per-axis strength of the punch, its length in real seconds, its swings.
    float punch = 0.1f;
    float punchDuration = 0.3f;
    int vibrato = 6;

    /// A pointer that went down on it is still held.
    bool IsPressed() const { return pressed_; }
    /// Interactable itself and through every CanvasGroup above it.
    bool IsInteractable() const;
    /// Clicks so far (for tests and the debug overlay).
    int ClickCount() const { return clicks_; }
    /// Punches the scale in real time; a punch still running is completed first.
    void Punch();
    /// Clicks as if released over it (no pointer involved).
    void Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnDisable() override { pressed_ = false; }

protected:
    /// Runs at each click before the punch and `onClick` (a kind of button adds its sound here).
    virtual void OnClicking() {}

private:
    bool pressed_ = false;
    int clicks_ = 0;
    TweenHandle punchTween_;
};

}  // namespace Engine::UI
