#include "engine/scene/camera_component.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"

namespace Engine {

namespace {
struct ScreenState {
    // Portrait phone proportions until a window says otherwise.
    int width = 540;
    int height = 960;
    SafeAreaInsets safeArea;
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

SafeAreaInsets Screen::SafeArea() {
    return State().safeArea;
}
void Screen::SetSafeArea(const SafeAreaInsets& insets) {
    State().safeArea = insets;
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
