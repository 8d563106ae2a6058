#pragma once
// The canvas pass: resolves the layout of the UI elements of the loaded
// scenes (see rect_transform.h), draws them into the frame's UI list and
// answers which element a press lands on.

#include <glm/vec2.hpp>

#include "engine/render/ui_list.h"

namespace Engine {

class GameObject;

namespace UI {

/// A rectangle on the screen: lower-left corner and size, pixels, origin lower-left.
struct ScreenRect {
    glm::vec2 lowerLeft{0.0f};
    glm::vec2 size{0.0f};
    bool Contains(glm::vec2 p) const {
        return p.x >= lowerLeft.x && p.y >= lowerLeft.y && p.x <= lowerLeft.x + size.x &&
               p.y <= lowerLeft.y + size.y;
    }
    glm::vec2 Center() const { return lowerLeft + size * 0.5f; }
    glm::vec2 UpperRight() const { return lowerLeft + size; }
    /// True when the two share more than an edge.
    bool Overlaps(const ScreenRect& o) const {
        return lowerLeft.x < o.lowerLeft.x + o.size.x && o.lowerLeft.x < lowerLeft.x + size.x &&
               lowerLeft.y < o.lowerLeft.y + o.size.y && o.lowerLeft.y < lowerLeft.y + size.y;
    }
};

/// Where an element is drawn this frame: its screen rectangle and how many
/// screen pixels one of its own pixels covers (canvas scale times the local
/// scales of it and its parents, pressed buttons included).
struct Placement {
    ScreenRect rect;
    glm::vec2 scale{1.0f};
};

/// The placement of `object`, resolved through its parents. An object without
/// a RectTransform covers its parent's rectangle (the screen at the top).
Placement PlacementOf(const GameObject& object);
/// The screen rectangle of `object` (PlacementOf(object).rect).
ScreenRect RectOf(const GameObject& object);

/// Appends every active UI element of the loaded scenes, parents before
/// children, scenes in load order. Allocates only when the list grows.
void DrawCanvas(UiList& list);

/// The topmost element under `pixel` that takes presses — an Image with
/// `raycastTarget` or a Button — under CanvasGroups that all block raycasts;
/// nullptr when the press belongs to the world. Install it as the input's UI
/// hit test, so a press on a button never reaches a plug behind it.
GameObject* HitTest(glm::vec2 pixel);

}  // namespace UI
}  // namespace Engine
