// socketfall in the browser: the page's canvas, its storage and its animation frames.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/game_session.h"
#include "engine/audio/audio_clip.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/web/browser_store.h"
#include "engine/platform/web/web_platform.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/scene_renderer.h"
#include "engine/ui/canvas_renderer.h"
#include "game/audio/audio_manager.h"
#include "game/autoplay/state_probe.h"
#include "game/core/main_manager.h"

namespace {

// Names of the saved items in the page's storage start with this.
constexpr const char* kStoragePrefix = "socketfall.";

// Everything the page keeps alive between animation frames.
struct WebGame {
    Socketfall::CommandLine cl;
    std::unique_ptr<Engine::Platform> platform;
    std::unique_ptr<Socketfall::GameSession> session;
    std::unique_ptr<Engine::Renderer> renderer;
    std::shared_ptr<Engine::Font> font;
    std::unique_ptr<Socketfall::StateProbe> probe;
    double last = 0.0;
    bool shown = false;
    bool musicArrived = false;
    // Real seconds spent in Step (game, physics, draw calls) over the last frames, for the probe.
    double stepSeconds = 0.0;
    int stepFrames = 0;
    double stepAverage = 0.0;

    void UpdateScreen() {
        const Engine::PixelSize size = platform->DrawableSize();
        Engine::Screen::SetSize(size.width, size.height);
        Engine::Screen::SetSafeAreaInsets(platform->SafeArea());
    }

    bool Start(std::string& error) {
        platform = Engine::CreatePlatform();
        Engine::WindowConfig window;
        if (!platform->Open(window, error)) return false;
        cl.dataDir = platform->DataDirectory();
        auto store = Engine::OpenBrowserStore(
            kStoragePrefix,
            [](const std::string& warning) { std::fprintf(stderr, "socketfall: %s\n", warning.c_str()); },
            // The desktop's full-disk notice, in the browser's words: the level plays on from memory.
            [] { Engine::ShowPageNotice("Progress can't be saved in this browser"); });
        // The music is fetched by the page after the first frame, so level 1 waits for no more than it needs.
        session = std::make_unique<Socketfall::GameSession>(cl, std::move(store), true);
        Engine::Application& app = session->App();
        UpdateScreen();

        renderer = std::make_unique<Engine::Renderer>();
        if (!renderer->Initialize(platform->GlLoader(), error)) return false;
        font = Socketfall::LoadGameFont(cl.dataDir);
        if (font) renderer->SetFont(font);
        auto& sceneRenderer = app.System<Engine::SceneRenderer>();
        sceneRenderer.SetRenderer(renderer.get());
        sceneRenderer.AddUiLayer(Engine::UI::DrawCanvas);

        session->Input().SetEventSource([this](Engine::Event& event) {
            if (!platform->PollEvent(event)) return false;
            if (event.type == Engine::EventType::WindowResized) UpdateScreen();
            return true;
        });
        // The browser may drop the GL context (and every shader, mesh, texture and the glyph
        // atlas with it): the renderer lets go of its dead objects and builds them all again
        // in the new context, and the level goes on where it stood.
        Engine::OnGraphicsContextLoss([this] { renderer->Shutdown(); }, [this] { RestoreGraphics(); });
        // Web Audio plays once the page is first touched.
        session->StartSound(true);
        session->Start();
        probe = std::make_unique<Socketfall::StateProbe>(app);
        Engine::PublishPageProbe([this] {
            std::string json = probe->Json();
            json.pop_back();
            return json + ",\"stepMs\":" + std::to_string(stepAverage * 1000.0) + "}";
        });
        last = Engine::RealTimeSeconds();
        return true;
    }

    void RestoreGraphics() {
        std::string error;
        if (!renderer->Initialize(platform->GlLoader(), error)) {
            std::fprintf(stderr, "socketfall: cannot draw again after the graphics were lost: %s\n",
                         error.c_str());
            Engine::ShowPageError(error);
            return;
        }
        if (font) renderer->SetFont(font);
    }

    // Decoded once the page has written it into the file system (socketfall_music_arrived).
    void AttachArrivedMusic() {
        musicArrived = false;
        try {
            auto clip = Engine::Audio::LoadClip(cl.dataDir + "sounds/music.ogg");
            if (auto* hub = Corvanta::Managers::MainManager::Find(); hub && hub->audioManager)
                hub->audioManager->AttachMusic(clip);
        } catch (const Engine::Audio::AudioError& e) {
            std::fprintf(stderr, "socketfall: no music: %s\n", e.what());
        }
    }

    void Frame() {
        const double now = Engine::RealTimeSeconds();
        if (musicArrived) AttachArrivedMusic();
        // Another tab plays now, or the phone is held sideways: no game time passes.
        if (Engine::PageHoldsStill()) {
            last = now;
            return;
        }
        // A hidden page stands still: no game time passes until it is seen again.
        if (!platform->Visible()) {
            last = now;
            return;
        }
        probe->Hook();
        session->App().Step(now - last);
        last = now;
        stepSeconds += Engine::RealTimeSeconds() - now;
        if (++stepFrames == 60) {
            stepAverage = stepSeconds / stepFrames;
            stepSeconds = 0.0;
            stepFrames = 0;
        }
        if (!shown) {
            shown = true;
            Engine::HideLoadingScreen();
        }
    }
};

WebGame& game() {
    static WebGame instance;
    return instance;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void socketfall_music_arrived() {
    game().musicArrived = true;
}

int main() {
    Engine::RealTimeSeconds();
    WebGame& game = ::game();
    std::string error;
    // The page is built without exception catching (smaller and faster): a
    // throw, such as a data error, aborts the runtime and the page shows it.
    if (!game.Start(error)) {
        std::fprintf(stderr, "socketfall: cannot start: %s\n", error.c_str());
        Engine::ShowPageError(error);
        return 1;
    }
    Engine::RunBrowserLoop([] { ::game().Frame(); });
    return 0;
}
