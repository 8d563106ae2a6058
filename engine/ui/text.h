#pragma once
// A line of UI text: what it says and its colour.

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace Engine::UI {

/// How a text's face is styled. The renderer's atlas has one face so far, so every style draws regular.
enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };

/// A text element of a canvas; the HUD writes the countdown and counters into one.
class Text : public Component {
public:
    /// The text shown.
    std::string text;
    /// Linear RGBA, 0..1.
    glm::vec4 color{1.0f};
    /// Height of a line in screen pixels.
    float fontSize = 48.0f;
    FontStyle fontStyle = FontStyle::Normal;
};

}  // namespace Engine::UI
