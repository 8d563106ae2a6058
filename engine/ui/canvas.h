#pragma once
// The root of a screen's UI: the area its elements are laid out in.

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace Engine::UI {

/// Put on the root object of a UI tree. Its elements are laid out in canvas
/// pixels: an area of the screen's proportions whose size is close to
/// `referenceResolution`, scaled up or down to the real screen, so a HUD
/// designed for 1080 × 1920 keeps its proportions on a 540 × 960 window and
/// on a 1440 × 3120 phone alike. The screen is recomputed every frame.
class Canvas : public Component {
public:
    /// The screen size the layout was designed for, pixels.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    /// 0 scales with the width, 1 with the height, between the two blends them
    /// (in log space, so halving one and doubling the other balance out).
    float matchWidthOrHeight = 0.0f;
    /// How the reference is matched to the screen. ShorterSide matches the
    /// screen's shorter side to the reference's shorter side (and ignores
    /// matchWidthOrHeight): a portrait layout keeps its width-matched size on
    /// portrait screens, and on a landscape screen is laid out in the reference
    /// turned on its side instead of being blown up to the width.
    enum class ScaleMode { MatchWidthOrHeight, ShorterSide };
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;

    /// Screen pixels per canvas pixel for the current screen size.
    float ScaleFactor() const;
};

}  // namespace Engine::UI
