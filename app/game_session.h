#pragma once
// One run of the game: the application, its save, its scenes and its systems.

#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "app/command_line.h"
#include "app/session_logs.h"
#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"
#include "game/core/event_types.h"
#include "game/scenes/game_config.h"

namespace Engine {
class Input;
class PhysicsSystem;
}  // namespace Engine

namespace Socketfall {

/// Everything a run needs, in the order it must be torn down.
class GameSession {
public:
    /// Reads the data (throws ConfigError), makes the application with `store`
    /// and adds every engine system in frame order (AddEngineSystems). Nothing
    /// is loaded until Start(); the sounds are decoded by then.
    GameSession(const CommandLine& cl, std::unique_ptr<Engine::KeyValueStore> store);
    ~GameSession();

    /// Starts decoding the sound table on a thread of its own, beside what the
    /// caller does next (a window loading its GL driver and shaders); Start()
    /// waits for it. Without it, or on a platform without threads, Start()
    /// decodes them itself. Main thread only; at most once.
    void DecodeSoundsMeanwhile();
    /// Loads the first scene of the chosen start path; opens the input
    /// recording, replay and layout log asked for (the window size is known by now).
    /// Throws ConfigError when a sound file cannot be decoded.
    void Start();
    /// Call before each frame: a replay queues the coming frame's pointer events.
    void BeforeFrame();
    /// Call after each frame: the layout log writes a line when one is due.
    void AfterFrame();
    /// True while a replay stands in for the pointer: the window's own pointer events are dropped.
    bool Replaying() const { return replay_ != nullptr; }
    /// Starts the sound: with `device`, the platform's sound device (a line on
    /// standard error when there is none); with --audio-out, the recording (on
    /// the frame clock when no device plays). Throws std::runtime_error when
    /// the recording cannot be written.
    void StartSound(bool device);
    /// Seconds spent decoding the sound table at start-up (0 before Start).
    double SoundDecodeSeconds() const { return soundDecodeSeconds_; }
    Engine::Application& App() { return *app_; }
    Engine::Input& Input() { return *input_; }
    /// True once a line could not be written to --events-log (said once on stderr).
    bool EventsLogFailed() const { return eventsLogFailed_; }
    /// Calls `listener` on every bus raise from now on, before the handlers run.
    void OnEvent(std::function<void(Corvanta::Managers::Events::EventTypes)> listener) {
        listeners_.push_back(std::move(listener));
    }

private:
    void DecodeSounds();
    void WaitForSounds();

    const CommandLine& cl_;
    double soundDecodeSeconds_ = 0.0;
    /// Only the decoding writes to it, and only until WaitForSounds; read-only after.
    std::shared_ptr<GameConfig> config_;
    bool soundsPending_ = false;
    /// After config_: a decoding still running when the session goes is waited for first.
    std::future<void> soundsDecoded_;
    std::ofstream eventsLog_;
    bool eventsLogFailed_ = false;
    std::vector<std::function<void(Corvanta::Managers::Events::EventTypes)>> listeners_;
    std::unique_ptr<Engine::Application> app_;
    Engine::Input* input_ = nullptr;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<InputReplay> replay_;
    std::unique_ptr<LayoutLog> layoutLog_;
};

/// The data folder: --data-dir, else the data installed beside the executable.
std::string DataDirectory(const CommandLine& cl);

}  // namespace Socketfall
