// Frame cost of the densest shipped level while the autoplay bot drags plugs:
// physics plus every piece of game logic, and the physics step on its own.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/screen_ray.h"
#include "engine/storage/memory_store.h"
#include "game/gameplay/level_builder.h"
#include "game/scenes/game_config.h"
#include "game/scenes/game_scenes.h"
#include "tools/autoplay/autoplay_player.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The shipped level with the most stages and plugs.
std::shared_ptr<const Socketfall::LevelData> Densest(const Socketfall::GameConfig& config) {
    auto weight = [](const Socketfall::LevelData& l) { return l.stages.size() * 100 + l.plugs.size(); };
    return *std::max_element(config.levels.begin(), config.levels.end(),
                             [&](const auto& a, const auto& b) { return weight(*a) < weight(*b); });
}

// Systems run their physics hook in the order they were added: one of these
// on each side of the physics system times its step inside real frames.
struct StepClock : Engine::FrameSystem {
    StepClock(bool start, double* startedAt, std::vector<double>* samples)
        : start_(start), startedAt_(startedAt), samples_(samples) {}
    void PhysicsStep(float) override {
        if (start_)
            *startedAt_ = ThreadCpuSeconds();
        else if (recording)
            samples_->push_back(ThreadCpuSeconds() - *startedAt_);
    }
    bool recording = false;

private:
    bool start_;
    double* startedAt_;
    std::vector<double>* samples_;
};

// One game run that plays only the densest level, over and over.
struct PlayRun {
    std::unique_ptr<Engine::Application> app;
    Engine::PhysicsSystem* physics = nullptr;
    std::unique_ptr<Socketfall::AutoplayPlayer> bot;
    double stepStartedAt = 0.0;
    std::vector<double> physicsSamples;
    StepClock* stepEnd = nullptr;

    PlayRun() {
        auto config = Socketfall::GameConfig::Load(SOCKETFALL_DATA);
        auto level = Densest(config);
        config.levels = {level};
        config.catalogue.levelPrefabs = {Socketfall::MakeLevelTemplate(level)};
        config.catalogue.loopStartIndex = 0;
        Engine::ApplicationConfig appConfig;
        appConfig.seeded = true;
        appConfig.seed = 1;
        appConfig.consoleLog = false;
        app = std::make_unique<Engine::Application>(appConfig);
        app->SetStore(std::make_unique<Engine::MemoryStore>());
        app->AddSystem(std::make_unique<StepClock>(true, &stepStartedAt, &physicsSamples));
        physics = &app->AddSystem(std::make_unique<Engine::PhysicsSystem>(*app));
        stepEnd = &app->AddSystem(std::make_unique<StepClock>(false, &stepStartedAt, &physicsSamples));
        auto& input = app->AddSystem(std::make_unique<Engine::Input>(*app));
        input.SetScreenRay(Engine::MainCameraRay);
        Socketfall::RegisterGameScenes(app->Scenes(), std::make_shared<const Socketfall::GameConfig>(config));
        Socketfall::StartGame(app->Scenes());
        bot = std::make_unique<Socketfall::AutoplayPlayer>(*app, input, 1 << 20, [](const std::string&) {});
    }
    ~PlayRun() {
        bot.reset();
        app.reset();
    }
    void Frame() {
        bot->BeforeFrame();
        app->Step(kFrame);
    }
    /// Steps until the bot holds a plug, so measured frames are frames of play.
    void UntilDragging() {
        for (int i = 0; i < 600 && !bot->Dragging(); ++i) Frame();
    }
};

double Percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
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
    state.counters["median_ms"] = Percentile(samples, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(samples, 0.99) * 1e3;
    state.counters["levels_won"] = run.bot->Won();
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
    state.counters["median_ms"] = Percentile(run.physicsSamples, 0.5) * 1e3;
    state.counters["p99_ms"] = Percentile(run.physicsSamples, 0.99) * 1e3;
    state.counters["bodies"] = static_cast<double>(run.physics->World().BodyCount());
}
BENCHMARK(BM_PhysicsStepWhileBotDrags)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
