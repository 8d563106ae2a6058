// Renders the preview level offscreen and checks what a player would see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/platform/sdl2/sdl2_platform.h"
#include "engine/render/renderer.h"
#include "tools/render_preview/preview_scene.h"

namespace Engine {
namespace {

constexpr int kWidth = 540, kHeight = 960;

float Distance(glm::vec4 a, glm::vec4 b) {
    return glm::length(glm::vec3(a) - glm::vec3(b));
}

class RendererGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        platform_ = CreateSdl2Platform().release();
        WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.hidden = true;
        if (!platform_->Open(config, skipReason_)) return;
        renderer_ = new Renderer();
        // No shadows here: silhouettes are compared with and without a plug,
        // and a shadow would change pixels around it.
        if (!renderer_->Initialize(platform_->GlLoader(), skipReason_, {4, 0})) return;
        skipReason_.clear();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
        // The window stays open until exit: closing it unloads Mesa's drivers,
        // and the leak check at exit could then no longer tell their
        // allocations from ours.
    }
    void SetUp() override {
        if (!renderer_ || !renderer_->IsReady())
            GTEST_SKIP() << "no GL context for rendering: " << skipReason_;
        scene_ = std::make_unique<Preview::PreviewScene>(platform_->DrawableSize().width,
                                                         platform_->DrawableSize().height);
    }

    Image Render() {
        renderer_->Render(scene_->Frame());
        return renderer_->ReadPixels();
    }
    // Pixel position of a point on the front face of a loose plug, in plug units.
    glm::vec2 PlugPixel(ShapeType shape, glm::vec2 local) const {
        const glm::vec4 world =
            scene_->PlugModel(shape) * glm::vec4(local * Preview::PreviewScene::kPlugSize,
                                                 -0.5f * Preview::PreviewScene::kPlugDepth, 1.0f);
        return glm::vec2(scene_->Frame().camera.WorldToScreenPoint(glm::vec3(world)));
    }

    static inline Platform* platform_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    static inline std::string skipReason_;
    std::unique_ptr<Preview::PreviewScene> scene_;
};

TEST_F(RendererGlTest, GradientRunsFromBottomToTopColour) {
    scene_->Frame().vignette = 0.0f;
    const Image image = Render();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_LT(Distance(image.PixelFromBottom(kWidth / 2, 2), Preview::kBottomColor), 0.05f);
    EXPECT_LT(Distance(image.PixelFromBottom(kWidth / 2, kHeight - 3), Preview::kTopColor), 0.06f);

    // The game tweens the colours by name; the next frame must follow.
    scene_->Background().SetColor("_TopColor", {0.2f, 0.9f, 0.4f, 1.0f});
    EXPECT_LT(Distance(Render().PixelFromBottom(kWidth / 2, kHeight - 3), {0.2f, 0.9f, 0.4f, 1.0f}), 0.06f);
}

TEST_F(RendererGlTest, VignetteDarkensOnlyTheEdges) {
    scene_->Frame().vignette = 0.0f;
    const Image plain = Render();
    scene_->Frame().vignette = 1.0f;
    const Image strong = Render();
    const glm::vec4 corner = plain.PixelFromBottom(3, 3), dark = strong.PixelFromBottom(3, 3);
    EXPECT_LT(dark.r + dark.g + dark.b, corner.r + corner.g + corner.b - 0.3f);
    EXPECT_LT(Distance(plain.PixelFromBottom(kWidth / 2, kHeight / 2),
                       strong.PixelFromBottom(kWidth / 2, kHeight / 2)),
              0.02f);
}

TEST_F(RendererGlTest, PlugSilhouettesAreTheirShapes) {
    const Image full = Render();
    scene_->HidePlug(ShapeType::Cube, true);
    scene_->HidePlug(ShapeType::Plus, true);
    scene_->Update(0.0f);
    const Image without = Render();

    // A cube fills its corner region; a plus leaves it empty. Lower corner:
    // the camera looks from above, so the side walls of the arms hide the upper ones.
    const glm::vec2 centre(0.0f), corner(0.3f, -0.3f);
    for (ShapeType shape : {ShapeType::Cube, ShapeType::Plus}) {
        const glm::vec2 c = PlugPixel(shape, centre);
        EXPECT_GT(
            Distance(full.PixelFromBottom(int(c.x), int(c.y)), without.PixelFromBottom(int(c.x), int(c.y))),
            0.15f)
            << ShapeTypeName(shape) << " centre at " << c.x << "," << c.y;
    }
    const glm::vec2 cubeCorner = PlugPixel(ShapeType::Cube, corner);
    const glm::vec2 plusCorner = PlugPixel(ShapeType::Plus, corner);
    EXPECT_GT(Distance(full.PixelFromBottom(int(cubeCorner.x), int(cubeCorner.y)),
                       without.PixelFromBottom(int(cubeCorner.x), int(cubeCorner.y))),
              0.15f);
    EXPECT_LT(Distance(full.PixelFromBottom(int(plusCorner.x), int(plusCorner.y)),
                       without.PixelFromBottom(int(plusCorner.x), int(plusCorner.y))),
              0.02f);

    // And the cube reads as the red plug it is.
    const glm::vec2 c = PlugPixel(ShapeType::Cube, centre);
    const glm::vec4 red = full.PixelFromBottom(int(c.x), int(c.y));
    EXPECT_GT(red.r, red.g + 0.3f);
    EXPECT_GT(red.r, red.b + 0.3f);
}

