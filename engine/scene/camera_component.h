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
struct Screen {
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    /// Pixels at each edge that notches, rounded corners or system bars cover (all 0 on a desktop).
    static SafeAreaInsets SafeArea();
    static void SetSafeArea(const SafeAreaInsets& insets);
};

}  // namespace Engine
