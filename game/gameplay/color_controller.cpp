#include "game/gameplay/color_controller.h"

#include <algorithm>
#include <stdexcept>

#include <glm/common.hpp>

#include "engine/core/application.h"
#include "engine/core/game_object.h"

void ColorPalette::FixColorAlpha() {
    for (auto& entry : colors) entry.blockColor.a = entry.TopColor.a = entry.BottomColor.a = 1.0f;
}

void ColorController::Awake() {
    if (!colorPalette || colorPalette->colors.empty())
        throw std::logic_error("ColorController on '" + GetGameObject().Name() +
                               "' needs a palette with at least one entry");
    colors = colorPalette->colors;
    Reset();
    StartRoutine(Cycle());
}

Engine::Routine ColorController::Cycle() {
    for (;;) {
        co_await Engine::Seconds(5.0f);
        nextColor();
    }
}

int ColorController::Next(int index) const {
    return index + 1 >= static_cast<int>(colors.size()) ? 0 : index + 1;
}

void ColorController::Reset() {
    Shuffle();
    time = -delta;
    nextColor();
    blockIndexFrom = 0;
    blockIndexTo = 1;
    bgIndexFrom = 0;
    bgIndexTo = 1;
    bgTopColor = colors[0].TopColor;
    bgBottomColor = colors[0].BottomColor;
}

void ColorController::Shuffle() {
    auto& rng = Engine::Application::Current().Rng();
    for (int i = static_cast<int>(colors.size()) - 1; i >= 1; --i)
        std::swap(colors[i], colors[rng.Range(0, i)]);
}

void ColorController::ComputeTargets() {
    // With one entry the successor wraps onto itself; guard the second index the same way.
    const size_t from = static_cast<size_t>(bgIndexFrom) % colors.size();
    const size_t to = static_cast<size_t>(bgIndexTo) % colors.size();
    const float t = std::clamp(time, 0.0f, 1.0f);
    topBGTo = glm::mix(colors[from].TopColor, colors[to].TopColor, t);
    bottomBGTo = glm::mix(colors[from].BottomColor, colors[to].BottomColor, t);
}

void ColorController::nextColor() {
    bgIndexFrom = Next(bgIndexFrom);
    bgIndexTo = Next(bgIndexFrom);
    ComputeTargets();
}

glm::vec4 ColorController::BlockColor() {
    time += delta;
    if (time > 1.0f) {
        time = 0.0f;
        blockIndexFrom = Next(blockIndexFrom);
        blockIndexTo = Next(blockIndexFrom);
        bgIndexFrom = Next(bgIndexFrom);
        bgIndexTo = Next(bgIndexFrom);
    }
    ComputeTargets();
    const size_t from = static_cast<size_t>(blockIndexFrom) % colors.size();
    const size_t to = static_cast<size_t>(blockIndexTo) % colors.size();
    return glm::mix(colors[from].blockColor, colors[to].blockColor, std::clamp(time, 0.0f, 1.0f));
}

void ColorController::Update() {
    const float f =
        std::clamp(Engine::Application::Current().Time().deltaTime * bgTransitionSpeed, 0.0f, 1.0f);
    bgTopColor = glm::mix(bgTopColor, topBGTo, f);
    bgBottomColor = glm::mix(bgBottomColor, bottomBGTo, f);
    const glm::vec4 diff = bgBottomColor - bottomBGTo;
    if (glm::dot(diff, diff) < 9.9999994e-11f) nextColor();
    if (backgroundMat) {
        backgroundMat->SetColor("_TopColor", bgTopColor);
        backgroundMat->SetColor("_BottomColor", bgBottomColor);
    }
}
