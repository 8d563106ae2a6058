#include "app/game_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/render/font.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/screen_ray.h"
#include "engine/services/haptics.h"
#include "engine/systems/engine_systems.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/icon_font.h"
#include "game/core/event_manager.h"
#include "game/levels/save_repair.h"
#include "game/samples/sample_registry.h"
#include "game/scenes/game_scenes.h"

namespace Socketfall {

namespace Events = Corvanta::Managers::Events;

std::string DataDirectory(const CommandLine& cl) {
    if (!cl.dataDir.empty()) return cl.dataDir;
    // A build keeps the data beside the executable; an installed game in
    // PREFIX/share/socketfall beside PREFIX/bin.
    const std::string exe = Engine::ExecutableDirectory();
    std::error_code ec;
    if (std::filesystem::is_directory(exe + "data", ec)) return exe + "data/";
    const std::filesystem::path installed =
        std::filesystem::path(exe).parent_path().parent_path() / "share/socketfall/";
    if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal().string();
    return exe + "data/";
}

namespace {
// Where the game's font files are: its data folder, or for an installed game
// that leaves them to the system, the folders of Debian's font packages.
std::string FontFile(const std::string& dataDir, const std::string& name, const char* systemFolder) {
    std::string own = dataDir + "fonts/" + name;
    std::error_code ec;
    if (std::filesystem::exists(own, ec)) return own;
    const std::string system = std::string(systemFolder) + name;
    return std::filesystem::exists(system, ec) ? system : own;
}
}  // namespace

std::shared_ptr<Engine::Font> LoadGameFont(const std::string& dataDir) {
    std::string error;
    auto font = Engine::Font::Load(
        FontFile(dataDir, "Comfortaa-Bold.ttf", "/usr/share/fonts/truetype/comfortaa/"), error);
    if (!font) {
        std::fprintf(stderr, "socketfall: text will not show: %s\n", error.c_str());
        return nullptr;
    }
    // Rasterising a glyph's distance field takes milliseconds: the build
    // bakes the game's characters for these two faces, and only other
    // characters are rasterised when first drawn.
    if (!font->AddFallback(
            FontFile(dataDir, Engine::UI::Icons::kFontFile, "/usr/share/fonts/truetype/font-awesome/"),
            error))
        std::fprintf(stderr, "socketfall: icons will not show: %s\n", error.c_str());
    else if (!font->LoadBakedGlyphs(dataDir + "fonts/glyphs.sdf", error))
        std::fprintf(stderr, "socketfall: text will be slower to appear: %s\n", error.c_str());
    return font;
}

namespace {
std::shared_ptr<const GameConfig> LoadConfig(const CommandLine& cl, bool musicLater, double& decodeSeconds) {
    GameConfig config = GameConfig::Load(DataDirectory(cl));
    config.dailyAtStart = cl.daily;
    // A chaos run tops up its coins through the M key.
    config.debugKeys = cl.debugKeys || cl.chaos.has_value();
    const double start = Engine::RealTimeSeconds();
    // The template's samples play none of the game's sounds.
    if (cl.sample.empty()) config.DecodeSounds(musicLater);
    decodeSeconds = Engine::RealTimeSeconds() - start;
    return std::make_shared<const GameConfig>(std::move(config));
}
}  // namespace

GameSession::GameSession(const CommandLine& cl, std::unique_ptr<Engine::KeyValueStore> store, bool musicLater)
    : cl_(cl), config_(LoadConfig(cl, musicLater, soundDecodeSeconds_)) {
    Engine::ApplicationConfig appConfig;
    appConfig.seeded = cl.seed.has_value();
    appConfig.seed = cl.seed.value_or(0);
    app_ = std::make_unique<Engine::Application>(appConfig);
    // Rows the save could not decode were moved aside at open; say so where the player looks.
    const std::vector<std::string> storeWarnings = store->Warnings();
    app_->SetStore(std::move(store));
    for (const std::string& warning : storeWarnings) app_->Log().Warning(warning);
    RepairStoredProgress(app_->Store(), app_->Log());

    if (!cl.eventsLog.empty()) {
        eventsLog_.open(cl.eventsLog, std::ios::trunc);
        if (!eventsLog_) throw std::runtime_error("cannot write the events log '" + cl.eventsLog + "'");
    }
    if (!cl.layoutLog.empty()) layoutLog_ = std::make_unique<LayoutLog>(cl.layoutLog);
    // Every raise of a bus with an observer takes the slower path through it:
    // a run that logs no events, writes no layout and waits for no event has none.
    if (eventsLog_.is_open() || layoutLog_ || cl.screenshotAt) ObserveRaises();
    if (cl.safeArea)
        Engine::Screen::SetSafeAreaInsets(
            {cl.safeArea->top, cl.safeArea->bottom, cl.safeArea->left, cl.safeArea->right});

    Engine::AddEngineSystems(*app_, nullptr, &config_->mixer);
    input_ = &app_->System<Engine::Input>();
    input_->SetScreenRay(Engine::MainCameraRay);
    // The UI takes a press first: a press on a button never reaches a plug behind it.
    input_->SetUiHitTest(Engine::UI::HitTest);
    app_->System<Engine::Haptics>().SetDevice(&Engine::Vibrate);
}

void GameSession::ObserveRaises() {
    observingRaises_ = true;
    Events::EventManager::SetDefaultRaiseObserver([this](Events::EventTypes type, Events::EventArgs*) {
        if (eventsLog_.is_open() && !eventsLogFailed_) {
            eventsLog_ << "{\"frame\":" << app_->Time().frameCount << ",\"event\":\""
                       << Events::EventTypeName(type) << "\"}\n";
            eventsLog_.flush();
            if (!eventsLog_) {
                eventsLogFailed_ = true;
                std::fprintf(stderr,
                             "socketfall: could not write the events log '%s' (%s); playing on without it\n",
                             cl_.eventsLog.c_str(), std::strerror(errno));
            }
        }
        if (layoutLog_ &&
            (type == Events::EventTypes::LevelStart || type == Events::EventTypes::StageDropped))
            layoutLog_->Due();
        for (const auto& listener : listeners_) listener(type);
    });
}

void GameSession::OnEvent(std::function<void(Events::EventTypes)> listener) {
    if (!observingRaises_)
        throw std::logic_error(
            "GameSession::OnEvent: this run observes no raises (only one with --events-log, "
            "--layout-log or --screenshot-at does)");
    listeners_.push_back(std::move(listener));
}

void GameSession::StartSound(bool device) {
    auto* audio = &app_->System<Engine::Audio::AudioSystem>();
    std::string error;
    // A missing device is only reported and the run goes on, while a recording that cannot be made
    // throws below.
    if (device && !audio->OpenDevice(error))
        std::fprintf(stderr, "socketfall: no sound: %s\n", error.c_str());
    if (cl_.audioOut.empty()) return;
    if (!audio->RecordTo(cl_.audioOut, error)) throw std::runtime_error(error);
    audio->RunOnFrameClock(!audio->HasDevice());
}

GameSession::~GameSession() {
    // The recorder was made with references to the application and its input, so it goes while
    // both still exist.
    recorder_.reset();
    // The application goes first: its teardown may still raise events into the log.
    app_.reset();
}

double GameSession::BeforeFrame(double seconds) {
    if (replay_) seconds = replay_->BeforeFrame().value_or(seconds);
    if (recorder_) recorder_->FrameTime(seconds);
    return seconds;
}

void GameSession::AfterFrame() {
    // The observer only marks a line as due; it is written here, once the frame's step is over.
    if (layoutLog_) layoutLog_->AfterFrame(*app_);
}

void GameSession::Start() {
    // Recorder and replay are made before any scene starts, so they are in place for the first
    // frame.
    if (!cl_.recordInput.empty())
        recorder_ = std::make_unique<InputRecorder>(cl_.recordInput, *app_, *input_);
    if (!cl_.replay.empty()) replay_ = std::make_unique<InputReplay>(cl_.replay, *app_, *input_);
    if (!cl_.sample.empty()) {
        const Samples::Sample* sample = Samples::FindSample(cl_.sample);
        if (!sample) throw std::invalid_argument("unknown sample '" + cl_.sample + "'");
        Samples::StartSample(app_->Scenes(), *sample, Samples::SampleContext{config_->dataDir});
        // A sample run leaves here, so the game's own scenes are neither registered nor started.
        return;
    }
    const auto start = cl_.startFromEmptyScene ? StartPath::EmptyScene : StartPath::ManagerScene;
    // Registration must come before StartGame, and both calls need the same start path.
    RegisterGameScenes(app_->Scenes(), config_, start);
    StartGame(app_->Scenes(), start);
}

}  // namespace Socketfall
