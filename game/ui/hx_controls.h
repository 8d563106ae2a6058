#pragma once
// The template's two small controls: an on/off switch with a sliding knob,
// and a button that punches its scale and clicks audibly.

#include <functional>

#include <glm/vec2.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace Corvanta::Extensions {

/// A switch. Put it on an element that takes presses (an Image with
/// raycastTarget); `icon` is the knob, a child element whose anchored position
/// slides between `disablePosition` and `enabledPosition`. A release over the
/// switch flips it. The slide runs in real time, so it moves while the game is
/// paused. Main thread only; `onValueChanged` may not destroy the switch.
class HXToggle : public Engine::Component {
public:
    /// Knob colours standing for the Part's sprites (the UI draws shapes, not pictures).
    struct Sprite {
        glm::vec4 color{1.0f};
    };

    bool value = false;
    /// The knob.
    Engine::Handle<Engine::UI::Image> icon;
    Sprite activeSprite;
    Sprite passiveSprite;
    /// The knob's anchored positions when off and on, canvas pixels.
    glm::vec2 disablePosition{0.0f};
    glm::vec2 enabledPosition{0.0f};
    /// Seconds of real time.
    float transitionDuration = 0.4f;
    Engine::Ease ease = Engine::Ease::InOutBack;
    /// Called with the new state after a flip.
    std::function<void(bool)> onValueChanged;
    /// The running slide.
    Engine::TweenHandle transition;
    /// The switch's track, coloured like the knob's state (optional).
    Engine::Handle<Engine::UI::Image> track;
    glm::vec4 trackOnColor{1.0f};
    glm::vec4 trackOffColor{1.0f};

    /// Shows `isEnabled` at once (stopping a slide) and keeps `callback`.
    void Setup(bool isEnabled, std::function<void(bool)> callback);
    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    /// Flips the state, slides the knob and calls the callback.
    void OnPointerUp(const Engine::PointerEventData& eventData) override;
    /// Stops the running slide where it is and slides from there to `position`.
    void MoveKnob(glm::vec2 position);

private:
    void ShowState();
};

/// A button that punches its scale on every click (per axis by `punch`, over
/// `duration` real seconds, `vibrato` swings; the engine button's punch
/// fields) and plays the game's button sound.
class HXButton : public Engine::UI::Button {
public:
    HXButton() { punchOnClick = true; }

protected:
    void OnClicking() override;
};

}  // namespace Corvanta::Extensions
