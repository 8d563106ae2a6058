#include <exception>
#include <stdexcept>

#include "engine/core/routine.h"
#include "engine/rx/timer_system.h"
#include "engine/tween/tween_system.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::Events::Bind;
using Corvanta::Managers::Events::EventHandlerError;
using Corvanta::Managers::Events::IntArgs;
using Corvanta::Managers::Events::Vector3Args;

namespace {

class EventBus : public ::testing::Test {
protected:
    void SetUp() override {
        app.Scenes().Register("Level", "", [](Engine::Scene&) {});
        app.Scenes().LoadScene("Level");
        bus.Initialize();
    }
    int Raise(EventTypes type, EventArgs* args = nullptr) {
        bus.InvokeEvent(type, args);
        return static_cast<int>(journal.size());
    }

    Journal journal;  // outlives the application
    SessionApp app{QuietConfig()};
    EventManager bus;
    Probe a{&journal, "a"};
    Probe b{&journal, "b"};
    Probe c{&journal, "c"};
};

TEST_F(EventBus, InitializeSeedsEveryEventEmptyExceptTheSweepOnLevelFinishAndRestart) {
    for (int i = 0; i < Corvanta::Managers::Events::kEventTypeCount; ++i) {
        const auto type = static_cast<EventTypes>(i);
        const bool swept = type == EventTypes::LevelFinish || type == EventTypes::LevelRestart;
        EXPECT_EQ(bus.HandlerCount(type), swept ? 1u : 0u) << Corvanta::Managers::Events::EventTypeName(type);
    }
    Raise(EventTypes::CheckPins);  // nobody listens: nothing happens
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventBus, UsingTheBusBeforeInitializeIsAnError) {
    EventManager fresh;
    EXPECT_THROW(fresh.Register(EventTypes::CheckPins, a.Handler(), false), std::logic_error);
    EXPECT_THROW(fresh.InvokeEvent(EventTypes::CheckPins, nullptr), std::logic_error);
    // The fast drag chain follows the same rule instead of reaching for a registry it has not got.
    Vector3Args drag;
    EXPECT_THROW(fresh.RegisterOnStationary(a.Handler(), false), std::logic_error);
    EXPECT_THROW(fresh.RunOnStationary(&drag), std::logic_error);
    EXPECT_THROW(fresh.UnregisterOnStationary(a.Handler()), std::logic_error);
    EXPECT_EQ(a.calls, 0);
}

TEST_F(EventBus, HandlersRunInRegistrationOrderWithTheRaisedPayload) {
    bus.Register(EventTypes::LevelStart, b.Handler(), false);
    bus.Register(EventTypes::LevelStart, a.Handler(), true);
    bus.Register(EventTypes::LevelStart, c.Handler(), false);
    IntArgs args(4);
    Raise(EventTypes::LevelStart, &args);
    EXPECT_EQ(journal, (Journal{"b", "a", "c"}));
    EXPECT_EQ(a.last, &args);
    EXPECT_EQ(c.last, &args);
}

TEST_F(EventBus, CallbackRegisteredTwiceRunsTwiceAndUnregisterRemovesOnlyTheLaterEntry) {
    bus.Register(EventTypes::CheckBuy, a.Handler(), false);
    bus.Register(EventTypes::CheckBuy, b.Handler(), false);
    bus.Register(EventTypes::CheckBuy, a.Handler(), false);
    Raise(EventTypes::CheckBuy);
    EXPECT_EQ(journal, (Journal{"a", "b", "a"}));

    journal.clear();
    bus.Unregister(EventTypes::CheckBuy, a.Handler());
    Raise(EventTypes::CheckBuy);
    EXPECT_EQ(journal, (Journal{"a", "b"}));
}

TEST_F(EventBus, CallbacksAreEqualByReceiverAndOperation) {
    bus.Register(EventTypes::CheckBuy, Bind<&Probe::On>(&a), false);
    bus.Register(EventTypes::CheckBuy, Bind<&Probe::Other>(&a), false);

    bus.Unregister(EventTypes::CheckBuy, Bind<&Probe::On>(&b));   // other receiver
    bus.Unregister(EventTypes::CheckPins, Bind<&Probe::On>(&a));  // other event
    Raise(EventTypes::CheckBuy);
    EXPECT_EQ(journal, (Journal{"a", "a.Other"}));

    journal.clear();
    bus.Unregister(EventTypes::CheckBuy, Bind<&Probe::On>(&a));  // a new callback object for the same pair
    Raise(EventTypes::CheckBuy);
    EXPECT_EQ(journal, (Journal{"a.Other"}));
}

TEST_F(EventBus, ChainIsTakenWhenTheRaiseBegins) {
    // a registers c and unregisters b while CheckPins is being delivered.
    a.onCall = [&](EventArgs*) {
        bus.Register(EventTypes::CheckPins, c.Handler(), false);
        bus.Unregister(EventTypes::CheckPins, b.Handler());
    };
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    bus.Register(EventTypes::CheckPins, b.Handler(), false);
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(journal, (Journal{"a", "b"}));  // b still called, c not yet

    journal.clear();
    a.onCall = nullptr;
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(journal, (Journal{"a", "c"}));
}

TEST_F(EventBus, AChainChangedBetweenNestedRaisesKeepsEachWalkOnItsOwnSnapshot) {
    // a, on the outer raise only: adds c, raises CheckPins again (which sees c),
    // then drops b. The outer walk still ends on its own snapshot (a, b); the
    // replaced chains are freed only once no walk is left on them.
    int depth = 0;
    a.onCall = [&](EventArgs*) {
        if (depth++ == 0) {
            bus.Register(EventTypes::CheckPins, c.Handler(), false);
            Raise(EventTypes::CheckPins);
            bus.Unregister(EventTypes::CheckPins, b.Handler());
            bus.Register(EventTypes::CheckPins, b.Handler(), false);
            bus.Unregister(EventTypes::CheckPins, b.Handler());
        }
        --depth;
    };
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    bus.Register(EventTypes::CheckPins, b.Handler(), false);
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(journal, (Journal{"a", "a", "b", "c", "b"}));

    journal.clear();
    a.onCall = nullptr;
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(journal, (Journal{"a", "c"}));
}

TEST_F(EventBus, EventsRaisedInsideAHandlerAreDeliveredAtOnce) {
    a.onCall = [&](EventArgs*) { bus.InvokeEvent(EventTypes::CheckBuy, nullptr); };
    bus.Register(EventTypes::CurrencyEarned, a.Handler(), false);
    bus.Register(EventTypes::CurrencyEarned, c.Handler(), false);
    bus.Register(EventTypes::CheckBuy, b.Handler(), false);
    Raise(EventTypes::CurrencyEarned);
    EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
}

TEST_F(EventBus, FailingHandlerEndsTheDeliveryAndReachesTheRaiserNamingTheEvent) {
    a.onCall = [](EventArgs*) { throw std::out_of_range("handler failed"); };
    bus.Register(EventTypes::CheckPins, b.Handler(), false);
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    bus.Register(EventTypes::CheckPins, c.Handler(), false);
    try {
        bus.InvokeEvent(EventTypes::CheckPins, nullptr);
        ADD_FAILURE() << "the raiser did not see the failure";
    } catch (const EventHandlerError& e) {
        EXPECT_EQ(e.eventType, EventTypes::CheckPins);
        EXPECT_STREQ(e.what(), "CheckPins handler failed: handler failed");
        EXPECT_THROW(std::rethrow_if_nested(e), std::out_of_range) << "the handler's own error rides along";
    }
    EXPECT_EQ(journal, (Journal{"b", "a"}));

    // A raise nested in a handler names the event whose handler failed.
    journal.clear();
    Probe outer(&journal, "outer");
    outer.onCall = [&](EventArgs*) { bus.InvokeEvent(EventTypes::CheckPins, nullptr); };
    bus.Register(EventTypes::StageDropped, outer.Handler(), false);
    try {
        bus.InvokeEvent(EventTypes::StageDropped, nullptr);
        ADD_FAILURE() << "the nested failure was lost";
    } catch (const EventHandlerError& e) {
        EXPECT_EQ(e.eventType, EventTypes::CheckPins);
    }
    bus.Unregister(EventTypes::StageDropped, outer.Handler());

    journal.clear();
    a.onCall = nullptr;
    Raise(EventTypes::CheckPins);  // the bus is still usable
    EXPECT_EQ(journal, (Journal{"b", "a", "c"}));
}

class EventBusSweep : public EventBus, public ::testing::WithParamInterface<EventTypes> {};

TEST_P(EventBusSweep, DropsEveryFlaggedRegistrationAndKeepsTheOthers) {
    bus.Register(EventTypes::LevelStart, a.Handler(), true);
    bus.Register(EventTypes::LevelStart, b.Handler(), false);
    bus.Register(EventTypes::CheckBuy, c.Handler(), true);
    bus.Register(EventTypes::CheckBuy, Bind<&Probe::Other>(&a), false);
    EXPECT_EQ(bus.AutoUnregisterEvents().size(), 2u);

    Raise(GetParam());
    EXPECT_TRUE(bus.AutoUnregisterEvents().empty());
    journal.clear();
    Raise(EventTypes::LevelStart);
    Raise(EventTypes::CheckBuy);
    EXPECT_EQ(journal, (Journal{"b", "a.Other"}));
    EXPECT_EQ(bus.HandlerCount(GetParam()), 1u);  // the sweep itself stays
}

TEST_P(EventBusSweep, FlaggedHandlerOfTheSweepingEventRunsOnceMoreInThatRaise) {
    bus.Register(GetParam(), a.Handler(), true);
    Raise(GetParam());
    EXPECT_EQ(a.calls, 1);
    Raise(GetParam());
    EXPECT_EQ(a.calls, 1);
}

TEST_P(EventBusSweep, SweepRemovesTheLastEqualEntrySoAnUnflaggedTwinSurvives) {
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    bus.Register(EventTypes::CheckPins, b.Handler(), false);
    bus.Register(EventTypes::CheckPins, a.Handler(), true);
    Raise(GetParam());
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(journal, (Journal{"a", "b"}));
}

TEST_P(EventBusSweep, FlaggedRegistrationMadeAfterASweepIsDroppedByTheNextSweepOnly) {
    Raise(GetParam());
    bus.Register(EventTypes::CheckPins, a.Handler(), true);
    Raise(EventTypes::CheckPins);
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(a.calls, 2);
    Raise(GetParam());
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(a.calls, 2);
}

TEST_P(EventBusSweep, ManualUnregisterLeavesTheSweepEntrySoALaterTwinIsSwept) {
    bus.Register(EventTypes::CheckPins, a.Handler(), true);
    bus.Unregister(EventTypes::CheckPins, a.Handler());
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    Raise(GetParam());
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(a.calls, 0);
}

INSTANTIATE_TEST_SUITE_P(LevelEnd, EventBusSweep,
                         ::testing::Values(EventTypes::LevelFinish, EventTypes::LevelRestart),
                         [](const auto& info) { return std::string(EventTypeName(info.param)); });

TEST_F(EventBus, SweepRunsBeforeEveryOtherLevelEndHandler) {
    // A manager's unflagged LevelFinish handler registers a level component's
    // flagged handler; the sweep of that same raise must not remove it.
    a.onCall = [&](EventArgs*) { bus.Register(EventTypes::LevelStart, b.Handler(), true); };
    bus.Register(EventTypes::LevelFinish, a.Handler(), false);
    Raise(EventTypes::LevelFinish);
    Raise(EventTypes::LevelStart);
    EXPECT_EQ(b.calls, 1);
}

TEST_F(EventBus, FastChainIsSeparateFromTheTableEntryOfOnStationary) {
    bus.RegisterOnStationary(a.Handler(), false);
    bus.Register(EventTypes::OnStationary, b.Handler(), false);
    Vector3Args args(1.0f, 2.0f, 3.0f);
    bus.RunOnStationary(&args);
    EXPECT_EQ(journal, (Journal{"a"}));
    EXPECT_EQ(a.last, &args);

    journal.clear();
    Raise(EventTypes::OnStationary, &args);
    EXPECT_EQ(journal, (Journal{"b"}));
}

TEST_F(EventBus, SweepDropsFlaggedFastHandlersAndKeepsTheFastSweepList) {
    bus.RegisterOnStationary(a.Handler(), true);
    bus.RegisterOnStationary(b.Handler(), false);
    Raise(EventTypes::LevelRestart);
    EXPECT_EQ(bus.StationaryHandlerCount(), 1u);
    EXPECT_EQ(bus.FastEvents().size(), 1u);

    bus.RegisterOnStationary(a.Handler(), false);  // unflagged now; the old entry is walked again
    Raise(EventTypes::LevelFinish);
    bus.RunOnStationary(nullptr);
    EXPECT_EQ(journal, (Journal{"b"}));
}

TEST_F(EventBus, UnregisterOnStationaryDropsTheOldestFastSweepEntryWhateverItRecords) {
    bus.RegisterOnStationary(a.Handler(), true);
    bus.RegisterOnStationary(b.Handler(), true);
    bus.UnregisterOnStationary(b.Handler());
    ASSERT_EQ(bus.FastEvents().size(), 1u);
    EXPECT_TRUE(bus.FastEvents()[0].callback == b.Handler());

    // a's sweep entry went with b's unregistration, so the sweep no longer removes a.
    Raise(EventTypes::LevelFinish);
    bus.RunOnStationary(nullptr);
    EXPECT_EQ(journal, (Journal{"a"}));

    bus.UnregisterOnStationary(c.Handler());  // not registered: chain unchanged, list shrinks
    bus.UnregisterOnStationary(c.Handler());  // empty list stays empty
    EXPECT_TRUE(bus.FastEvents().empty());
    EXPECT_EQ(bus.StationaryHandlerCount(), 1u);
}

TEST_F(EventBus, DestroyedReceiverIsSkippedAndItsRegistrationsDropped) {
    auto& object = app.Scenes().ActiveScene()->CreateObject("Receiver");
    auto& receiver = object.AddComponent<ProbeComponent>();
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    bus.Register(EventTypes::CheckPins, Bind<&ProbeComponent::On>(&receiver), true);
    bus.RegisterOnStationary(Bind<&ProbeComponent::On>(&receiver), true);
    bus.Register(EventTypes::CheckPins, c.Handler(), false);

    app.Scenes().Destroy(object);
    app.Step(kFrame);
    Raise(EventTypes::CheckPins);
    bus.RunOnStationary(nullptr);
    EXPECT_EQ(journal, (Journal{"a", "c"}));
    EXPECT_EQ(bus.HandlerCount(EventTypes::CheckPins), 2u);
    EXPECT_EQ(bus.StationaryHandlerCount(), 0u);
    EXPECT_TRUE(bus.AutoUnregisterEvents().empty());
    EXPECT_TRUE(bus.FastEvents().empty());
}

TEST_F(EventBus, ReceiverDestroyedDuringADeliveryIsNotCalledByIt) {
    auto& object = app.Scenes().ActiveScene()->CreateObject("Receiver");
    auto& receiver = object.AddComponent<ProbeComponent>();
    a.onCall = [&](EventArgs*) { app.Scenes().DestroyImmediate(object); };
    bus.Register(EventTypes::StageDropped, a.Handler(), false);
    bus.Register(EventTypes::StageDropped, Bind<&ProbeComponent::On>(&receiver), false);
    bus.Register(EventTypes::StageDropped, c.Handler(), false);
    Raise(EventTypes::StageDropped);
    EXPECT_EQ(journal, (Journal{"a", "c"}));
    EXPECT_EQ(bus.HandlerCount(EventTypes::StageDropped), 2u);
}

TEST_F(EventBus, ReceiverFreedOutsideAnySceneIsNotCalled) {
    // A template copy that was never placed: its owner frees it directly.
    auto detached = std::make_unique<Engine::GameObject>("Unplaced");
    auto& receiver = detached->AddComponent<ProbeComponent>();
    bus.Register(EventTypes::CheckPins, Bind<&ProbeComponent::On>(&receiver), false);
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(receiver.calls, 1);

    detached.reset();
    Raise(EventTypes::CheckPins);
    EXPECT_EQ(journal, (Journal{"a", "a"}));
    EXPECT_EQ(bus.HandlerCount(EventTypes::CheckPins), 1u);
}

// Raises CheckPins from each place where the frame loop calls game code.
class Raiser : public Engine::Component {
public:
    explicit Raiser(EventManager* bus) : bus_(bus) {}
    void Start() override {
        timer_ = Engine::System<Engine::TimerSystem>().Every(0.0f, [this] { Raise(); });
        StartRoutine(RaiseOnTheNextFrame());
    }
    void Update() override {
        ++updates;
        Engine::System<Engine::TweenSystem>()
            .To<float>([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f)
            .OnComplete([this] { Raise(); });
        Raise();
    }
    int updates = 0;

private:
    void Raise() { bus_->InvokeEvent(EventTypes::CheckPins, nullptr); }
    Engine::Routine RaiseOnTheNextFrame() {
        co_await Engine::NextFrame();
        Raise();
    }
    EventManager* bus_;
    Engine::Subscription timer_;
};

// Counts its frames by every route the Raiser uses.
class Bystander : public Engine::Component {
public:
    void Start() override { StartRoutine(CountFrames()); }
    void Update() override {
        ++updates;
        Engine::System<Engine::TweenSystem>()
            .To<float>([] { return 0.0f; }, [](float) {}, 1.0f, 0.0f)
            .OnComplete([this] { ++tweens; });
    }
    int updates = 0, tweens = 0, routineFrames = 0;

private:
    Engine::Routine CountFrames() {
        for (;;) {
            co_await Engine::NextFrame();
            ++routineFrames;
        }
    }
};

TEST_F(EventBus, AFailingHandlerIsLoggedWithItsEventAndTheGameKeepsRunning) {
    app.Log().SetCapture(true);
    a.onCall = [](EventArgs*) { throw std::runtime_error("socket is gone"); };
    bus.Register(EventTypes::CheckPins, a.Handler(), false);
    Engine::Scene& scene = *app.Scenes().ActiveScene();
    Raiser& raiser = scene.CreateObject("Raiser").AddComponent<Raiser>(&bus);
    Bystander& bystander = scene.CreateObject("Bystander").AddComponent<Bystander>();

    for (int i = 0; i < 3; ++i) app.Step(kFrame);
    EXPECT_EQ(raiser.updates, 3);
    EXPECT_EQ(bystander.updates, 3) << "a failed Update does not cut the frame short";
    EXPECT_EQ(bystander.tweens, 3);
    EXPECT_EQ(bystander.routineFrames, 3);
    int logged = 0;
    for (const std::string& line : app.Log().Captured())
        logged += line == "CheckPins handler failed: socket is gone";
    // Each frame: Update, its tween's completion and the timer; the routine once, which it ends.
    EXPECT_EQ(logged, 3 * 3 + 1);
    EXPECT_EQ(a.calls, logged);
}

}  // namespace
