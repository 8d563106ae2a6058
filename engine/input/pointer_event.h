#pragma once
// What an object hears when the player presses on it and lets go.

#include <glm/vec2.hpp>

namespace Engine {

class GameObject;

/// Handed to OnPointerDown and OnPointerUp; valid only during the callback.
struct PointerEventData {
    /// Pointer position in drawable pixels, origin at the lower-left corner.
    glm::vec2 position{0.0f};
    /// kMousePointerId (0) for the mouse, 1.. for a finger.
    int pointerId = 0;
    /// The object the press landed on (the receiver); nullptr if it is gone.
    GameObject* pressed = nullptr;
};

}  // namespace Engine
