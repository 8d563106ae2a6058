#pragma once
// Where a UI element sits on the screen, how see-through a branch of the UI
// is, and the filled shapes most of the UI is drawn with.
//
// Layout, in the terms of every UI component here: a UI element is a game
// object with a RectTransform. Its rectangle is resolved from its parent's
// rectangle (the screen, or the Canvas's reference-sized area, for elements
// whose parent has none), and it follows the drawable size every frame:
//   anchor span = parent.lowerLeft + anchorMin..anchorMax × parent.size
//   size        = anchor span size + `size`
//   pivot point = anchor point (anchorMin + pivot × span) + anchoredPosition
// so equal anchors give a fixed-size element pinned to one point of its
// parent, and anchors (0,0)..(1,1) with `size` 0 fill the parent. The
// object's Transform local scale (x, y) scales the element and its children
// around its pivot: punches and presses animate that scale.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace Engine::UI {

/// A screen rectangle relative to its parent's; units are canvas pixels (see Canvas).
class RectTransform : public Component {
public:
    /// Lower-left and upper-right anchors, fractions of the parent rectangle, (0, 0) lower-left.
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    /// The point of this rectangle that sits at the anchor (0..1 on each axis).
    glm::vec2 pivot{0.5f};
    /// Offset of the pivot from the anchor point, pixels.
    glm::vec2 anchoredPosition{0.0f};
    /// Width and height added to the anchors' span (the full size when both anchors are equal).
    glm::vec2 size{100.0f};

    /// Pins the element to one point of its parent (both anchors equal).
    void SetAnchor(glm::vec2 anchor) { anchorMin = anchorMax = anchor; }
    /// Stretches the element over its parent, inset by nothing.
    void Stretch() {
        anchorMin = glm::vec2(0.0f);
        anchorMax = glm::vec2(1.0f);
        size = glm::vec2(0.0f);
        anchoredPosition = glm::vec2(0.0f);
    }
    /// The width term of `size` (the width itself for a fixed-size element).
    float Width() const { return size.x; }
    void SetWidth(float width) { size.x = width; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 position) { anchoredPosition = position; }
};

/// Fades a whole UI branch: every element below multiplies its alpha by this,
/// and a branch that is not interactable (or does not block raycasts) lets
/// presses through to what lies behind it.
class CanvasGroup : public Component {
public:
    /// 0 (invisible) to 1 (opaque); writes outside that range are clamped.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    /// Buttons below may be clicked.
    bool interactable = true;
    /// Elements below take presses (and so keep them from the world behind).
    bool blocksRaycasts = true;

private:
    float alpha_ = 1.0f;
};

/// A filled rounded rectangle or circle: panels, pills, coins, bars.
class Image : public Component {
public:
    /// Straight RGBA, 0..1.
    glm::vec4 color{1.0f};
    /// Pixels; half the smaller side makes a pill. The rounded-corner shape
    /// keeps its corners at any size, which is what a nine-sliced panel gives.
    float cornerRadius = 0.0f;
    /// Draw as a circle fitted into the rectangle.
    bool circle = false;
    /// A soft dark copy drawn a little below it.
    bool shadow = false;
    /// Shadow colour and how far below the shape it falls, pixels.
    glm::vec4 shadowColor{0.10f, 0.05f, 0.20f, 0.25f};
    float shadowOffset = 6.0f;
    /// How much of the shape is drawn, 0 (nothing) to 1 (all), growing from the left edge.
    float fillAmount = 1.0f;
    /// Paint everything of the parent's rectangle except this shape (the iris
    /// of a screen transition); the shape is a circle of the smaller side.
    bool invert = false;
    /// With `invert`: the hole is this rectangle with `cornerRadius` corners
    /// instead of a circle (frost that creeps in from every edge).
    bool rectangularHole = false;
    /// With `invert`: pixels over which the paint fades into the hole (0: a crisp edge).
    float holeSoftness = 0.0f;
    /// Presses on it are taken by the UI (kept from the world behind).
    bool raycastTarget = false;
};

}  // namespace Engine::UI
