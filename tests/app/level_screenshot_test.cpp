// The game rendered as a player sees it: a real window (hidden), real frames,
// then checks on the picture a person would make.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "app/desktop_loop.h"
#include "app/game_session.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/storage/memory_store.h"
#include "game/gameplay/color_controller.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/stage_controller.h"
#include "game/levels/level_layout.h"
#include "game/scenes/game_config.h"

namespace {

using Socketfall::CommandLine;

struct Shot {
    Engine::Image image;
    std::string skipped;
};

float Luminance(glm::vec4 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}
float Saturation(glm::vec4 c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

class LevelScreenshot : public ::testing::Test {
protected:
    // One window for the whole suite, never closed: the GL driver's own
    // allocations are then still reachable when the leak check runs.
    static void SetUpTestSuite() {
        cl = new CommandLine();
        cl->memoryStore = true;
        cl->seed = 1;
        cl->dataDir = SOCKETFALL_BUILD_DATA;
        auto store = std::make_unique<Engine::MemoryStore>();
        store->SetInt("Level", 2);  // level 3: two stages, four plugs
        session = new Socketfall::GameSession(*cl, std::move(store));
        window = new Socketfall::DesktopWindow();
        if (!window->Open(*session, *cl, true, skipReason)) return;
        for (int frame = 0; frame < 90; ++frame) window->Frame(1.0 / 60.0);
        image = new Engine::Image(window->Capture());
    }
    void SetUp() override {
        if (!image) GTEST_SKIP() << "no GL window could be opened here: " << skipReason;
    }
    static glm::vec4 Pixel(glm::vec2 p) { return image->PixelFromBottom(int(p.x), int(p.y)); }
    static glm::vec2 OnScreen(glm::vec3 world) {
        return glm::vec2(Engine::CameraComponent::Main()->WorldToScreenPoint(world));
    }

    static inline CommandLine* cl = nullptr;
    static inline Socketfall::GameSession* session = nullptr;
    static inline Socketfall::DesktopWindow* window = nullptr;
    static inline Engine::Image* image = nullptr;
    static inline std::string skipReason;
};

// A shown window keeps its splash over frames with nothing but the backdrop
// on them, and the first frame it draws has the level and the HUD's text.
TEST(WindowStart, TheFirstFrameDrawnAfterTheSplashShowsTheLevelAndTheHud) {
    CommandLine cl;
    cl.memoryStore = true;
    cl.seed = 1;
    cl.dataDir = SOCKETFALL_BUILD_DATA;
    // Never closed and kept reachable, like the suite's other window: the
    // driver's allocations are still reachable when the leak check runs.
    static Socketfall::GameSession* session = nullptr;
    static Socketfall::DesktopWindow* window = nullptr;
    session = new Socketfall::GameSession(cl, std::make_unique<Engine::MemoryStore>());
    window = new Socketfall::DesktopWindow();
    std::string reason;
    if (!window->Open(*session, cl, false, reason))
        GTEST_SKIP() << "no GL window could be opened here: " << reason;
    ASSERT_GT(window->FirstPresentedAt(), 0.0) << "the splash";
    window->Frame(1.0 / 60.0);
    EXPECT_FALSE(window->DrewLastFrame()) << "the level loads a frame after the manager scene";
    long frame = 1;
    while (!window->DrewLastFrame() && frame < Socketfall::DesktopWindow::kMaxSplashFrames) {
        window->Frame(1.0 / 60.0);
        ++frame;
    }
    ASSERT_TRUE(window->DrewLastFrame()) << "still the splash after " << frame << " frames";
    EXPECT_GT(window->FirstFullFrameAt(), window->FirstPresentedAt()) << "drawn at frame " << frame;
    EXPECT_FALSE(session->App().Scenes().FindObjectsOfType<StageController>().empty());
}

TEST_F(LevelScreenshot, TheBackgroundShowsTheGradientTheColourControllerWrites) {
    auto controllers = session->App().Scenes().FindObjectsOfType<ColorController>();
    ASSERT_EQ(controllers.size(), 1u);
    const ColorController& colors = *controllers.front();
    // Away from the edges, where the vignette is weak, and from the HUD and the stack.
    const glm::vec4 top = Pixel({image->width * 0.12f, image->height * 0.80f});
    const glm::vec4 bottom = Pixel({image->width * 0.12f, image->height * 0.20f});
    const glm::vec4 wantTop = glm::mix(colors.bgBottomColor, colors.bgTopColor, 0.80f);
    const glm::vec4 wantBottom = glm::mix(colors.bgBottomColor, colors.bgTopColor, 0.20f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(top[c], wantTop[c], 0.12f) << "channel " << c;
        EXPECT_NEAR(bottom[c], wantBottom[c], 0.12f) << "channel " << c;
    }
    EXPECT_GT(glm::length(glm::vec3(top - bottom)), 0.05f) << "a gradient, not a flat colour";
}

TEST_F(LevelScreenshot, TheFrontStageIsBrighterThanTheStageBehindIt) {
    auto stages = session->App().Scenes().FindObjectsOfType<StageController>();
    ASSERT_EQ(stages.size(), 2u);
    std::sort(stages.begin(), stages.end(), [](auto* a, auto* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    auto config = Socketfall::GameConfig::Load(cl->dataDir);
    const float halfHeight = config.levels[2]->stages[0].size.y * 0.5f;
    // A strip just below each stage's top rim, clear of the holes.
    auto topStrip = [&](StageController* stage) {
        const glm::vec3 local(0.0f, halfHeight - 0.25f, -LevelLayout::kStageThickness * 0.5f);
        return OnScreen(stage->GetTransform().TransformPoint(local));
    };
    const glm::vec2 front = topStrip(stages[0]);
    const glm::vec2 behind = topStrip(stages[1]);
    ASSERT_GT(behind.y, front.y + 10.0f) << "the stage behind shows above the front one";
    EXPECT_GT(Luminance(Pixel(front)), Luminance(Pixel(behind)) + 0.03f);

    // Highlighted, it still shows the colour it was authored in, not a wash towards white.
    const glm::vec4 authored = config.levels[2]->stages[0].color;
    const glm::vec4 shown = Pixel(front);
    std::printf("front stage authored %.0f,%.0f,%.0f shown %.0f,%.0f,%.0f\n", authored.r * 255.0,
                authored.g * 255.0, authored.b * 255.0, shown.r * 255.0, shown.g * 255.0, shown.b * 255.0);
    EXPECT_GT(Saturation(shown), 0.7f * Saturation(authored))
        << "shown " << shown.r << "," << shown.g << "," << shown.b;
    EXPECT_LT(std::min({shown.r, shown.g, shown.b}), 0.85f) << "near white";
    auto order = [](glm::vec4 c) { return std::array{c.r >= c.g, c.g >= c.b, c.r >= c.b}; };
    EXPECT_EQ(order(shown), order(authored)) << "the hue turned";
}

TEST_F(LevelScreenshot, EverySocketOfTheFrontStageHasARimThatStandsOutFromTheFace) {
    auto stages = session->App().Scenes().FindObjectsOfType<StageController>();
    std::sort(stages.begin(), stages.end(), [](auto* a, auto* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    StageController& front = *stages.front();
    const float face = -LevelLayout::kStageThickness * 0.5f;
    const glm::vec4 body = Pixel(OnScreen(front.GetTransform().TransformPoint({0.0f, 0.0f, face})));
    ASSERT_FALSE(front._detectionPoints.empty());
    for (const auto& handle : front._detectionPoints) {
        const DetectionPoint& socket = *handle.Get();
        // Just outside the hole's bottom edge, on the ring around it.
        const glm::vec3 local(0.0f, -LevelLayout::kHoleSize * 0.5f - 0.045f, face - 0.03f);
        const glm::vec4 rim = Pixel(OnScreen(socket.GetTransform().TransformPoint(local)));
        EXPECT_LT(Luminance(rim), Luminance(body) - 0.15f)
            << ShapeTypeName(socket._requiredType) << " rim " << rim.r << "," << rim.g << "," << rim.b;
    }
}

TEST_F(LevelScreenshot, EveryPlugShowsItsColourWhereItLies) {
    int plugs = 0;
    auto& scenes = session->App().Scenes();
    std::vector<Engine::GameObject*> pins;
    std::function<void(Engine::GameObject&)> walk = [&](Engine::GameObject& o) {
        if (o.CompareTag("Pin") && o.ActiveInHierarchy()) pins.push_back(&o);
        for (size_t i = 0; i < o.ChildCount(); ++i) walk(o.Child(i));
    };
    for (size_t s = 0; s < scenes.SceneCount(); ++s)
        for (size_t i = 0; i < scenes.SceneAt(s).RootCount(); ++i) walk(scenes.SceneAt(s).Root(i));
    for (Engine::GameObject* pin : pins) {
        const glm::vec4 colour = Pixel(OnScreen(pin->GetTransform().Position()));
        EXPECT_GT(Saturation(colour), 0.3f) << pin->Name() << " is not visible as a coloured plug";
        ++plugs;
    }
    EXPECT_EQ(plugs, 4);
}

}  // namespace
