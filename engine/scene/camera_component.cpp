#include "engine/scene/camera_component.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"

namespace Engine {

namespace {
struct ScreenState {
    // Portrait phone proportions until a window says otherwise.
    int width = 540;
    int height = 960;
    SafeAreaInsets insets;
};
ScreenState& State() {
    return Application::Current().Statics<ScreenState>();
}
}  // namespace

int Screen::Width() {
    return State().width;
}
int Screen::Height() {
    return State().height;
}
void Screen::SetSize(int width, int height) {
    State().width = width;
    State().height = height;
}

SafeAreaInsets Screen::Insets() {
    return State().insets;
}
void Screen::SetSafeAreaInsets(SafeAreaInsets insets) {
    State().insets = insets;
}
glm::vec4 Screen::SafeArea() {
    const ScreenState& s = State();
    const float w = std::max(0.0f, float(s.width) - s.insets.left - s.insets.right);
    const float h = std::max(0.0f, float(s.height) - s.insets.top - s.insets.bottom);
    return {s.insets.left, s.insets.bottom, w, h};
}

Camera CameraComponent::View() const {
    Camera camera;
    camera.SetPosition(GetTransform().Position());
    camera.SetRotation(GetTransform().Rotation());
    camera.SetFieldOfView(fieldOfView);
    camera.SetClipPlanes(nearClip, farClip);
    camera.SetViewportSize(Screen::Width(), Screen::Height());
    return camera;
}

CameraComponent* CameraComponent::Main() {
    for (CameraComponent* camera : Application::Current().Scenes().FindObjectsOfType<CameraComponent>())
        if (camera->Enabled()) return camera;
    return nullptr;
}

}  // namespace Engine
