#pragma once
// Where a UI element sits on the screen.

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace Engine::UI {

/// A screen rectangle: `anchor` is a point of the parent rectangle (0..1 on each
/// axis, (0, 0) lower-left), `anchoredPosition` the pixel offset of the
/// element's `pivot` from it, `size` its width and height in pixels. The
/// screen is the parent of elements whose parents carry no RectTransform.
class RectTransform : public Component {
public:
    glm::vec2 anchor{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 size{100.0f};

    float Width() const { return size.x; }
    void SetWidth(float width) { size.x = width; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 position) { anchoredPosition = position; }
};

/// Fades a whole UI branch: every element below multiplies its alpha by this.
class CanvasGroup : public Component {
public:
    /// 0 (invisible) to 1 (opaque).
    float alpha = 1.0f;
    /// Whether presses on elements below reach them.
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// A filled rectangle or circle, optionally with rounded corners and a soft shadow.
class Image : public Component {
public:
    glm::vec4 color{1.0f};
    /// Pixels; half the smaller side makes a pill.
    float cornerRadius = 0.0f;
    /// Draw as a circle fitted into the rectangle.
    bool circle = false;
    /// A soft dark copy drawn a little below it.
    bool shadow = false;
};

}  // namespace Engine::UI
