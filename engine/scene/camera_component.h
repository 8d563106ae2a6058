#pragma once
// The scene's camera as a component; its transform is the view.

#include "engine/core/component.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"

namespace Engine {

/// Looks along its object's +z. The first enabled camera of an active object
/// is the main camera. Works without graphics: game code converts screen
/// points with it in every build.
class CameraComponent : public Component {
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 50.0f;
    float nearClip = 0.1f;
    float farClip = 100.0f;

    /// The camera as the renderer sees it this frame (transform and screen size applied).
    Camera View() const;
    /// Screen pixels (origin lower-left) and depth along the view direction.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const { return View().WorldToScreenPoint(world); }
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const { return View().ScreenToWorldPoint(screen); }
    Ray ScreenPointToRay(glm::vec2 pixel) const { return View().ScreenPointToRay(pixel); }

    /// The main camera of the loaded scenes, or nullptr.
    static CameraComponent* Main();
};

/// The size of the game's screen in pixels; the window sets it, headless runs keep the default.
/// Per application; main thread only.
struct Screen {
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    /// The insets the platform reports (none on desktop; `--safe-area` simulates a notch).
    static SafeAreaInsets Insets();
    static void SetSafeAreaInsets(SafeAreaInsets insets);
    /// The part of the screen clear of the insets: lower-left corner (x, y) and size (z, w),
    /// pixels, origin lower-left. Never negative in size.
    static glm::vec4 SafeArea();
};

}  // namespace Engine
