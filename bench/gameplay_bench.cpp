// Frame cost of level 29 while the autoplay bot drags plugs: physics plus
// every piece of game logic, and the physics step on its own. The run is set
// up as the game sets up a player's (the UI takes a press first, so the bot
// presses the win panel's Next as a player would), and each figure counts only
// if the bot won every level it finished.

#include <benchmark/benchmark.h>
#include <time.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/screen_ray.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/sqlite_store.h"
#include "engine/systems/engine_systems.h"
#include "engine/ui/canvas_renderer.h"
#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/level_builder.h"
#include "game/levels/level_data.h"
#include "game/scenes/game_config.h"
#include "game/scenes/game_scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Systems run their physics hook in the order they were added: one of these
// on each side of the physics system times its step inside real frames.
// Two types, one per side of the physics step: an application has one system per type.
template <bool Start>
struct StepClock : Engine::FrameSystem {
    StepClock(double* startedAt, std::vector<double>* samples) : startedAt_(startedAt), samples_(samples) {}
    const char* Name() const override { return Start ? "StepClockStart" : "StepClockEnd"; }
    void PhysicsStep(float) override {
        if (Start)
            *startedAt_ = ThreadCpuSeconds();
        else if (recording)
            samples_->push_back(ThreadCpuSeconds() - *startedAt_);
    }
    bool recording = false;

private:
    double* startedAt_;
    std::vector<double>* samples_;
};

// A level by name, so the figures stay comparable however many levels are
// added around it.
std::shared_ptr<const Socketfall::LevelData> Named(const Socketfall::GameConfig& config,
                                                   const std::string& name) {
    for (const auto& level : config.levels)
        if (level->name == name) return level;
    throw std::runtime_error("no level named " + name);
}

// A level copied `copies` times: stage sets one behind the other,
// plug rows side by side on one long shelf.
std::shared_ptr<const Socketfall::LevelData> Scaled(const Socketfall::LevelData& level, int copies) {
    auto scaled = std::make_shared<Socketfall::LevelData>(level);
    scaled->stages.clear();
    scaled->plugs.clear();
    float rowWidth = 0.0f;
    if (level.plugs.size() > 1) {
        rowWidth = (level.plugs.back().position.x - level.plugs.front().position.x) *
                   static_cast<float>(level.plugs.size()) / static_cast<float>(level.plugs.size() - 1);
    }
    for (int k = 0; k < copies; ++k) {
        for (Socketfall::StageData stage : level.stages) {
            stage.depth += 3.0f * static_cast<float>(k);
            scaled->stages.push_back(stage);
        }
        for (Socketfall::PlugData plug : level.plugs) {
            plug.position.x += rowWidth * static_cast<float>(k);
            scaled->plugs.push_back(plug);
        }
    }
    if (!level.trayAuthored) scaled->tray = Socketfall::DefaultTray(*scaled);
    return scaled;
}

// One game run that plays only one level, over and over.
struct PlayRun {
    std::unique_ptr<Engine::Application> app;
    Engine::PhysicsSystem* physics = nullptr;
    std::unique_ptr<Socketfall::AutoplayPlayer> bot;
    double stepStartedAt = 0.0;
    std::vector<double> physicsSamples;
    StepClock<false>* stepEnd = nullptr;

    /// Level 29 with the bot; or, without it, level 8 copied `copies` times.
    explicit PlayRun(int copies = 1, bool withBot = true) {
        auto config = Socketfall::GameConfig::Load(SOCKETFALL_DATA);
        auto level = withBot       ? Named(config, "Level 29")
                     : copies == 1 ? Named(config, "Level 8")
                                   : Scaled(*Named(config, "Level 8"), copies);
        config.levels = {level};
        config.catalogue.levelPrefabs = {Socketfall::MakeLevelTemplate(level)};
        config.catalogue.loopStartIndex = 0;
        Engine::ApplicationConfig appConfig;
        appConfig.seeded = true;
        appConfig.seed = 1;
        appConfig.consoleLog = false;
        app = std::make_unique<Engine::Application>(appConfig);
        auto store = std::make_unique<Engine::MemoryStore>();
        // Level 8 is played as the eighth level, as a player meets it: the first
        // level's tutorial hand (which searches the scene for a move every
        // frame) is not out.
        if (!withBot) store->SetInt("Level", 7);
        app->SetStore(std::move(store));
        // The clocks' PhysicsStep hooks run just before and after the physics system's.
        app->AddSystem(std::make_unique<StepClock<true>>(&stepStartedAt, &physicsSamples));
        Engine::AddEngineSystems(*app);
        physics = &app->System<Engine::PhysicsSystem>();
        stepEnd = &app->AddSystem(std::make_unique<StepClock<false>>(&stepStartedAt, &physicsSamples));
        auto& input = app->System<Engine::Input>();
        input.SetScreenRay(Engine::MainCameraRay);
        // As the game does: the UI takes a press first.
        input.SetUiHitTest(Engine::UI::HitTest);
        Socketfall::RegisterGameScenes(app->Scenes(), std::make_shared<const Socketfall::GameConfig>(config));
        Socketfall::StartGame(app->Scenes());
        if (withBot)
            bot =
                std::make_unique<Socketfall::AutoplayPlayer>(*app, input, 1 << 20, [](const std::string&) {});
    }
    ~PlayRun() {
        bot.reset();
        app.reset();
    }
    void Frame() {
        if (bot) bot->BeforeFrame();
        app->Step(kFrame);
    }
    /// Steps until the bot holds a plug, so measured frames are frames of play.
    void UntilDragging() {
        for (int i = 0; i < 600 && !bot->Dragging(); ++i) Frame();
    }
};

