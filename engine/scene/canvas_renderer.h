#pragma once
// Draws the UI components of the loaded scenes (images, texts, sliders) into the frame's UI list.

#include <glm/vec2.hpp>

#include "engine/render/ui_list.h"

namespace Engine {

class GameObject;

namespace UI {

/// The screen rectangle of an element (lower-left corner and size, pixels),
/// resolved through its parents' RectTransforms. Without a RectTransform it is the whole screen.
struct ScreenRect {
    glm::vec2 lowerLeft{0.0f};
    glm::vec2 size{0.0f};
    bool Contains(glm::vec2 p) const {
        return p.x >= lowerLeft.x && p.y >= lowerLeft.y && p.x <= lowerLeft.x + size.x &&
               p.y <= lowerLeft.y + size.y;
    }
};
ScreenRect RectOf(const GameObject& object);

/// Appends every active UI element of the loaded scenes, parents before children.
void DrawCanvas(UiList& list);

}  // namespace UI
}  // namespace Engine
