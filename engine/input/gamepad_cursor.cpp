#include "engine/input/gamepad_cursor.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {

void GamepadCursor::OnEvent(const Event& event) {
    const GamepadEvent& pad = event.gamepad;
    if (event.type == EventType::GamepadAxisMotion) {
        if (pad.axis == GamepadAxis::LeftX) stick_.x = std::clamp(pad.value, -1.0f, 1.0f);
        if (pad.axis == GamepadAxis::LeftY) stick_.y = std::clamp(pad.value, -1.0f, 1.0f);
        if (glm::length(stick_) > kDeadZone) visible_ = true;
        return;
    }
    if (event.type != EventType::GamepadButtonDown && event.type != EventType::GamepadButtonUp) return;
    const bool down = event.type == EventType::GamepadButtonDown;
    switch (pad.button) {
        case GamepadButton::DpadUp:
            up_ = down;
            break;
        case GamepadButton::DpadDown:
            down_ = down;
            break;
        case GamepadButton::DpadLeft:
            left_ = down;
            break;
        case GamepadButton::DpadRight:
            right_ = down;
            break;
        case GamepadButton::A:
            if (down && !aHeld_ && !pressed_) tapPending_ = false;
            // A press and its release before the cursor is advanced is still a tap.
            if (!down && aHeld_ && !pressed_) tapPending_ = true;
            aHeld_ = down;
            break;
        default:
            break;
    }
    // Any press shows the cursor (Start too: the pause card is played with it);
    // a release after the mouse took over does not bring it back.
    if (down) visible_ = true;
}

void GamepadCursor::Hide() {
    visible_ = false;
    aHeld_ = tapPending_ = false;
    stick_ = glm::vec2(0.0f);
    up_ = down_ = left_ = right_ = false;
}

glm::vec2 GamepadCursor::Direction() const {
    // Screen pixels count upwards; a stick pushed down reads positive.
    glm::vec2 dir(stick_.x, -stick_.y);
    const float length = glm::length(dir);
    if (length <= kDeadZone) {
        dir = glm::vec2(0.0f);
    } else {
        // From nothing at the dead zone's edge to full speed at full travel,
        // slow near the centre for fine aiming.
        const float travel = (std::min(length, 1.0f) - kDeadZone) / (1.0f - kDeadZone);
        dir *= travel * travel / length;
    }
    const glm::vec2 pad(static_cast<float>(right_) - static_cast<float>(left_),
                        static_cast<float>(up_) - static_cast<float>(down_));
    if (pad != glm::vec2(0.0f)) dir = glm::normalize(pad);
    return dir;
}

std::vector<Event> GamepadCursor::Advance(float seconds, glm::vec2 screen) {
    std::vector<Event> out;
    const auto emit = [&](EventType type) {
        Event event;
        event.type = type;
        event.pointer =
            PointerEvent{kMousePointerId, position_.x, position_.y,
                         type == EventType::PointerDown || (type == EventType::PointerMove && pressed_)};
        out.push_back(event);
    };
    if (!visible_) {
        // The mouse or a finger took over mid-drag: what the pad held is let go where it was.
        if (pressed_) emit(EventType::PointerUp);
        pressed_ = false;
        return out;
    }
    const glm::vec2 limit = glm::max(screen - glm::vec2(1.0f), glm::vec2(0.0f));
    if (!placed_) {
        position_ = screen * 0.5f;
        placed_ = true;
        // The pointer is where the cursor shows from the first frame on.
        emit(EventType::PointerMove);
    }
    if (aHeld_ && !pressed_) {
        position_ = glm::clamp(position_, glm::vec2(0.0f), limit);
        emit(EventType::PointerDown);
        pressed_ = true;
    }
    const glm::vec2 before = position_;
    const float speed = kSpeed * std::min(screen.x, screen.y);
    position_ = glm::clamp(position_ + Direction() * speed * std::max(seconds, 0.0f), glm::vec2(0.0f), limit);
    if (position_ != before) emit(EventType::PointerMove);
    if (tapPending_) {
        emit(EventType::PointerDown);
        pressed_ = true;
        tapPending_ = false;
    }
    if (!aHeld_ && pressed_) {
        pressed_ = false;
        emit(EventType::PointerUp);
    }
    return out;
}

}  // namespace Engine
