#pragma once
// The on-screen joystick scheme: it shows up where the finger goes down.

#include <glm/vec2.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "game/input/input_control.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace UI
}  // namespace Engine

namespace Corvanta::InputSystem {

/// A joystick on a full-screen input area. Coordinates in input-area units
/// (pixels of the area, origin at its lower-left corner). The base and the
/// knob are placed through their RectTransforms: the base is anchored at the
/// area's centre, the knob at the base's centre.
class Joystick : public InputControl {
public:
    /// Radius the knob may move from the centre, in input-area units.
    float handlerRange = 75.0f;
    /// The base graphic (its alpha; its object is switched and scaled). Authored.
    Engine::UI::CanvasGroup* background = nullptr;
    /// The knob, a child of the base. Authored.
    Engine::GameObject* handler = nullptr;
    /// The base follows the finger when it is dragged beyond the range.
    bool moveable = false;
    /// The joystick is drawn at all.
    bool showGraphics = false;
    /// Show and hide are tweened instead of switched.
    bool animated = false;
    /// Seconds of the show and hide tweens (real time).
    float showDuration = 2.0f;
    Engine::Ease showEase = Engine::kDefaultEase;
    Engine::Ease hideEase = Engine::kDefaultEase;
    float overShoot = 1.70158f;

    /// Centre of the joystick, input-area units.
    glm::vec2 startPoint{0.0f};
    /// Current axis value, each component in -1..1, the whole inside the unit disc.
    glm::vec2 inputData{0.0f};
    /// Last finger position, input-area units.
    glm::vec2 handlerPoint{0.0f};
    /// Position given to the base, relative to the area's centre.
    glm::vec2 backgroundPosition{0.0f};
    /// Size of the input area, taken at Initialize.
    glm::vec2 rectSize{0.0f};
    Engine::UI::RectTransform* rectTransform = nullptr;
    Engine::UI::Image* inputArea = nullptr;
    /// The running show or hide animation.
    Engine::Sequence joystickSequence;

    bool isAnimated() const { return showGraphics && animated; }
    /// Horizontal and vertical axis values, for readers such as a walking character.
    float Horizontal() const { return inputData.x; }
    float Vertical() const { return inputData.y; }

    void Initialize() override;
    void SetInput(bool enabled) override;
    void SetJoystickVisibility(bool isVisible);
    void UpdateBackgroundPosition();
    /// Screen pixels to input-area units, assuming the area covers the whole screen.
    glm::vec2 ScreenPosToCanvasPos(glm::vec2 position) const;

    void OnPointerDown(const Engine::PointerEventData& event) override;
    void OnDrag(const Engine::PointerEventData& event) override;
    void OnPointerUp(const Engine::PointerEventData& event) override;

private:
    void PlaceKnob(glm::vec2 offset);
};

}  // namespace Corvanta::InputSystem
