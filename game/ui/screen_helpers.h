#pragma once
// Small UI components: fit a rectangle to the safe area, fill a bar, show the frame rate.

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Corvanta::Managers::Menu {

/// Fits its own rectangle to the screen's safe area (the screen minus notches
/// and rounded corners) on the first frame after it is enabled, and again on
/// any frame the screen's size or safe area has changed (a resized window, a
/// turned phone). Children laid out inside it stay clear of the notch.
class SafeArea : public Engine::Component {
public:
    Engine::Handle<Engine::UI::RectTransform> rectTransform;
    /// The safe area in screen pixels: x, y (lower-left corner), width, height.
    glm::vec4 safeArea{0.0f};
    /// In fractions of the screen.
    glm::vec2 minAnchor{0.0f};
    glm::vec2 maxAnchor{1.0f};

    void OnEnable() override { applied_ = false; }
    void Update() override;
    /// Fits the rectangle now.
    void Apply();

private:
    bool applied_ = false;
    glm::vec2 screen_{0.0f};
};

/// A bar drawn as a partial fill.
class FillPanel : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> fillImage;
    /// 0 empty to 1 full.
    void SetFill(float fillAmount);
};

/// A smoothed frame rate.
class FPSText : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Text> fpsText;
    /// Smoothed game-time frame length, seconds.
    float deltaTime = 0.0f;
    void Update() override;
};

}  // namespace Corvanta::Managers::Menu
