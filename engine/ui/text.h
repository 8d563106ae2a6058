#pragma once
// A line of UI text: what it says and its colour.

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace Engine::UI {

/// A text element of a canvas; the HUD writes the countdown and counters into one.
class Text : public Component {
public:
    /// The text shown.
    std::string text;
    /// Linear RGBA, 0..1.
    glm::vec4 color{1.0f};
    /// Height of a line in screen pixels.
    float fontSize = 48.0f;
};

}  // namespace Engine::UI