// A figure of frames the bot played counts only if it won every level it finished.
bool BotPlayedWell(benchmark::State& state, const PlayRun& run) {
    state.counters["levels_won"] = run.bot->Won();
    state.counters["levels_finished"] = run.bot->Played();
    if (run.bot->Won() >= 1 && run.bot->Won() == run.bot->Played()) return true;
    state.SkipWithError("the bot did not win every level it finished");
    return false;
}

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(std::lround(p * static_cast<double>(samples.size() - 1)));
    return samples[index];
}

void BM_FrameWhileBotDrags(benchmark::State& state) {
    PlayRun run;
    run.UntilDragging();
    std::vector<double> samples;
    samples.reserve(100000);
    for (auto _ : state) {
        if (!run.bot->Dragging()) {
            state.PauseTiming();
            run.UntilDragging();
            state.ResumeTiming();
        }
        const double start = ThreadCpuSeconds();
        run.Frame();
        samples.push_back(ThreadCpuSeconds() - start);
    }
    if (!BotPlayedWell(state, run)) return;
    state.counters["median_ms"] = Percentile(samples, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(samples, 0.99) * 1e3;
}
BENCHMARK(BM_FrameWhileBotDrags)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The physics system's step inside the same frames: the Bullet world step plus
// handing poses to and from the bodies and delivering the step's events.
void BM_PhysicsStepWhileBotDrags(benchmark::State& state) {
    PlayRun run;
    run.UntilDragging();
    run.stepEnd->recording = true;
    for (auto _ : state) {
        if (!run.bot->Dragging()) {
            run.stepEnd->recording = false;
            run.UntilDragging();
            run.stepEnd->recording = true;
        }
        run.Frame();
    }
    if (!BotPlayedWell(state, run)) return;
    state.counters["median_ms"] = Percentile(run.physicsSamples, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(run.physicsSamples, 0.99) * 1e3;
    state.counters["bodies"] = static_cast<double>(run.physics->World().BodyCount());
}
BENCHMARK(BM_PhysicsStepWhileBotDrags)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Idle frames (nobody touches anything) of level 8 copied
// state.range(0) times: physics and every piece of game logic. Growth per
// body is the slope between two copy counts of one run.
void BM_IdleFrameScaled(benchmark::State& state) {
    PlayRun run(static_cast<int>(state.range(0)), false);
    for (int i = 0; i < 120; ++i) run.Frame();
    for (auto _ : state) run.Frame();
    state.counters["bodies"] = static_cast<double>(run.physics->World().BodyCount());
}
BENCHMARK(BM_IdleFrameScaled)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The physics step of level 8's plugs resting on their shelf,
// with each plug's look trigger (as shipped) and without (arg 0): the floor.
void BM_RestingPlugsStep(benchmark::State& state) {
    PlayRun run(1, false);
    for (int i = 0; i < 120; ++i) run.Frame();
    if (state.range(0) == 0) {
        for (Engine::MeshCollider* collider : run.app->Scenes().FindObjectsOfType<Engine::MeshCollider>())
            if (collider->isTrigger) collider->SetEnabled(false);
    }
    for (int i = 0; i < 10; ++i) run.Frame();
    run.stepEnd->recording = true;
    for (auto _ : state) run.Frame();
    state.counters["median_us"] = Percentile(run.physicsSamples, 0.5) * 1e6;
    state.counters["bodies"] = static_cast<double>(run.physics->World().BodyCount());
    const Engine::PhysicsWorld::PairCounts pairs = run.physics->World().LastStepPairs();
    state.counters["pairs"] = static_cast<double>(pairs.overlapping);
    state.counters["computed_pairs"] = static_cast<double>(pairs.computed);
}
BENCHMARK(BM_RestingPlugsStep)->Arg(1)->Arg(0)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The save on disk, with the frame thread's CPU time of every call added to `spent`.
class TimedStore final : public Engine::KeyValueStore {
public:
    TimedStore(const std::filesystem::path& path, double* spent) : store_(path), spent_(spent) {}
    const Engine::StoredValue* Find(std::string_view key) const override { return store_.Find(key); }
    void Set(std::string_view key, Engine::StoredValue value) override {
        Timed([&] { store_.Set(key, std::move(value)); });
    }
    void DeleteKey(std::string_view key) override {
        Timed([&] { store_.DeleteKey(key); });
    }
    void DeleteAll() override {
        Timed([&] { store_.DeleteAll(); });
    }
    std::vector<Engine::StoredEntry> Entries() const override { return store_.Entries(); }
    void Checkpoint() override {
        Timed([&] { store_.Checkpoint(); });
    }
    void Atomically(const std::function<void()>& body) override {
        Timed([&] { store_.Atomically(body); });
    }

private:
    template <class F>
    void Timed(F&& f) {
        const double start = ThreadCpuSeconds();
        f();
        *spent_ += ThreadCpuSeconds() - start;
    }
    Engine::SqliteStore store_;
    double* spent_;
};

// The bot plays the first 100 levels of the shipped catalogue on a save file,
// as a player's run does. Every frame's CPU time, and what the save cost it,
// headless; a level change (the end, the iris, the next level's build, its
// first frames) is where the longest ones are.
void BM_LevelChangeFrames(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "sf_level_change_XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("could not create a scratch folder");
        return;
    }
    constexpr int kLevels = 100;
    std::vector<double> frames, storage;
    int won = 0, played = 0;
    for (auto _ : state) {
        double spent = 0.0;
        {
            auto config =
                std::make_shared<const Socketfall::GameConfig>(Socketfall::GameConfig::Load(SOCKETFALL_DATA));
            Engine::ApplicationConfig appConfig;
            appConfig.seeded = true;
            appConfig.seed = 1;
            appConfig.consoleLog = false;
            Engine::Application app(appConfig);
            app.SetStore(std::make_unique<TimedStore>(std::filesystem::path(folder) / "save.sqlite", &spent));
            Engine::AddEngineSystems(app);
            auto& input = app.System<Engine::Input>();
            input.SetScreenRay(Engine::MainCameraRay);
            input.SetUiHitTest(Engine::UI::HitTest);
            Socketfall::RegisterGameScenes(app.Scenes(), config);
            Socketfall::StartGame(app.Scenes());
            Socketfall::AutoplayPlayer bot(app, input, kLevels, [](const std::string&) {});
            const long limit = Socketfall::AutoplayPlayer::FrameBudget(
                kLevels * (Socketfall::AutoplayPlayer::kLevelTimeout + 10.0), kFrame,
                app.Time().maximumDeltaTime);
            for (long frame = 0; frame < limit && !bot.Done(); ++frame) {
                spent = 0.0;
                const double start = ThreadCpuSeconds();
                bot.BeforeFrame();
                app.Step(kFrame);
                frames.push_back(ThreadCpuSeconds() - start);
                storage.push_back(spent);
            }
            won = bot.Won();
            played = bot.Played();
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["levels_won"] = won;
    if (won != kLevels || played != kLevels) {
        state.SkipWithError("the bot did not win the 100 levels");
        return;
    }
    auto over = [](const std::vector<double>& v, double bound) {
        return static_cast<double>(std::count_if(v.begin(), v.end(), [&](double x) { return x > bound; }));
    };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["longest_frame_ms"] = *std::max_element(frames.begin(), frames.end()) * 1e3;
    state.counters["frames_over_4ms"] = over(frames, 4e-3);
    state.counters["longest_storage_ms"] = *std::max_element(storage.begin(), storage.end()) * 1e3;
    state.counters["frames_storage_over_1ms"] = over(storage, 1e-3);
    state.counters["median_frame_ms"] = Percentile(frames, 0.5) * 1e3;
}
BENCHMARK(BM_LevelChangeFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
