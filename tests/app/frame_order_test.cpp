// The order in which one frame of a game session reaches the components and
// the engine systems, as engine/systems/engine_systems.h documents it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "engine/input/input.h"
#include "engine/rx/timer_system.h"
#include "engine/services/haptics.h"
#include "engine/storage/memory_store.h"
#include "engine/tween/tween_system.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"

namespace {

// Boots headless sessions on a memory store and checks three things: the trace of one stepped
// frame, how engine systems are registered and looked up, and when the event bus has a raise
// observer. The session tests parse a command line, point it at the build's data folder, start the
// session and step it once before they judge the result. The system test needs no session and
// works on a bare application.
Socketfall::CommandLine HeadlessLine() {
    Socketfall::CommandLine cl =
        Socketfall::ParseCommandLine({"--headless", "--memory-store", "--seed", "1"});
    cl.dataDir = SOCKETFALL_BUILD_DATA;
    return cl;
}

TEST(FrameOrder, OneFrameOfTheSessionRunsInTheDocumentedOrder) {
    const Socketfall::CommandLine cl = HeadlessLine();
    Socketfall::GameSession session(cl, std::make_unique<Engine::MemoryStore>());
    session.Start();
    std::vector<std::string> log;
    // Installed after Start, so nothing traced during startup reaches the log, which then holds
    // the entries of the single Step below.
    session.App().SetFrameTrace([&log](const std::string& entry) { log.push_back(entry); });
    // A little more than one physics step: exactly one step runs.
    session.App().Step(0.021);

    const char* const systems[] = {"Input",   "Physics",      "Tweens",        "Timers",
                                   "Haptics", "PublisherSdk", "SceneRenderer", "Audio"};
    std::vector<std::string> expected;
    // Expands one hook into eight entries in array order, such as "Render Input" up to "Render
    // Audio". Four hooks and six single entries make 38 in all.
    auto eachSystem = [&](const std::string& hook) {
        for (const char* system : systems) expected.push_back(hook + " " + system);
    };
    eachSystem("BeginFrame");
    expected.push_back("SceneOperations");
    expected.push_back("FixedUpdate");
    eachSystem("PhysicsStep");
    expected.push_back("Update");
    expected.push_back("Routines");
    eachSystem("Animate");
    expected.push_back("LateUpdate");
    eachSystem("Render");
    expected.push_back("DeferredDestroys");
    // Compares whole vectors, so a missing, extra or swapped entry fails the test.
    EXPECT_EQ(log, expected);
}

TEST(FrameOrder, SystemsAreAddedOnceAndNeverMadeOnFirstUse) {
    Engine::ApplicationConfig config;
    config.consoleLog = false;
    Engine::Application app(config);
    // Nothing appears by being asked for.
    EXPECT_EQ(app.FindSystem<Engine::TweenSystem>(), nullptr);
    EXPECT_THROW(Engine::System<Engine::TweenSystem>(), std::logic_error);
    // Asks again after the throw, to show that the failed lookup did not leave a system behind.
    EXPECT_EQ(app.FindSystem<Engine::TweenSystem>(), nullptr);

    auto& tweens = app.AddSystem(std::make_unique<Engine::TweenSystem>(app));
    // Comparing addresses proves that the free function finds the very instance the application
    // was given, not an equal one.
    EXPECT_EQ(&Engine::System<Engine::TweenSystem>(), &tweens);
    EXPECT_EQ(Engine::FindSystem<Engine::TimerSystem>(), nullptr);
    EXPECT_THROW(app.AddSystem(std::make_unique<Engine::TweenSystem>(app)), std::logic_error);
}

// A raise reported to an observer takes the bus's slower path: only a run
// that logs events, writes the layout or waits for an event has one.
TEST(FrameOrder, TheBusHasARaiseObserverOnlyWhenTheRunWatchesRaises) {
    const std::string eventsLog = ::testing::TempDir() + "frame_order_events.jsonl";
    const std::string layoutLog = ::testing::TempDir() + "frame_order_layout.jsonl";
    const struct {
        std::vector<std::string> args;
        bool observed;
    } cases[] = {
        {{}, false},
        {{"--events-log", eventsLog}, true},
        {{"--layout-log", layoutLog}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--memory-store", "--seed", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Socketfall::CommandLine cl = Socketfall::ParseCommandLine(args);
        cl.dataDir = SOCKETFALL_BUILD_DATA;
        Socketfall::GameSession session(cl, std::make_unique<Engine::MemoryStore>());
        session.Start();
        session.App().Step(1.0 / 60.0);
        const auto& bus = *Corvanta::Managers::MainManager::Instance()->eventManager;
        EXPECT_EQ(bus.HasRaiseObserver(), c.observed) << ::testing::PrintToString(c.args);
        if (!c.observed) {
            // Without an observer, subscribing through the session must throw instead of accepting
            // a callback.
            EXPECT_THROW(session.OnEvent([](auto) {}), std::logic_error);
        }
    }
    // Each session is local to its loop pass, so all of them are destroyed before their log files
    // are removed.
    std::remove(eventsLog.c_str());
    std::remove(layoutLog.c_str());
}

}  // namespace
