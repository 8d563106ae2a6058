#pragma once
// A cursor a game controller drives: the stick or the d-pad moves it over the
// screen and A presses where it stands, as a mouse would. It turns the pad
// into pointer events, so a drag with the pad reaches the game by the same
// path as one with a finger or the mouse.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/platform.h"

namespace Engine {

class GamepadCursor {
public:
    /// Stick travel (0..1) that does not move the cursor: a resting stick is never quite centred.
    static constexpr float kDeadZone = 0.2f;
    /// Screen's shorter side crossed per second with the stick pushed fully or the d-pad held.
    static constexpr float kSpeed = 0.8f;

    /// Takes a pad event (others are ignored). A press or release of A is
    /// answered by the next Advance.
    void OnEvent(const Event& event);
    /// The mouse or a finger was used: the cursor hides until the pad moves
    /// again. A press of A being held is let go at the next Advance.
    void Hide();
    /// Moves the cursor for `seconds` of real time on a screen of `screen`
    /// pixels and returns the pointer events (the mouse's id) that brings, in
    /// order: PointerDown and PointerUp for A, PointerMove while it moves
    /// (pressed while A is held). The cursor starts at the screen's centre.
    std::vector<Event> Advance(float seconds, glm::vec2 screen);

    /// The pad has been used since the mouse or a finger last was.
    bool Visible() const { return visible_; }
    /// Drawable pixels, origin lower-left.
    glm::vec2 Position() const { return position_; }
    /// A is held down on what the cursor pressed.
    bool Pressed() const { return pressed_; }

private:
    glm::vec2 Direction() const;

    bool visible_ = false;
    bool placed_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 stick_{0.0f};
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    // A is held on the pad; pressed_ is what the game has been told.
    bool aHeld_ = false;
    bool pressed_ = false;
    // A went down and up between two Advances: the tap still counts.
    bool tapPending_ = false;
};

}  // namespace Engine
