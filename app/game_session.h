#pragma once
// One run of the game: the application, its save, its scenes and its systems.

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/session_logs.h"
#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"
#include "game/core/event_types.h"
#include "game/scenes/game_config.h"

namespace Engine {
class Font;
class Input;
class PhysicsSystem;
}  // namespace Engine

namespace Socketfall {

/// Everything a run needs, in the order it must be torn down.
class GameSession {
public:
    /// Reads the data (throws ConfigError), makes the application with `store`
    /// and adds every engine system in frame order (AddEngineSystems). Nothing
    /// is loaded until Start(). The sounds are decoded here (throws ConfigError
    /// when a sound file cannot be decoded). With `musicLater` the music is
    /// left out, to be handed over once it has arrived (AudioManager::AttachMusic).
    GameSession(const CommandLine& cl, std::unique_ptr<Engine::KeyValueStore> store, bool musicLater = false);
    ~GameSession();

    /// Loads the first scene of the chosen start path; opens the input
    /// recording, replay and layout log asked for (the window size is known by now).
    void Start();
    /// Call before each frame that would step `seconds`; returns the seconds to
    /// step. A replay queues the coming frame's input and gives the frame's
    /// recorded length; a recording notes the length when it changes, so a
    /// window's uneven frames replay as they were played.
    double BeforeFrame(double seconds);
    /// Call after each frame: the layout log writes a line when one is due.
    void AfterFrame();
    /// True while a replay stands in for the pointer: the window's own pointer events are dropped.
    bool Replaying() const { return replay_ != nullptr; }
    /// Starts the sound: with `device`, the platform's sound device (a line on
    /// standard error when there is none); with --audio-out, the recording (on
    /// the frame clock when no device plays). Throws std::runtime_error when
    /// the recording cannot be written.
    void StartSound(bool device);
    /// Seconds spent decoding the sound table at start-up.
    double SoundDecodeSeconds() const { return soundDecodeSeconds_; }
    Engine::Application& App() { return *app_; }
    Engine::Input& Input() { return *input_; }
    /// The --record-input recording, or nullptr.
    InputRecorder* Recorder() { return recorder_.get(); }
    /// True once a line could not be written to --events-log (said once on stderr).
    bool EventsLogFailed() const { return eventsLogFailed_; }
    /// Calls `listener` on every bus raise from now on, before the handlers run.
    /// Only a run with --events-log, --layout-log or --screenshot-at observes
    /// raises (the others keep the bus's fast path); elsewhere throws std::logic_error.
    void OnEvent(std::function<void(Corvanta::Managers::Events::EventTypes)> listener);

private:
    /// Sets the raise observer every bus of this run gets: the events log, the layout log, listeners.
    void ObserveRaises();

    const CommandLine& cl_;
    /// Before config_: the decoding writes it while config_ is made.
    double soundDecodeSeconds_ = 0.0;
    std::shared_ptr<const GameConfig> config_;
    std::ofstream eventsLog_;
    bool eventsLogFailed_ = false;
    bool observingRaises_ = false;
    std::vector<std::function<void(Corvanta::Managers::Events::EventTypes)>> listeners_;
    std::unique_ptr<Engine::Application> app_;
    Engine::Input* input_ = nullptr;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<InputReplay> replay_;
    std::unique_ptr<LayoutLog> layoutLog_;
};

/// The data folder: --data-dir, else the data installed beside the executable.
std::string DataDirectory(const CommandLine& cl);

/// The game's text face from `dataDir`, with the icon face behind it and the
/// glyphs the build baked for the two. What cannot be loaded is said on
/// stderr and the game goes on without it; nullptr when there is no text face.
std::shared_ptr<Engine::Font> LoadGameFont(const std::string& dataDir);

}  // namespace Socketfall
