#include "game/autoplay/level_trial.h"

#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/screen_ray.h"
#include "engine/storage/memory_store.h"
#include "engine/systems/engine_systems.h"
#include "game/gameplay/level_builder.h"
#include "game/scenes/game_scenes.h"

namespace Socketfall {

LevelTrial PlayLevelTrial(const GameConfig& config, size_t index, AutoplayPace pace, uint32_t seed) {
    GameConfig one = config;
    one.levels = {config.levels.at(index)};
    one.catalogue.levelPrefabs = {MakeLevelTemplate(one.levels[0])};
    Engine::ApplicationConfig appConfig;
    appConfig.seeded = true;
    appConfig.seed = seed;
    appConfig.consoleLog = false;
    Engine::Application app(appConfig);
    app.SetStore(std::make_unique<Engine::MemoryStore>());
    Engine::AddEngineSystems(app);
    Engine::Input& input = app.System<Engine::Input>();
    input.SetScreenRay(Engine::MainCameraRay);
    RegisterGameScenes(app.Scenes(), std::make_shared<const GameConfig>(one));
    StartGame(app.Scenes());
    AutoplayPlayer bot(
        app, input, 1, [](const std::string&) {}, pace);
    bot.SetPersonSeed(seed);
    constexpr double kFrame = 1.0 / 60.0;
    const long limit = static_cast<long>((AutoplayPlayer::kLevelTimeout + 15.0) / kFrame);
    for (long frame = 0; frame < limit && !bot.Done(); ++frame) {
        bot.BeforeFrame();
        app.Step(kFrame);
    }
    LevelTrial trial;
    trial.won = bot.Won() == 1;
    trial.seconds = bot.LastLevelSeconds();
    trial.timeLeft = 120.0f - trial.seconds;
    trial.misses = bot.Misses();
    return trial;
}

PaceFigures PlayLevelTrials(const GameConfig& config, size_t index, AutoplayPace pace, int seeds) {
    PaceFigures figures;
    std::vector<float> times;
    for (int seed = 1; seed <= seeds; ++seed) {
        const LevelTrial trial = PlayLevelTrial(config, index, pace, static_cast<uint32_t>(seed));
        ++figures.played;
        if (!trial.won) continue;
        ++figures.won;
        times.push_back(trial.seconds);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const size_t mid = times.size() / 2;
        figures.medianSeconds = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2.0f;
    }
    return figures;
}

}  // namespace Socketfall
