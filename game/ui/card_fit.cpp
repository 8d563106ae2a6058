/*
 * Refits a card by a uniform scale each late update, from the window size turned into the parent
 * canvas's pixels, so live resizes are followed.
 */
#include "game/ui/card_fit.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/canvas.h"

namespace Corvanta::Managers::Menu {

float CardFit::FitScale(glm::vec2 needed, glm::vec2 canvas) {
    // The tighter axis wins: 1000 x 1800 needed on a 1920 x 1080 canvas gives min(1, 1.92, 0.6) =
    // 0.6. An axis of zero or less sets no limit.
    float scale = 1.0f;
    if (needed.x > 0.0f) scale = std::min(scale, canvas.x / needed.x);
    if (needed.y > 0.0f) scale = std::min(scale, canvas.y / needed.y);
    return std::max(scale, 0.0f);
}

void CardFit::LateUpdate() {
    const auto* canvas = GetGameObject().GetComponentInParent<Engine::UI::Canvas>();
    if (!canvas) return;
    const float factor = canvas->ScaleFactor();
    const glm::vec2 size(float(Engine::Screen::Width()) / factor, float(Engine::Screen::Height()) / factor);
    const float scale = FitScale(needed, size);
    GetGameObject().GetTransform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

}  // namespace Corvanta::Managers::Menu
