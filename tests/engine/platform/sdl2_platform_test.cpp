#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/sdl2/sdl2_input.h"
#include "engine/platform/sdl2/sdl2_platform.h"

namespace Engine {
namespace {

TEST(Sdl2Input, MapsKeys) {
    // SDL keycodes of printable keys are their lower-case ASCII codes.
    EXPECT_EQ(Sdl2Input::KeyFromKeycode('m'), Key::M);
    EXPECT_EQ(Sdl2Input::KeyFromKeycode('w'), Key::W);
    EXPECT_EQ(Sdl2Input::KeyFromKeycode('a'), Key::A);
    EXPECT_EQ(Sdl2Input::KeyFromKeycode('z'), Key::Z);
    EXPECT_EQ(Sdl2Input::KeyFromKeycode('7'), Key::Num7);
    EXPECT_EQ(Sdl2Input::KeyFromKeycode(' '), Key::Space);
    EXPECT_EQ(Sdl2Input::KeyFromKeycode(27), Key::Escape);
    EXPECT_EQ(Sdl2Input::KeyFromKeycode('`'), Key::Unknown);
}

TEST(Sdl2Input, PointerOriginIsLowerLeftInDrawablePixels) {
    float x = 0, y = 0;
    Sdl2Input::WindowToPointer(10.0f, 0.0f, {540, 960}, {540, 960}, x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 960.0f) << "the top row of the window is the highest y";
    // HiDPI: the drawable has twice the window's pixels.
    Sdl2Input::WindowToPointer(100.0f, 900.0f, {540, 960}, {1080, 1920}, x, y);
    EXPECT_EQ(x, 200.0f);
    EXPECT_EQ(y, 120.0f);
    // Fingers arrive normalised with a top-left origin.
    Sdl2Input::FingerToPointer(0.25f, 0.75f, {540, 960}, x, y);
    EXPECT_EQ(x, 135.0f);
    EXPECT_EQ(y, 240.0f);
}

TEST(Sdl2Input, FingerIdsAreSmallStableAndReused) {
    Sdl2Input::FingerIds ids;
    const int a = ids.Press(123456789012LL), b = ids.Press(-5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(ids.Find(-5), 2);
    EXPECT_EQ(ids.Press(-5), 2) << "a repeated down keeps its id";
    EXPECT_EQ(ids.Release(123456789012LL), 1);
    EXPECT_EQ(ids.Find(123456789012LL), 0);
    EXPECT_EQ(ids.Press(77), 1) << "freed ids are reused";
    EXPECT_EQ(ids.Release(999), 0);
    for (int i = 0; i < 20; ++i) ids.Press(1000 + i);
    EXPECT_EQ(ids.Press(5000), 0) << "beyond the tracked fingers";
}

TEST(Sdl2Platform, OpensAGles3ContextOffscreen) {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Kept open until exit: closing unloads Mesa's drivers, and the leak check
    // at exit could then no longer tell their allocations from ours.
    static Platform* platform = CreateSdl2Platform().release();
    WindowConfig config;
    config.hidden = true;
    std::string error;
    if (!platform->Open(config, error)) GTEST_SKIP() << "no window or GL context here: " << error;
    EXPECT_TRUE(platform->HasGraphics());
    ASSERT_NE(platform->GlLoader(), nullptr);
    EXPECT_NE(platform->GlLoader()("glClear"), nullptr);
    EXPECT_EQ(platform->DrawableSize().width, 540);
    EXPECT_EQ(platform->DrawableSize().height, 960);
    EXPECT_NE(platform->DataDirectory().find("data/"), std::string::npos);
    Event e;
    while (platform->PollEvent(e)) {
        EXPECT_NE(e.type, EventType::Quit);
    }
}

}  // namespace
}  // namespace Engine
