#include "app/desktop_loop.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "app/fullscreen.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/scene_renderer.h"
#include "engine/ui/canvas_renderer.h"
#include "game/autoplay/autoplay_player.h"

namespace Socketfall {

namespace {

// Between the palette's top and bottom colours, so the first real frame does not flash.
constexpr glm::vec4 kSplashColor{0.78f, 0.70f, 0.88f, 1.0f};

}  // namespace

bool ProbeDisplay(std::string& reason) {
    if (!Engine::DisplayAvailable()) {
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

std::string NoDisplayMessage(const CommandLine& cl) {
    // Without this SDL falls back to its offscreen driver: a game nobody can
    // see, running until it is killed. A screenshot's hidden window needs no screen.
    const bool window = !cl.headless && cl.screenshot.empty() && !cl.printSave && cl.setSave.empty();
    if (!window || Engine::DisplayAvailable()) return {};
    return "no display to open the game window on (DISPLAY and WAYLAND_DISPLAY are unset); --headless "
           "plays without one";
}

DesktopWindow::DesktopWindow() = default;

DesktopWindow::~DesktopWindow() {
    if (session_) {
        session_->Input().SetEventSource(nullptr);
        session_->App().System<Engine::SceneRenderer>().SetRenderer(nullptr);
    }
    if (renderer_) renderer_->Shutdown();
}

bool DesktopWindow::Open(GameSession& session, const CommandLine& cl, bool hidden, std::string& error) {
    session_ = &session;
    hidden_ = hidden;
    platform_ = Engine::CreatePlatform();
    Engine::WindowConfig window;
    window.hidden = hidden;
    // A hidden window needs no screen.
    window.offscreenWithoutDisplay = true;
    if (cl.windowSize) std::tie(window.width, window.height) = *cl.windowSize;
    window.iconFile = DataDirectory(cl) + "icons/socketfall.bmp";
    window.fullscreen = !hidden && OpensFullscreen(cl, session.App().Store());
    if (!platform_->Open(window, error)) return false;
    if (!platform_->HasGraphics()) {
        error = "the window has no GL context";
        return false;
    }
    const Engine::PixelSize size = platform_->DrawableSize();
    Engine::Screen::SetSize(size.width, size.height);

    if (!hidden &&
        Engine::Renderer::ClearScreen(platform_->GlLoader(), size.width, size.height, kSplashColor)) {
        // Compiling the first frame's shaders takes a while on some drivers
        // (Mesa's software renderer: over 100 ms); show the backdrop's colour
        // meanwhile instead of an empty window.
        platform_->SwapBuffers();
        firstPresented_ = Engine::RealTimeSeconds();
    }
    // A screenshot keeps the full look unless told otherwise, so the picture
    // is the same on every machine; a window fits the look to the renderer.
    const Engine::RenderQuality quality =
        hidden && cl.quality == Engine::RenderQuality::Auto ? Engine::RenderQuality::High : cl.quality;
    const Engine::RendererConfig config =
        Engine::RendererConfigFor(quality, Engine::Renderer::CurrentGlRenderer(platform_->GlLoader()));
    renderer_ = std::make_unique<Engine::Renderer>();
    if (!renderer_->Initialize(platform_->GlLoader(), error, config)) return false;
    if (auto font = LoadGameFont(DataDirectory(cl))) renderer_->SetFont(font);
    auto& sceneRenderer = session.App().System<Engine::SceneRenderer>();
    sceneRenderer.SetRenderer(renderer_.get());
    sceneRenderer.AddUiLayer(Engine::UI::DrawCanvas);
    // The splash stands in for the game until the level is in place: a frame
    // without it is not worth drawing (its shaders alone cost tens of
    // milliseconds on a software rasteriser).
    sceneRenderer.holdFramesWithoutMeshes = firstPresented_ > 0.0;

    Engine::Platform* raw = platform_.get();
    Engine::Application* app = &session.App();
    GameSession* owner = &session;
    session.Input().SetEventSource([raw, app, owner](Engine::Event& event) {
        if (!raw->PollEvent(event)) return false;
        // A replay is the pointer: the window's own pointer events are dropped.
        while (owner->Replaying() &&
               (event.type == Engine::EventType::PointerDown ||
                event.type == Engine::EventType::PointerMove || event.type == Engine::EventType::PointerUp))
            if (!raw->PollEvent(event)) return false;
        if (event.type == Engine::EventType::Quit) app->Quit();
        if (event.type == Engine::EventType::WindowResized)
            Engine::Screen::SetSize(event.resize.width, event.resize.height);
        return true;
    });
    // A screenshot run is silent unless its sound is asked for.
    session.StartSound(!hidden);
    session.Start();
    return true;
}

void DesktopWindow::Frame(double seconds) {
    auto& sceneRenderer = session_->App().System<Engine::SceneRenderer>();
    // A splash held this long gives way to whatever the game draws.
    if (++frames_ > kMaxSplashFrames) sceneRenderer.holdFramesWithoutMeshes = false;
    const double start = Engine::RealTimeSeconds();
    session_->App().Step(session_->BeforeFrame(seconds));
    session_->AfterFrame();
    if (!hidden_ && session_->Input().GetKeyDown(Engine::Key::F11) &&
        ToggleFullscreen(*platform_, session_->App().Store())) {
        // Not every driver reports the size it has just set; a window manager's later answer still arrives.
        const Engine::PixelSize size = platform_->DrawableSize();
        Engine::Screen::SetSize(size.width, size.height);
    }
    drewLastFrame_ = sceneRenderer.LastFrameDrawn();
    if (!drewLastFrame_) return;
    if (!hidden_) platform_->SwapBuffers();
    const double now = Engine::RealTimeSeconds();
    // A frame that misses its budget draws the next scene with fewer pixels; the UI stays sharp.
    if (!hidden_) {
        const int fps = session_->App().Time().targetFrameRate;
        dynamicResolution_.FrameTook(now - start, 1.0 / (fps > 0 ? fps : 60));
        renderer_->SetSceneScale(dynamicResolution_.Scale());
    }
    if (firstPresented_ == 0.0) firstPresented_ = now;
    // The first frame in which the level's meshes and the HUD's text were
    // drawn, not just the backdrop.
    const Engine::RenderStats& stats = renderer_->LastStats();
    if (firstFullFrame_ == 0.0 && stats.triangles > 0 && stats.textGlyphs > 0) firstFullFrame_ = now;
}

void DesktopWindow::Run(long frames) {
    Engine::Application& app = session_->App();
    double last = Engine::RealTimeSeconds();
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        const double now = Engine::RealTimeSeconds();
        Frame(now - last);
        last = now;
        if (app.IsQuitting()) break;
        const int fps = app.Time().targetFrameRate;
        // Sleep, don't spin: a phone's battery and a laptop's fan both notice.
        // A frame that was not drawn is not waited for.
        if (fps > 0 && drewLastFrame_) Engine::SleepSeconds(1.0 / fps - (Engine::RealTimeSeconds() - now));
    }
}

bool DesktopWindow::Fullscreen() const {
    return platform_ && platform_->Fullscreen();
}

Engine::Image DesktopWindow::Capture() {
    renderer_->Finish();
    return renderer_->ReadPixels();
}

namespace {

// Frames until the screenshot is due: the frame count, or --screenshot-at's
// event plus its delay (in seconds of fixed frames), or the bot's last level.
class ShotClock {
public:
    ShotClock(GameSession& session, const CommandLine& cl) : cl_(cl) {
        if (!cl.screenshotAt) return;
        const auto wanted = Corvanta::Managers::Events::EventTypeFromName(cl.screenshotAt->event);
        session.OnEvent([this, wanted](Corvanta::Managers::Events::EventTypes type) {
            if (type == wanted && seenAt_ < 0.0) seenAt_ = elapsed_;
        });
    }
    /// Advances by one frame; true when the picture should be taken after it.
    bool Due(long frame, const AutoplayPlayer* bot) {
        elapsed_ += cl_.frameTime;
        if (cl_.screenshotAt) return seenAt_ >= 0.0 && elapsed_ - seenAt_ >= cl_.screenshotAt->delay - 1e-9;
        if (cl_.frames) return frame + 1 >= *cl_.frames;
        return bot ? bot->Done() : frame + 1 >= 60;
    }

private:
    const CommandLine& cl_;
    double elapsed_ = 0.0;
    double seenAt_ = -1.0;
};

}  // namespace

int RunDesktop(GameSession& session, const CommandLine& cl) {
    const bool screenshot = !cl.screenshot.empty();
    DesktopWindow window;
    std::string error;
    if (!window.Open(session, cl, screenshot, error)) {
        std::fprintf(stderr, "socketfall: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<AutoplayPlayer> bot;
    if (cl.autoplay)
        bot = std::make_unique<AutoplayPlayer>(
            session.App(), session.Input(), *cl.autoplay,
            [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    if (bot) bot->SetBoosters(cl.boosters);
    if (!screenshot && !bot) {
        window.Run(cl.frames.value_or(-1));
        if (cl.reportStartup) {
            if (window.FirstFullFrameAt() > 0.0)
                std::printf(
                    "startup: first game frame drawn %.1f ms after the process started "
                    "(the backdrop colour at %.1f ms; decoding the sounds took %.1f ms)\n",
                    window.FirstFullFrameAt() * 1000.0, window.FirstPresentedAt() * 1000.0,
                    session.SoundDecodeSeconds() * 1000.0);
            else
                std::printf("startup: no game frame drawn in %ld frames (the backdrop colour at %.1f ms)\n",
                            cl.frames.value_or(-1), window.FirstPresentedAt() * 1000.0);
        }
        return 0;
    }
    // Fixed frames, so the picture (and the bot's play) is the same on every run.
    const long limit = cl.frames.value_or(AutoplayPlayer::FrameBudget(
        (bot ? *cl.autoplay * (AutoplayPlayer::kLevelTimeout + 10.0) : 0.0) + 300.0, cl.frameTime,
        session.App().Time().maximumDeltaTime));
    ShotClock clock(session, cl);
    bool due = false;
    for (long frame = 0; frame < limit && !session.App().IsQuitting(); ++frame) {
        if (bot) bot->BeforeFrame();
        window.Frame(cl.frameTime);
        if ((due = clock.Due(frame, bot.get()))) break;
        if (bot && bot->Done() && !screenshot) break;
    }
    if (bot) {
        bot->FlushLine();
        std::printf("%s\n", bot->Summary().c_str());
    }
    if (screenshot) {
        if (cl.screenshotAt && !due) {
            std::fprintf(stderr, "socketfall: --screenshot-at %s: the event did not come within %ld frames\n",
                         cl.screenshotAt->event.c_str(), limit);
            return 1;
        }
        const Engine::Image image = window.Capture();
        if (!Engine::WritePng(cl.screenshot, image.width, image.height, image.rgba, error)) {
            std::fprintf(stderr, "socketfall: %s\n", error.c_str());
            return 1;
        }
    }
    if (bot && !screenshot) return bot->Won() == *cl.autoplay ? 0 : 1;
    // A screenshot may be due before the bot is done; a level it lost on the way still fails the run.
    if (bot && bot->Played() > bot->Won()) return 1;
    return 0;
}

}  // namespace Socketfall
