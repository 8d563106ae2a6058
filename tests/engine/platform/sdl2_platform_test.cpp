#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <SDL.h>

#include "engine/platform/sdl2/sdl2_gamepad.h"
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

TEST(Sdl2Gamepad, MapsButtonsTheLeftStickAndItsTravel) {
    EXPECT_EQ(Sdl2Gamepad::ButtonFromSdl(SDL_CONTROLLER_BUTTON_A), GamepadButton::A);
    EXPECT_EQ(Sdl2Gamepad::ButtonFromSdl(SDL_CONTROLLER_BUTTON_B), GamepadButton::B);
    EXPECT_EQ(Sdl2Gamepad::ButtonFromSdl(SDL_CONTROLLER_BUTTON_START), GamepadButton::Start);
    EXPECT_EQ(Sdl2Gamepad::ButtonFromSdl(SDL_CONTROLLER_BUTTON_DPAD_LEFT), GamepadButton::DpadLeft);
    EXPECT_EQ(Sdl2Gamepad::ButtonFromSdl(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), GamepadButton::Unknown);
    EXPECT_EQ(Sdl2Gamepad::AxisFromSdl(SDL_CONTROLLER_AXIS_LEFTY), GamepadAxis::LeftY);
    EXPECT_EQ(Sdl2Gamepad::AxisFromSdl(SDL_CONTROLLER_AXIS_RIGHTX), GamepadAxis::Unknown);
    EXPECT_EQ(Sdl2Gamepad::AxisValue(32767), 1.0f);
    EXPECT_EQ(Sdl2Gamepad::AxisValue(-32768), -1.0f);
    EXPECT_EQ(Sdl2Gamepad::AxisValue(0), 0.0f);
}

// A pad plugged in while the window is open: SDL's virtual controller, pressed
// and pushed, arrives through the platform as the game's pad events.
TEST(Sdl2Platform, AGameControllerPluggedInArrivesAsPadEvents) {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static Platform* platform = CreateSdl2Platform().release();
    WindowConfig config;
    config.hidden = true;
    std::string error;
    if (!platform->Open(config, error)) GTEST_SKIP() << "no window here: " << error;
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // SDL drops a pad's input while no window has the focus, as a hidden test window never does.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(index, 0) << SDL_GetError();
    Event e;
    while (platform->PollEvent(e)) {
    }
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    std::vector<Event> heard;
    for (int i = 0; i < 20 && heard.size() < 2; ++i) {
        SDL_JoystickUpdate();
        while (platform->PollEvent(e))
            if (e.type == EventType::GamepadButtonDown || e.type == EventType::GamepadAxisMotion)
                heard.push_back(e);
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    ASSERT_EQ(heard.size(), 2u) << "the controller was not opened by the platform";
    const auto button = std::find_if(heard.begin(), heard.end(),
                                     [](const Event& h) { return h.type == EventType::GamepadButtonDown; });
    const auto axis = std::find_if(heard.begin(), heard.end(),
                                   [](const Event& h) { return h.type == EventType::GamepadAxisMotion; });
    ASSERT_NE(button, heard.end());
    ASSERT_NE(axis, heard.end());
    EXPECT_EQ(button->gamepad.button, GamepadButton::A);
    EXPECT_EQ(axis->gamepad.axis, GamepadAxis::LeftX);
    EXPECT_EQ(axis->gamepad.value, -1.0f);
}

// SDL's disk driver writes what the device plays to a file, as fast as it is
// asked for: the output contract end to end, without a sound card.
TEST(Sdl2Audio, TheDevicePullsStereoFloatFramesFromTheRenderCallbackUntilItIsDestroyed) {
    const std::string file = ::testing::TempDir() + "/sdl_disk_audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    struct Feed {
        std::atomic<long> frames{0};
    } feed;
    auto render = [](void* user, float* out, int frames) {
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = 0.25f;
            out[2 * i + 1] = -0.5f;
        }
        static_cast<Feed*>(user)->frames += frames;
    };
    std::string error;
    auto output = OpenSdl2AudioOutput(AudioOutputConfig{}, render, &feed, error);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(output, nullptr) << error;
    EXPECT_EQ(output->DriverName(), "disk");
    EXPECT_EQ(output->SampleRate(), 48000);
    for (int i = 0; i < 2000 && feed.frames < 48000; ++i) SleepSeconds(0.001);
    output.reset();
    const long pulled = feed.frames;
    SleepSeconds(0.02);
    EXPECT_EQ(feed.frames, pulled) << "no callback after the output is gone";
    ASSERT_GE(pulled, 48000);

    std::ifstream in(file, std::ios::binary);
    std::vector<float> written(2 * 1024);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(written.data()), written.size() * sizeof(float)));
    for (size_t i = 0; i < written.size(); i += 2) {
        ASSERT_EQ(written[i], 0.25f) << i;
        ASSERT_EQ(written[i + 1], -0.5f) << i;
    }
}

}  // namespace
}  // namespace Engine
