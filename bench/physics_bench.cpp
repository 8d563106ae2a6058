// Cost of one fixed physics step in the heaviest level layout: five held stages,
// thirty plugs with hull colliders and twelve sockets.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/physics/physics_world.h"

namespace {

using Engine::BodyDef;
using Engine::BodyId;
using Engine::ShapeDef;

constexpr float kStep = 1.0f / 50.0f;

// A squat peg: two rings of eight points plus a narrower ring for the head.
std::vector<glm::vec3> PlugHull() {
    std::vector<glm::vec3> points;
    for (int ring = 0; ring < 3; ++ring) {
        const float radius = ring == 2 ? 0.08f : 0.15f;
        const float y = -0.2f + 0.2f * ring;
        for (int i = 0; i < 8; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
            points.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
        }
    }
    return points;
}

struct Level {
    Engine::PhysicsWorld world;
    std::vector<BodyId> plugs;

    Level() {
        for (int s = 0; s < 5; ++s) {
            BodyDef stage;
            stage.shape = ShapeDef::Box({2.0f, 0.2f, 1.0f});
            stage.kinematic = true;
            stage.position = {0.0f, 0.0f, 2.5f * s};
            stage.userId = 100 + s;
            world.CreateBody(stage);
        }
        for (int k = 0; k < 12; ++k) {
            BodyDef socket;
            socket.shape = ShapeDef::Sphere(0.2f);
            socket.mass = 0.0f;
            socket.isTrigger = true;
            const int row = k / 4;  // four sockets a stage
            socket.position = {-1.5f + 1.0f * (k % 4), 0.3f, 2.5f * row};
            socket.userId = 200 + k;
            world.CreateBody(socket);
        }
        const std::vector<glm::vec3> hull = PlugHull();
        for (int p = 0; p < 30; ++p) {
            BodyDef plug;
            plug.shape = ShapeDef::ConvexHull(hull);
            plug.linearDrag = 2.0f;
            plug.freezeRotation = {true, false, true};
            const int layer = p / 10;  // ten plugs a layer
            plug.position = {-1.8f + 0.4f * (p % 10), 0.6f + 0.5f * layer, 2.5f * (p % 5)};
            plug.userId = 300 + p;
            plugs.push_back(world.CreateBody(plug));
        }
    }

    // Keeps the scene busy like a player would: a few plugs are always being
    // dragged in circles across the stages and through sockets.
    void Drive(int step) {
        for (int i = 0; i < 5; ++i) {
            const float t = 0.05f * step + static_cast<float>(i);
            world.SetLinearVelocity(plugs[i * 6], {2.0f * std::cos(t), 0.0f, 2.0f * std::sin(t)});
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    int step = 0;
    for (; step < 100; ++step) {
        level.Drive(step);
        level.world.Step(kStep);
    }
    size_t events = 0;
    for (auto _ : state) {
        level.Drive(step++);
        level.world.Step(kStep);
        events += level.world.Events().size();
    }
    benchmark::DoNotOptimize(events);
    state.counters["events/step"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