TEST_F(RendererGlTest, StaticMeshesUploadOnce) {
    Render();
    scene_->Update(1.0f / 60.0f);
    renderer_->Render(scene_->Frame());
    EXPECT_EQ(renderer_->LastStats().meshUploads, 0);
    EXPECT_GT(renderer_->LastStats().triangles, 1000);
}

// A frame that misses its budget draws the scene with fewer pixels: the same
// picture, softer, while the UI over it stays pixel for pixel as sharp.
TEST_F(RendererGlTest, AtHalfScaleTheSceneIsSofterAndTheUiAsSharp) {
    // A UI bar with crisp edges over the middle of the level.
    scene_->Frame().ui.AddRect({101.0f, 400.0f}, {337.0f, 41.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    const Image full = Render();
    renderer_->SetSceneScale(0.2f);
    EXPECT_FLOAT_EQ(renderer_->SceneScale(), 0.5f) << "never below half the pixels per side";
    const Image half = Render();
    renderer_->SetSceneScale(1.0f);
    ASSERT_EQ(half.width, full.width);
    ASSERT_EQ(half.height, full.height);

    double scene = 0.0;
    int samples = 0, uiDiffering = 0;
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) {
            const bool ui = x >= 99 && x <= 440 && y >= 398 && y <= 443;
            const float d = Distance(full.PixelFromBottom(x, y), half.PixelFromBottom(x, y));
            if (ui) {
                const bool inside = x >= 103 && x <= 436 && y >= 402 && y <= 439;
                uiDiffering += inside && d > 0.0f;
            } else {
                scene += d;
                ++samples;
            }
        }
    EXPECT_EQ(uiDiffering, 0);
    EXPECT_GT(scene / samples, 0.0005) << "drawn with fewer pixels";
    EXPECT_LT(scene / samples, 0.03) << "the same picture, only softer";
    const glm::vec2 c = PlugPixel(ShapeType::Cube, glm::vec2(0.0f));
    const glm::vec4 red = half.PixelFromBottom(int(c.x), int(c.y));
    EXPECT_GT(red.r, red.g + 0.3f);
    EXPECT_EQ(Render().rgba, full.rgba) << "back at full scale, the full picture";
}

// Low quality's lighting (one shadow tap, no pow) draws the same scene: the
// shading moves by a few levels on average, the plugs keep their colours.
TEST_F(RendererGlTest, TheCheaperLightingDrawsTheSameScene) {
    std::string error;
    Renderer full, cheap;
    ASSERT_TRUE(full.Initialize(platform_->GlLoader(), error, {0, 512, false})) << error;
    ASSERT_TRUE(cheap.Initialize(platform_->GlLoader(), error, {0, 512, true})) << error;
    full.Render(scene_->Frame());
    const Image a = full.ReadPixels();
    cheap.Render(scene_->Frame());
    const Image b = cheap.ReadPixels();
    double total = 0.0;
    int samples = 0;
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3, ++samples)
            total += Distance(a.PixelFromBottom(x, y), b.PixelFromBottom(x, y));
    EXPECT_GT(total / samples, 0.0) << "a different program";
    EXPECT_LT(total / samples, 0.02);
    const glm::vec2 c = PlugPixel(ShapeType::Cube, glm::vec2(0.0f));
    EXPECT_LT(Distance(a.PixelFromBottom(int(c.x), int(c.y)), b.PixelFromBottom(int(c.x), int(c.y))), 0.06f);
}

// A shown window has depth, so without multisampling the scene goes straight
// into it, with no composite: the picture is the composite's to a level or two.
TEST(RendererIntoWindow, TheSceneDrawnStraightIntoTheWindowLooksAsComposited) {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Kept open until exit, as the suite's window: closing it unloads Mesa's
    // drivers before the leak check could tell their allocations from ours.
    static Platform* const platform = CreateSdl2Platform().release();
    WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.hidden = false;
    std::string error;
    if (!platform->Open(config, error)) GTEST_SKIP() << "no window: " << error;
    Preview::PreviewScene scene(platform->DrawableSize().width, platform->DrawableSize().height);
    auto draw = [&](bool intoWindow) {
        Renderer renderer;
        RendererConfig knobs{0, 512, true};
        knobs.drawIntoWindow = intoWindow;
        EXPECT_TRUE(renderer.Initialize(platform->GlLoader(), error, knobs)) << error;
        renderer.Render(scene.Frame());
        const int passes = renderer.LastStats().drawCalls;
        Image image = renderer.ReadPixels();
        return std::make_pair(image, passes);
    };
    const auto [composited, compositedCalls] = draw(false);
    const auto [direct, directCalls] = draw(true);
    ASSERT_EQ(direct.rgba.size(), composited.rgba.size());
    EXPECT_EQ(directCalls, compositedCalls) << "the backdrop's draw stands in for the composite's";
    int worst = 0;
    size_t over = 0;
    for (size_t i = 0; i < direct.rgba.size(); ++i) {
        const int d = std::abs(int(direct.rgba[i]) - int(composited.rgba[i]));
        worst = std::max(worst, d);
        over += d > 4;
    }
    EXPECT_LT(over, direct.rgba.size() / 1000) << "worst " << worst << " levels";
}

}  // namespace
}  // namespace Engine
