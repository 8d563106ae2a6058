// What the scene hands the renderer, checked without graphics.

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_factory.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene_effects.h"
#include "engine/scene/scene_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using namespace Engine;

class SceneToFrame : public ::testing::Test {
protected:
    void SetUp() override {
        app.Scenes().Register("Main", "", [](Scene&) {});
        scene = &app.Scenes().LoadScene("Main");
    }
    Application app{[] {
        ApplicationConfig c;
        c.consoleLog = false;
        return c;
    }()};
    Scene* scene = nullptr;
};

TEST_F(SceneToFrame, ActiveRenderersTheMainCameraAndTheVolumeReachTheFrame) {
    GameObject& cam = scene->CreateObject("Main Camera");
    cam.GetTransform().SetPosition({0, 1, -8});
    cam.AddComponent<CameraComponent>().fieldOfView = 40.0f;
    auto mesh = std::make_shared<Mesh>(MeshFactory::Sphere(0.5f));
    auto material = std::make_shared<Material>();
    for (const char* name : {"Shown", "Hidden"}) {
        GameObject& o = scene->CreateObject(name);
        auto& mr = o.AddComponent<MeshRenderer>();
        mr.mesh = mesh;
        mr.materials = {material};
        if (std::string(name) == "Hidden") o.SetActive(false);
    }
    scene->CreateObject("Volume").AddComponent<PostProcessVolume>().vignetteIntensity = 0.8f;
    auto& background = scene->CreateObject("Background").AddComponent<BackgroundRenderer>();

    SceneRenderer& renderer = SceneRenderer::Install(nullptr);
    renderer.Build();
    const FrameDescription& frame = renderer.LastFrame();
    EXPECT_EQ(frame.items.size(), 1u);
    EXPECT_FLOAT_EQ(frame.vignette, 0.8f);
    EXPECT_EQ(frame.background, background.material.get());
    EXPECT_FLOAT_EQ(frame.camera.FieldOfView(), 40.0f);
    EXPECT_EQ(frame.camera.ViewportWidth(), Screen::Width());

    // Screen points round-trip through the main camera in any build.
    const glm::vec3 screen = CameraComponent::Main()->WorldToScreenPoint({0.5f, 0.2f, 3.0f});
    const glm::vec3 back = CameraComponent::Main()->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, 0.5f, 1e-4f);
    EXPECT_NEAR(back.y, 0.2f, 1e-4f);
    EXPECT_NEAR(back.z, 3.0f, 1e-4f);
}

}  // namespace
