#include "app/desktop_loop.h"

#include <cstdio>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/font.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/canvas_renderer.h"
#include "engine/scene/scene_renderer.h"

namespace Socketfall {

namespace {

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"); }

// A screenshot needs no screen: SDL's offscreen driver gives a real GLES
// context on Mesa with no X server.
void UseOffscreenDriverIfNoDisplay() {
    if (!HaveDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

}  // namespace

bool ProbeDisplay(std::string& reason) {
    if (!HaveDisplay()) {
        reason = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return false;
    }
    auto platform = Engine::CreatePlatform();
    Engine::WindowConfig window;
    window.hidden = true;
    if (!platform->Open(window, reason)) return false;
    const bool ok = platform->HasGraphics();
    if (!ok) reason = "the window has no GL context";
    platform->Close();
    return ok;
}

int RunDesktop(GameSession& session, const CommandLine& cl) {
    const bool screenshot = !cl.screenshot.empty();
    if (screenshot) UseOffscreenDriverIfNoDisplay();

    auto platform = Engine::CreatePlatform();
    Engine::WindowConfig window;
    window.hidden = screenshot;
    std::string error;
    if (!platform->Open(window, error) || !platform->HasGraphics()) {
        std::fprintf(stderr, "socketfall: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    Engine::Application& app = session.App();
    const Engine::PixelSize size = platform->DrawableSize();
    Engine::Screen::SetSize(size.width, size.height);

    Engine::Renderer renderer;
    if (!renderer.Initialize(platform->GlLoader(), error)) {
        std::fprintf(stderr, "socketfall: cannot start the renderer: %s\n", error.c_str());
        return 1;
    }
    const std::string fontPath = DataDirectory(cl) + "fonts/Comfortaa-Bold.ttf";
    if (auto font = Engine::Font::Load(fontPath, error))
        renderer.SetFont(font);
    else
        std::fprintf(stderr, "socketfall: text will not show: %s\n", error.c_str());
    Engine::SceneRenderer::Install(&renderer).AddUiLayer(Engine::UI::DrawCanvas);

    Engine::Platform* raw = platform.get();
    session.Input().SetEventSource([raw, &app](Engine::Event& event) {
        if (!raw->PollEvent(event)) return false;
        if (event.type == Engine::EventType::Quit) app.Quit();
        if (event.type == Engine::EventType::WindowResized) Engine::Screen::SetSize(event.resize.width, event.resize.height);
        return true;
    });
    session.Start();

    const long frames = cl.frames.value_or(screenshot ? 60 : -1);
    double last = Engine::RealTimeSeconds();
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        const double now = Engine::RealTimeSeconds();
        // A screenshot steps fixed frames so the picture is the same every run.
        app.Step(screenshot ? cl.frameTime : now - last);
        last = now;
        if (app.IsQuitting()) break;
        if (!screenshot) {
            raw->SwapBuffers();
            const int fps = app.GetTime().targetFrameRate;
            if (fps > 0) Engine::SleepSeconds(1.0 / fps - (Engine::RealTimeSeconds() - now));
        }
    }
    if (screenshot) {
        renderer.Finish();
        const Engine::Image image = renderer.ReadPixels();
        if (!Engine::WritePng(cl.screenshot, image.width, image.height, image.rgba, error)) {
            std::fprintf(stderr, "socketfall: %s\n", error.c_str());
            return 1;
        }
    }
    session.Input().SetEventSource(nullptr);
    renderer.Shutdown();
    return 0;
}

}  // namespace Socketfall
