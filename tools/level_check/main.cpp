// level_check: reads the level catalogue and every level file, and reports
// what would make a level unplayable or ugly. Exit 0 when all are fit to ship.
//
//   level_check [--data-dir DIR]

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/platform.h"
#include "game/scenes/game_config.h"
#include "game/util/config_error.h"
#include "tools/level_check/level_check.h"

int main(int argc, char** argv) {
    std::string dataDir = Engine::ExecutableDirectory() + "data/";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "level_check: unknown argument '%s'\nusage: level_check [--data-dir DIR]\n", argv[i]);
            return 2;
        }
    }
    try {
        const auto config = Socketfall::GameConfig::Load(dataDir);
        int bad = 0;
        for (const auto& level : config.levels) {
            size_t sockets = 0;
            for (const auto& stage : level->stages) sockets += stage.sockets.size();
            const auto problems = Socketfall::CheckLevel(*level);
            std::printf("data/%s: \"%s\", %zu platforms, %zu sockets, %zu plugs: %s\n", level->file.c_str(),
                        level->name.c_str(), level->stages.size(), sockets, level->plugs.size(),
                        problems.empty() ? "ok" : "PROBLEMS");
            for (const auto& problem : problems)
                std::printf("  field '%s': %s\n", problem.field.c_str(), problem.message.c_str());
            bad += problems.empty() ? 0 : 1;
        }
        std::printf("%zu levels, %d with problems\n", config.levels.size(), bad);
        return bad == 0 ? 0 : 1;
    } catch (const Socketfall::ConfigError& e) {
        std::fprintf(stderr, "level_check: %s\n", e.what());
        return 1;
    }
}
