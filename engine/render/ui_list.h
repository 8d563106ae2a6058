#pragma once
// Screen-space 2D drawing drawn after the 3D scene and its post-processing,
// in the order added. Coordinates are pixels from the lower-left corner.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/font.h"

namespace Engine {

/// One UI primitive.
struct UiItem {
    enum class Kind : uint8_t { Rect, Circle, Text, Hole };
    Kind kind = Kind::Rect;
    /// Rect: lower-left corner. Circle and Hole: centre. Text: anchor (see Font::Layout).
    glm::vec2 position{0.0f};
    /// Rect and Hole: width and height in pixels. Unused otherwise.
    glm::vec2 size{0.0f};
    /// Hole: the area painted around the hole (lower-left corner and size, pixels).
    glm::vec2 coverLowerLeft{0.0f};
    glm::vec2 coverSize{0.0f};
    /// Straight (not premultiplied) rgba, 0..1.
    glm::vec4 color{1.0f};
    /// Rect and Hole: corner radius. Circle: radius. Pixels.
    float radius = 0.0f;
    /// Edge blur in pixels (0 = crisp, anti-aliased); large values make soft drop shadows.
    float softness = 0.0f;
    /// Text: UTF-8 string, size in pixels (em height) and alignment.
    std::string text;
    float pixelSize = 32.0f;
    TextAlign align = TextAlign::Center;
};

/// The UI layer of a frame, rebuilt by the game every frame.
class UiList {
public:
    /// A rectangle with optionally rounded corners and soft edges.
    void AddRect(glm::vec2 lowerLeft, glm::vec2 size, glm::vec4 color, float cornerRadius = 0.0f,
                 float softness = 0.0f);
    /// A filled circle.
    void AddCircle(glm::vec2 centre, float radius, glm::vec4 color, float softness = 0.0f);
    /// Paints `cover` except a rounded-rectangle hole (a circle when `cornerRadius` is half the
    /// smaller side) of `holeSize` centred on `holeCentre`: the iris of a screen transition.
    void AddHole(glm::vec2 holeCentre, glm::vec2 holeSize, float cornerRadius, glm::vec4 color,
                 glm::vec2 coverLowerLeft, glm::vec2 coverSize, float softness = 0.0f);
    /// A line (or several, split at '\n') of text in the renderer's font.
    void AddText(std::string text, glm::vec2 anchor, float pixelSize, glm::vec4 color,
                 TextAlign align = TextAlign::Center);

    const std::vector<UiItem>& Items() const { return items_; }
    /// Empties the list, keeping its memory for the next frame.
    void Clear() { items_.clear(); }

private:
    std::vector<UiItem> items_;
};

}  // namespace Engine
