// socketfall: the game's one executable.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "engine/core/application.h"
#include "engine/platform/platform.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/save_tools.h"
#include "engine/storage/sqlite_store.h"
#include "engine/storage/storage_error.h"
#include "game/core/event_manager.h"
#include "game/scenes/config_error.h"
#include "game/scenes/game_scenes.h"

namespace {

using Socketfall::CommandLine;

std::unique_ptr<Engine::KeyValueStore> OpenStore(const CommandLine& cl) {
    if (cl.memoryStore) return std::make_unique<Engine::MemoryStore>();
    const auto path = cl.saveFile.empty() ? Engine::DefaultSavePath() : std::filesystem::path(cl.saveFile);
    return std::make_unique<Engine::SqliteStore>(path);
}

std::string DataDirectory(const CommandLine& cl) {
    if (!cl.dataDir.empty()) return cl.dataDir;
    return Engine::ExecutableDirectory() + "data/";
}

int RunGame(const CommandLine& cl, std::unique_ptr<Engine::KeyValueStore> store) {
    auto config = std::make_shared<const Socketfall::GameConfig>(Socketfall::GameConfig::Load(DataDirectory(cl)));

    Engine::ApplicationConfig appConfig;
    appConfig.seeded = cl.seed.has_value();
    appConfig.seed = cl.seed.value_or(0);
    Engine::Application app(appConfig);
    app.SetStore(std::move(store));

    std::ofstream eventsLog;
    if (!cl.eventsLog.empty()) {
        eventsLog.open(cl.eventsLog, std::ios::trunc);
        if (!eventsLog) throw std::runtime_error("cannot write the events log '" + cl.eventsLog + "'");
        Corvanta::Managers::Events::EventManager::SetDefaultRaiseObserver(
            [&eventsLog, &app](Corvanta::Managers::Events::EventTypes type, Corvanta::Managers::Events::EventArgs*) {
                eventsLog << "{\"frame\":" << app.GetTime().frameCount << ",\"event\":\""
                          << Corvanta::Managers::Events::EventTypeName(type) << "\"}\n";
            });
    }

    const auto start = cl.startFromEmptyScene ? Socketfall::StartPath::EmptyScene : Socketfall::StartPath::ManagerScene;
    Socketfall::RegisterGameScenes(app.Scenes(), config, start);
    Socketfall::StartGame(app.Scenes(), start);

    for (long frame = 0; !cl.frames || frame < *cl.frames; ++frame) {
        app.Step(cl.frameTime);
        if (app.IsQuitting()) break;
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    try {
        cl = Socketfall::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Socketfall::UsageError& e) {
        std::fprintf(stderr, "socketfall: %s\n%s", e.what(), Socketfall::UsageText());
        return 2;
    }
    if (cl.help) {
        std::fputs(Socketfall::UsageText(), stdout);
        return 0;
    }
    if (cl.probeDisplay) return 1;
    try {
        auto store = OpenStore(cl);
        if (cl.printSave) {
            std::printf("%s\n", Engine::EntriesToJson(*store).c_str());
            return 0;
        }
        if (!cl.setSave.empty()) {
            for (const auto& assignment : cl.setSave) Engine::ApplyAssignment(*store, assignment);
            return 0;
        }
        return RunGame(cl, std::move(store));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "socketfall: %s\n", e.what());
        return 2;
    } catch (const Engine::StorageError& e) {
        std::fprintf(stderr, "socketfall: %s\n", e.what());
        return 1;
    } catch (const Socketfall::ConfigError& e) {
        std::fprintf(stderr, "socketfall: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "socketfall: error: %s\n", e.what());
        return 1;
    }
}
