#pragma once
// A panel's card kept whole on any window: the cards are laid out for a tall
// phone canvas, so a landscape or square window, whose canvas is short, would
// cut off the ribbon above the card and the buttons below it.

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace Corvanta::Managers::Menu {

/// On a stretched object between a panel and its card: shrinks what it holds
/// about the screen's centre until `needed` fits the canvas, never grows it.
class CardFit : public Engine::Component {
public:
    /// The canvas pixels the card takes about the screen's centre, ribbon,
    /// shadow and a margin included (twice the farthest reach each way).
    glm::vec2 needed{0.0f};

    /// The scale that fits `needed` into a canvas of `canvas` pixels, at most 1.
    static float FitScale(glm::vec2 needed, glm::vec2 canvas);

    void Start() override { LateUpdate(); }
    void LateUpdate() override;
};

}  // namespace Corvanta::Managers::Menu
