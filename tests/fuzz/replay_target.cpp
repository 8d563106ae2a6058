// Fuzz target: a recording of input through the replay reader.

#include <memory>
#include <stdexcept>

#include "app/session_logs.h"
#include "engine/core/application.h"
#include "engine/systems/engine_systems.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and never torn down: its systems would outlive other statics at exit.
    static Engine::Application& app = []() -> Engine::Application& {
        Engine::ApplicationConfig config;
        config.consoleLog = false;
        auto* made = new Engine::Application(config);
        Engine::AddEngineSystems(*made);
        return *made;
    }();
    const auto path = Socketfall::Fuzz::ScratchDir() / "replay.jsonl";
    Socketfall::Fuzz::WriteFile(path, data, size);
    try {
        Socketfall::InputReplay replay(path.string(), app, app.System<Engine::Input>());
        // Whatever reads is applied frame by frame without a fault.
        for (int frame = 0; frame < 4; ++frame) replay.BeforeFrame();
        if (replay.LastFrame() < 0) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
