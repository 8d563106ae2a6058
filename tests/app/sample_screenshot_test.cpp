// Each sample scene rendered in a real (hidden) window and played with
// injected pointer and key events; the checks are what a person would look for.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/desktop_loop.h"
#include "app/game_session.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/scene/camera_component.h"
#include "engine/storage/memory_store.h"
#include "engine/ui/canvas_renderer.h"
#include "game/input/chase_cam.h"
#include "game/input/joystick.h"
#include "game/util/hx_debugger_canvas.h"
#include "game/util/hx_debugger_progress.h"

namespace {

using Socketfall::CommandLine;

float Luminance(glm::vec4 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

class SampleScreenshot : public ::testing::Test {
protected:
    // Opened once per process and never closed: the GL driver's own allocations
    // then stay reachable when the leak check runs (ctest runs each case in its own process).
    bool Open(const std::string& sample) {
        cl = new CommandLine();
        cl->sample = sample;
        cl->seed = 1;
        cl->dataDir = SOCKETFALL_BUILD_DATA;
        session = new Socketfall::GameSession(*cl, std::make_unique<Engine::MemoryStore>());
        window = new Socketfall::DesktopWindow();
        std::string reason;
        if (!window->Open(*session, *cl, true, reason)) {
            skipReason = reason;
            return false;
        }
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) window->Frame(1.0 / 60.0);
    }
    void Pointer(Engine::EventType type, glm::vec2 p) {
        Engine::Event event;
        event.type = type;
        event.pointer.x = p.x;
        event.pointer.y = p.y;
        event.pointer.pressed = type != Engine::EventType::PointerUp;
        session->Input().Push(event);
        Frames(1);
    }
    void Key(Engine::Key key) {
        Engine::Event event;
        event.type = Engine::EventType::KeyDown;
        event.key.key = key;
        session->Input().Push(event);
        Frames(1);
        event.type = Engine::EventType::KeyUp;
        session->Input().Push(event);
        Frames(1);
    }
    Engine::Image Shot(const std::string& file) {
        Engine::Image image = window->Capture();
        std::string error;
        Engine::WritePng(file, image.width, image.height, image.rgba, error);
        return image;
    }
    Engine::GameObject* Find(const std::string& name) {
        auto& scenes = session->App().Scenes();
        for (size_t s = 0; s < scenes.SceneCount(); ++s)
            for (size_t i = 0; i < scenes.SceneAt(s).RootCount(); ++i)
                if (scenes.SceneAt(s).Root(i).Name() == name) return &scenes.SceneAt(s).Root(i);
        return nullptr;
    }
    static glm::vec2 OnScreen(glm::vec3 world) {
        return glm::vec2(Engine::CameraComponent::Main()->WorldToScreenPoint(world));
    }
    static bool InView(const Engine::Image& image, glm::vec2 p) {
        return p.x > 0 && p.y > 0 && p.x < image.width && p.y < image.height;
    }
    static glm::vec4 Pixel(const Engine::Image& image, glm::vec2 p) {
        return image.PixelFromBottom(int(p.x), int(p.y));
    }
    /// The brightest pixel in a box around `centre`.
    static float Brightest(const Engine::Image& image, glm::vec2 centre, glm::vec2 half) {
        float best = 0.0f;
        for (int y = int(centre.y - half.y); y <= int(centre.y + half.y); ++y)
            for (int x = int(centre.x - half.x); x <= int(centre.x + half.x); ++x)
                best = std::max(best, Luminance(image.PixelFromBottom(x, y)));
        return best;
    }

    static inline Socketfall::GameSession* session = nullptr;
    static inline Socketfall::DesktopWindow* window = nullptr;
    static inline CommandLine* cl = nullptr;
    std::string skipReason;
};

#define OPEN_OR_SKIP(name) \
    if (!Open(name)) GTEST_SKIP() << "no GL window could be opened here: " << skipReason

TEST_F(SampleScreenshot, RunnerShowsTheJoystickWhereTheFingerIsAndTheCharacterInView) {
    OPEN_OR_SKIP("runner");
    Frames(30);
    const glm::vec2 press(390.0f, 260.0f);
    const Engine::Image before = Shot("sample-runner-before.png");
    Pointer(Engine::EventType::PointerDown, press);
    for (int i = 1; i <= 8; ++i)
        Pointer(Engine::EventType::PointerMove, press + glm::vec2(5.0f * i, 5.0f * i));
    Frames(40);
    const Engine::Image image = Shot("sample-runner.png");

    // The knob sits where the finger is (40, 40 from the press), the ring around the press point.
    const glm::vec4 knob = Pixel(image, press + glm::vec2(40.0f));
    EXPECT_LT(glm::distance(glm::vec3(knob), glm::vec3(0.486f, 0.420f, 0.769f)), 0.12f)
        << "the purple knob under the finger";
    const glm::vec2 onRing = press + glm::vec2(-70.0f, 0.0f);
    EXPECT_LT(Luminance(Pixel(image, onRing)), Luminance(Pixel(before, onRing)) - 0.15f)
        << "the translucent ring darkens the ground around the press point";
    const glm::vec2 far = press + glm::vec2(-140.0f, 0.0f);
    EXPECT_NEAR(Luminance(Pixel(image, far)), Luminance(Pixel(before, far)), 0.1f) << "outside the ring";

    Engine::GameObject* character = Find("Character");
    ASSERT_NE(character, nullptr);
    EXPECT_GT(character->GetTransform().Position().x, 0.5f) << "walked right and forward";
    const glm::vec2 at = OnScreen(character->GetTransform().Position());
    ASSERT_TRUE(InView(image, at)) << at.x << ", " << at.y;
    const glm::vec4 body = Pixel(image, at);
    EXPECT_GT(body.r - body.b, 0.3f) << "the orange capsule is drawn where the character is";

    // S shakes the chase camera for half a second, then it settles behind the character again.
    auto* cam = Engine::CameraComponent::Main()->GetComponent<Corvanta::Utility::ChaseCam>();
    ASSERT_NE(cam, nullptr);
    Key(Engine::Key::S);
    EXPECT_GT(cam->shakeDuration, 0.4f);
    Frames(40);
    EXPECT_LE(cam->shakeDuration, 0.0f);
}

TEST_F(SampleScreenshot, SwerveMovesTheBlockWithTheFingerAndKeepsItOnTheTrack) {
    OPEN_OR_SKIP("swerve");
    Frames(10);
    Pointer(Engine::EventType::PointerDown, {100.0f, 300.0f});
    for (int i = 1; i <= 10; ++i) Pointer(Engine::EventType::PointerMove, {100.0f + 20.0f * i, 300.0f});
    Pointer(Engine::EventType::PointerUp, {300.0f, 300.0f});
    Frames(5);
    const Engine::Image image = Shot("sample-swerve.png");
    Engine::GameObject* block = Find("Swerver");
    ASSERT_NE(block, nullptr);
    // 200 of 540 pixels with sensitivity 2, 3 metres per unit of axis.
    EXPECT_NEAR(block->GetTransform().Position().x, 200.0f / 540.0f * 2.0f * 3.0f, 1e-3f);
    const glm::vec2 at = OnScreen(block->GetTransform().Position());
    ASSERT_TRUE(InView(image, at));
    const glm::vec4 c = Pixel(image, at);
    EXPECT_GT(c.r - c.b, 0.3f) << "the orange block is where it should be";
    EXPECT_GT(at.x, image.width * 0.5f + 40.0f) << "right of the track's middle";
}

TEST_F(SampleScreenshot, StackKeepsTheMovingStackInTheMiddleOfTheView) {
    OPEN_OR_SKIP("stack");
    Frames(150);
    const Engine::Image image = Shot("sample-stack.png");
    Engine::GameObject* leader = Find("Leader");
    Engine::GameObject* top = Find("Stacked3");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(top, nullptr);
    const glm::vec3 lp = leader->GetTransform().Position(), tp = top->GetTransform().Position();
    EXPECT_NEAR(tp.x, lp.x, 1e-4f) << "stacked straight above the leader";
    EXPECT_NEAR(tp.z, lp.z, 1e-4f);
    EXPECT_NEAR(tp.y - lp.y, 4 * 0.6f, 1e-3f);
    for (glm::vec3 p : {lp, tp}) {
        const glm::vec2 at = OnScreen(p);
        EXPECT_TRUE(InView(image, at));
        EXPECT_NEAR(at.x, image.width * 0.5f, image.width * 0.25f) << "the camera keeps it near the middle";
    }
    const glm::vec4 yellow = Pixel(image, OnScreen(tp));
    EXPECT_GT(yellow.r, 0.6f);
    EXPECT_GT(yellow.g, 0.45f);
    EXPECT_LT(yellow.b, yellow.g - 0.15f) << "the top box's yellow";
}

TEST_F(SampleScreenshot, DebugShowsALabelAtEveryAnchorAFillingBarAndACheckBoxThatHidesTheCube) {
    OPEN_OR_SKIP("debug");
    Frames(150);  // 2.5 s: the 5-second bar is half full
    const Engine::Image image = Shot("sample-debug.png");
    auto* overlay = Find("HXDebuggerCanvas")->GetComponent<Corvanta::Utility::HXDebuggerCanvas>();
    ASSERT_NE(overlay, nullptr);
    for (const char* name : {"TopLeft", "TopMid", "TopRight", "MidLeft", "Middle", "MidRight", "BottomLeft",
                             "BottomMid", "BottomRight"}) {
        Engine::UI::Text* label = overlay->FindText(name);
        ASSERT_NE(label, nullptr) << name;
        const Engine::UI::ScreenRect r = Engine::UI::RectOf(label->GetGameObject());
        ASSERT_TRUE(InView(image, r.lowerLeft) && InView(image, r.lowerLeft + r.size)) << name;
        EXPECT_GT(Brightest(image, r.lowerLeft + r.size * 0.5f, r.size * 0.4f), 0.85f)
            << "white text of " << name;
    }
    auto* bar = overlay->FindProgress("Filling");
    ASSERT_NE(bar, nullptr);
    const Engine::UI::ScreenRect r = Engine::UI::RectOf(bar->GetGameObject());
    const glm::vec2 mid(0.0f, r.size.y * 0.5f);
    const glm::vec4 filled = Pixel(image, r.lowerLeft + mid + glm::vec2(r.size.x * 0.25f, 0.0f));
    const glm::vec4 empty = Pixel(image, r.lowerLeft + mid + glm::vec2(r.size.x * 0.75f, 0.0f));
    EXPECT_GT(filled.b - filled.r, 0.4f) << "the filled half is blue";
    EXPECT_LT(empty.b - empty.r, 0.3f) << "the rest is not";

    Engine::GameObject* cube = Find("Cube");
    const glm::vec2 at = OnScreen(cube->GetTransform().Position());
    const glm::vec4 shown = Pixel(image, at);
    EXPECT_GT(shown.r - shown.b, 0.3f) << "the orange cube is shown";
    auto* toggle = overlay->FindToggle("ShowCube");
    ASSERT_NE(toggle, nullptr);
    const Engine::UI::ScreenRect box = Engine::UI::RectOf(toggle->GetGameObject());
    Pointer(Engine::EventType::PointerDown, box.lowerLeft + glm::vec2(box.size.y * 0.5f));
    Pointer(Engine::EventType::PointerUp, box.lowerLeft + glm::vec2(box.size.y * 0.5f));
    Frames(2);
    const Engine::Image hidden = Shot("sample-debug-hidden.png");
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_LT(Pixel(hidden, at).r - Pixel(hidden, at).b, 0.1f) << "a click on the check box hides the cube";
    Key(Engine::Key::T);
    EXPECT_TRUE(toggle->IsOn());
    Frames(2);
    const glm::vec4 back = Pixel(window->Capture(), at);
    EXPECT_GT(back.r - back.b, 0.3f) << "T shows it again";
}

}  // namespace
