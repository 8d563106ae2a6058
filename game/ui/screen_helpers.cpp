#include "game/ui/screen_helpers.h"

#include <cmath>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/scene/camera_component.h"

namespace Corvanta::Managers::Menu {

void SafeArea::Update() {
    const glm::vec2 screen{static_cast<float>(Engine::Screen::Width()),
                           static_cast<float>(Engine::Screen::Height())};
    if (!applied_ || Engine::Screen::SafeArea() != safeArea || screen != screen_) Apply();
}

void SafeArea::Apply() {
    applied_ = true;
    rectTransform = GetComponent<Engine::UI::RectTransform>();
    safeArea = Engine::Screen::SafeArea();
    minAnchor = {safeArea.x, safeArea.y};
    maxAnchor = minAnchor + glm::vec2(safeArea.z, safeArea.w);
    const glm::vec2 screen{static_cast<float>(Engine::Screen::Width()),
                           static_cast<float>(Engine::Screen::Height())};
    screen_ = screen;
    minAnchor /= screen;
    maxAnchor /= screen;
    if (Engine::UI::RectTransform* rect = rectTransform.Get()) {
        rect->anchorMin = minAnchor;
        rect->anchorMax = maxAnchor;
    }
}

void FillPanel::SetFill(float fillAmount) {
    if (Engine::UI::Image* image = fillImage.Get()) image->fillAmount = fillAmount;
}

void FPSText::Update() {
    deltaTime += (Engine::Application::Current().Time().deltaTime - deltaTime) * 0.1f;
    Engine::UI::Text* text = fpsText.Get();
    if (!text) return;
    // A time scale of 0 makes the smoothed time decay to 0 and the rate climb without bound.
    const double fps = deltaTime > 0.0f ? std::ceil(1.0 / double(deltaTime)) : INFINITY;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", fps);
    text->text = buffer;
}

}  // namespace Corvanta::Managers::Menu
