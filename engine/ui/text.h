#pragma once
// A line of UI text: what it says and its colour.

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/font.h"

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
    /// Height of a line in canvas pixels (scaled with the element).
    float fontSize = 48.0f;
    /// Lines are centred in the rectangle, or start at its left or end at its right edge.
    /// Characters of the icon font (see icon_font.h) draw as icons.
    TextAlign align = TextAlign::Center;
    FontStyle fontStyle = FontStyle::Normal;
};

}  // namespace Engine::UI
