// The boosters bought through their HUD buttons with simulated taps: what
// each balance buys, how long the buttons stay locked, and the hammer's strike
// at its times.

#include "tests/game/gameplay/play_fixture.h"

#include <string>
#include <vector>

#include "engine/scene/scene_effects.h"
#include "engine/services/haptics.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_store.h"
#include "game/core/event_runner.h"
#include "game/gameplay/drag_hint.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/magnet.h"
#include "game/gameplay/shelf_queue.h"
#include "game/gameplay/time_freeze.h"
#include "game/pool/currency_drop_manager.h"
#include "game/pool/pooling_manager.h"
#include "game/ui/game_panel.h"

namespace GameplayTest {
namespace {

/// `count` stages, each with one cube socket, and one cube plug per stage on the shelf.
Socketfall::LevelData Stack(int count) {
    // The base stage is asked for without plugs because the last loop adds one for each stage; a
    // plug passed here would leave one too many.
    Socketfall::LevelData level = OneStage({{ShapeType::Cube, {0.0f, 0.0f}}}, {});
    for (int i = 1; i < count; ++i) {
        // Further stages are copies of the first and differ only in depth, 1.2 apart. The loop
        // starts at 1, so a count of 0 still leaves one stage, though without a plug on the shelf.
        Socketfall::StageData stage = level.stages.front();
        stage.depth = 1.2f * float(i);
        level.stages.push_back(stage);
    }
    for (int i = 0; i < count; ++i) level.plugs.push_back(OnShelf(ShapeType::Cube, -1.2f + 0.8f * float(i)));
    return level;
}

class BoosterTest : public PlayTest {
protected:
    Engine::GameObject& HudBottom() { return *Hub().menuManager->gamePanel->bottompanel; }
    TimeFreezeController& Freeze() { return *HudBottom().GetComponentInChildren<TimeFreezeController>(); }
    HammerController& Hammer() { return *HudBottom().GetComponentInChildren<HammerController>(); }
    // Both signs must agree: a visible lock over a button that still takes presses, or a dead
    // button without its lock, counts as not locked.
    bool Locked(const Engine::GameObject& lock, const Engine::UI::Button& button) {
        return lock.ActiveSelf() && !button.interactable;
    }
    bool FreezeLocked() { return Locked(*Freeze().Lock, *Freeze().BuyButton); }
    bool HammerLocked() { return Locked(*Hammer().Lock, *Hammer().BuyButton); }
    /// The hammer the pool handed out, or null.
    HammerActionController* FlyingHammer() {
        // The false argument leaves out hammers that are switched off, so one that has gone back
        // to the pool is not found; a test below relies on this to see that the strike is over.
        for (auto* h : app->Scenes().FindObjectsOfType<HammerActionController>(false)) return h;
        return nullptr;
    }
};

struct PriceCase {
    int coins;
    bool available;
    bool bought;
};
void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.coins << " coins";
}

class FreezePrice : public BoosterTest, public ::testing::WithParamInterface<PriceCase> {};

// A button that shows as available buys at the press: it unlocks exactly
// when the balance covers the price.
TEST_P(FreezePrice, APressBuysTheFreezeOnlyWhenTheBalanceCoversThePrice) {
    const PriceCase c = GetParam();
    Start(Stack(1), c.coins);
    WaitForIris();
    StepSeconds(0.5);
    EXPECT_EQ(FreezeLocked(), !c.available);
    // Counted before the tap, so that only pulses from this press enter the difference. Balances
    // 45 and 49 expect one; at 44 the button is locked and at 50 the purchase succeeds, so both
    // expect none.
    const size_t failures = Haptics().Count(Engine::Haptics::Pulse::Failure);
    Tap(Freeze().GetGameObject());
    StepSeconds(0.5);
    EXPECT_EQ(raised[EventTypes::TimeFreeze], c.bought ? 1 : 0);
    EXPECT_EQ(Coins(), c.bought ? c.coins - 50 : c.coins);
    EXPECT_EQ(Countdown().freezemomment, c.bought);
    // A press that buys nothing says so: the failure pulse (a locked button does not click).
    EXPECT_EQ(Haptics().Count(Engine::Haptics::Pulse::Failure) - failures,
              c.available && !c.bought ? 1u : 0u);
    // Together with the half second above this outlasts the five-second freeze, so a charge made
    // at its end would show up too.
    StepSeconds(6.0);
    EXPECT_EQ(Coins(), c.bought ? c.coins - 50 : c.coins) << "nothing is charged later either";
}

INSTANTIATE_TEST_SUITE_P(Balances, FreezePrice,
                         ::testing::Values(PriceCase{44, false, false}, PriceCase{45, false, false},
                                           PriceCase{49, false, false}, PriceCase{50, true, true},
                                           PriceCase{51, true, true}));

class HammerPrice : public BoosterTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(HammerPrice, APressSendsTheHammerOnlyWhenTheBalanceCoversThePrice) {
    const PriceCase c = GetParam();
    Start(Stack(2), c.coins);
    WaitForIris();
    Step();
    EXPECT_EQ(HammerLocked(), !c.available);
    Tap(Hammer().GetGameObject());
    EXPECT_EQ(raised[EventTypes::CrashTime], c.bought ? 1 : 0);
    EXPECT_EQ(raised[EventTypes::StageDropped], c.bought ? 1 : 0);
    EXPECT_EQ(Coins(), c.bought ? c.coins - 200 : c.coins);
    StepSeconds(4.0);
    EXPECT_EQ(raised[EventTypes::CrashDone], c.bought ? 1 : 0);
    EXPECT_EQ(Coins(), c.bought ? c.coins - 200 : c.coins);
    EXPECT_EQ(HammerLocked(), c.coins - (c.bought ? 200 : 0) < 200);
}

INSTANTIATE_TEST_SUITE_P(Balances, HammerPrice,
                         ::testing::Values(PriceCase{194, false, false}, PriceCase{195, false, false},
                                           PriceCase{199, false, false}, PriceCase{200, true, true},
                                           PriceCase{201, true, true}));

TEST_F(BoosterTest, TheFreezeButtonStaysLockedForTheWholeFreezeAndTheVignetteRisesAndBreathes) {
    // 500 coins leave 450 after one freeze, enough for another, so the second press further down
    // can be refused by the lock but not by the price.
    Start(Stack(1), 500);
    WaitForIris();
    StepSeconds(0.5);
    ASSERT_FALSE(FreezeLocked());
    Tap(Freeze().GetGameObject());
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Freeze), 1);
    auto* volume = app->Scenes().FindObjectOfType<FreezeVolumeController>();
    ASSERT_NE(volume, nullptr);
    auto& frost = *Freeze()
                       .GetGameObject()
                       .GetComponentInParent<Corvanta::Managers::Menu::GamePanel>()
                       ->GetGameObject()
                       .GetComponentInChildren<FreezeEffectController>()
                       ->freezeanim;
    EXPECT_TRUE(frost.GetBool("OpenFreeze"));
    EXPECT_GT(Countdown().FreezeFX->VisibleCount(), 0) << "sparks around the countdown";
    // The waits add up from the first tap: about 0.97 s for the peak, 1.97 s for the low, 4.87 s
    // just before the end and 5.07 s just after it. A changed wait shifts the later checks.
    StepSeconds(0.97);
    EXPECT_NEAR(volume->freezeAmount, 0.34f, 0.01f) << "the peak after one second";
    StepSeconds(1.0);
    EXPECT_NEAR(volume->freezeAmount, 0.27f, 0.01f) << "the low after another";
    EXPECT_TRUE(FreezeLocked());
    Tap(Freeze().GetGameObject());
    EXPECT_EQ(raised[EventTypes::TimeFreeze], 1) << "a second press during the freeze buys nothing";
    EXPECT_EQ(Coins(), 450);
    StepSeconds(2.9);  // just before the end at 5 s
    EXPECT_TRUE(FreezeLocked());
    EXPECT_TRUE(Countdown().freezemomment);
    StepSeconds(0.2);
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], 1);
    EXPECT_FALSE(frost.GetBool("OpenFreeze"));
    EXPECT_EQ(Countdown().FreezeFX->VisibleCount(), 0);
    EXPECT_TRUE(FreezeLocked()) << "the test comes 0.3 s after the end";
    StepSeconds(0.5);
    EXPECT_FALSE(FreezeLocked());
    EXPECT_NEAR(volume->freezeAmount, 0.0f, 0.01f) << "faded out in 0.45 s";
}

// A quick tap (down and up within one frame, as a mouse click often is) and a
// tap held over frames must both leave the clock standing under the freeze.
class FirstPressFreeze : public BoosterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstPressFreeze, AFreezeBoughtWithTheAttemptsFirstPressHoldsTheClockUntilItEnds) {
    Start(Stack(1), 100);
    WaitForIris();
    const glm::vec2 at = Engine::UI::RectOf(Freeze().GetGameObject()).Center();
    Pointer(Engine::EventType::PointerDown, at);
    if (GetParam()) Step();
    Pointer(Engine::EventType::PointerUp, at);
    Step();
    ASSERT_EQ(raised[EventTypes::TimeFreeze], 1);
    StepSeconds(1.0);
    const float held = Countdown().currentTime;
    // The press also starts the clock, so a few frames may pass before the freeze holds it: 0.1 s
    // allows six frames at 60 a second.
    EXPECT_GT(held, 119.9f);
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(Countdown().currentTime, held) << "the clock stands still under the freeze";
    // Seven seconds after the purchase, two of them after the freeze: the clock should stand near
    // 118, above the 117 allowed.
    StepSeconds(4.0);
    EXPECT_LT(Countdown().currentTime, held) << "the clock runs once the freeze has ended";
    EXPECT_GT(Countdown().currentTime, 117.0f);
}

INSTANTIATE_TEST_SUITE_P(Taps, FirstPressFreeze, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HeldOverFrames" : "WithinOneFrame"; });

// How the attempt a freeze was bought in ends while the freeze runs; the next
// attempt's freeze must then last its full five seconds.
struct AttemptEnd {
    const char* name;
    /// Seconds into the first freeze.
    double after;
    enum class How { SettingsRestart, LostThenRetry, WonThenNext } how;
};
void PrintTo(const AttemptEnd& c, std::ostream* os) {
    *os << c.name;
}

class FreezeAfterAttemptEnd : public BoosterTest, public ::testing::WithParamInterface<AttemptEnd> {
protected:
    void TapNamed(Engine::GameObject& root, const char* name) {
        std::vector<Engine::UI::Button*> buttons;
        root.GetComponentsInChildren<Engine::UI::Button>(buttons, true);
        for (auto* button : buttons)
            if (button->GetGameObject().Name() == name) return Tap(button->GetGameObject());
        FAIL() << "no button " << name;
    }
};

TEST_P(FreezeAfterAttemptEnd, TheNextAttemptsFreezeLastsItsFullFiveSeconds) {
    using Corvanta::Managers::Events::EventRunner;
    const AttemptEnd c = GetParam();
    Start(Stack(2), 500);
    WaitForIris();
    StepSeconds(0.5);
    Tap(Freeze().GetGameObject());
    ASSERT_EQ(raised[EventTypes::TimeFreeze], 1);
    StepSeconds(c.after);
    switch (c.how) {
        case AttemptEnd::How::SettingsRestart:
            Tap(*Hub().menuManager->gamePanel->settingsButton);
            Step(30);
            TapNamed(Hub().menuManager->settingsPanel->GetGameObject(), "RestartButton");
            break;
        case AttemptEnd::How::LostThenRetry:
            EventRunner::LevelFail();
            Step();
            EventRunner::LoadSceneStart(false);
            break;
        case AttemptEnd::How::WonThenNext:
            EventRunner::LevelSuccess();
            Step();
            EventRunner::LoadSceneStart(true);
            break;
    }
    for (int i = 0; i < 300 && raised[EventTypes::LoadSceneFinish] < 2; ++i) Step();
    ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 2);
    EXPECT_FALSE(Countdown().freezemomment) << "the freeze ended with its attempt";
    EXPECT_FALSE(Countdown().freezeSlider->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Hub()
                     .menuManager->gamePanel->GetGameObject()
                     .GetComponentInChildren<FreezeEffectController>()
                     ->freezeanim->GetBool("OpenFreeze"))
        << "the frost went with it";
    StepSeconds(0.5);
    ASSERT_FALSE(FreezeLocked());
    const int unfreezes = raised[EventTypes::TimeUnfreeze];
    Tap(Freeze().GetGameObject());
    ASSERT_EQ(raised[EventTypes::TimeFreeze], 2);
    ASSERT_TRUE(Countdown().freezemomment);
    StepSeconds(4.9);
    EXPECT_TRUE(Countdown().freezemomment) << "the last attempt's freeze end cut this one short";
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], unfreezes);
    StepSeconds(0.2);
    EXPECT_FALSE(Countdown().freezemomment);
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], unfreezes + 1);
    StepSeconds(6.0);
    EXPECT_EQ(raised[EventTypes::TimeUnfreeze], unfreezes + 1) << "one end per freeze";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FreezeAfterAttemptEnd,
    ::testing::Values(AttemptEnd{"RestartedEarlyFromTheSettingsPanel", 0.5, AttemptEnd::How::SettingsRestart},
                      AttemptEnd{"RestartedLateFromTheSettingsPanel", 2.5, AttemptEnd::How::SettingsRestart},
                      AttemptEnd{"LostThenRetried", 1.0, AttemptEnd::How::LostThenRetry},
                      AttemptEnd{"WonThenNext", 1.0, AttemptEnd::How::WonThenNext}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoosterTest, AnUnfreezeWithoutAFreezeLogsAndLeavesTheVignetteAtZero) {
    Start(Stack(1), 0);
    WaitForIris();
    app->Log().SetCapture(true);
    Corvanta::Managers::Events::EventRunner::TimeUnFreeze();
    StepSeconds(0.6);
    EXPECT_TRUE(app->Log().Contains("UNFREEZE"));
    EXPECT_EQ(app->Scenes().FindObjectOfType<FreezeVolumeController>()->freezeAmount, 0.0f);
}

TEST_F(BoosterTest, TheHammerFliesStrikesShowsThePoofDropsTheStageShrinksAndReportsAtItsTimes) {
    // 600 coins pay for two hammers: 400 remain after the first, which unlocks the button again,
    // and 200 after the second.
    Start(Stack(2), 600);
    WaitForIris();
    Step();
    IGM& igm = *IGM::Instance();
    // Fetched before the tap, because the press takes the stage out of `stages` and it could not
    // be reached there any more.
    StageController* front = igm.stages.front().Get();
    Engine::GameObject& container = *Hub().poolingManager->poolParent;
    Tap(Hammer().GetGameObject());  // pressed one frame ago
    EXPECT_EQ(igm.stages.size(), 1u) << "the struck stage leaves play at once";
    EXPECT_TRUE(HammerLocked());
    HammerActionController* hammer = FlyingHammer();
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->tempstage.Get(), front);
    StepSeconds(0.9);
    EXPECT_NE(hammer->Anim->CurrentState(), "Strike");
    StepSeconds(0.15);
    EXPECT_EQ(hammer->Anim->CurrentState(), "Strike") << "\"Hit\" at 1 s";
    const glm::vec3 hit = front->GetHitPos()->GetTransform().Position();
    StepSeconds(0.5);  // 1.55 s
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Hammer), 0);
    StepSeconds(0.1);  // 1.65 s
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Hammer), 1);
    Engine::GameObject& head = *hammer->HitPos;
    ASSERT_EQ(head.ChildCount(), 1u) << "the poof rides on the hammer's head";
    EXPECT_LT(glm::distance(head.GetTransform().Position(), hit), 0.45f) << "the head meets the stage";
    EXPECT_FALSE(front->IsFalling());
    StepSeconds(0.6);  // 2.25 s
    EXPECT_TRUE(front->IsFalling());
    EXPECT_LT(hammer->GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(container.GetTransform().LocalScale(), glm::vec3(1.0f))
        << "the pool's other effects keep their size";
    EXPECT_EQ(raised[EventTypes::StageDropped], 1) << "the struck stage raises nothing more";
    StepSeconds(0.9);  // 3.15 s
    EXPECT_EQ(raised[EventTypes::CrashDone], 0);
    EXPECT_TRUE(HammerLocked());
    StepSeconds(0.1);  // 3.25 s
    EXPECT_EQ(raised[EventTypes::CrashDone], 1);
    EXPECT_FALSE(hammer->GetGameObject().ActiveSelf());
    EXPECT_FALSE(HammerLocked()) << "400 coins left";
    StepSeconds(6.0);
    EXPECT_TRUE(front->GetGameObject().ActiveSelf()) << "a struck stage is not switched off later";

    Tap(Hammer().GetGameObject());
    HammerActionController* again = FlyingHammer();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, hammer) << "the pool hands the same hammer out again";
    // The hammer shrank on its first flight, so reuse has to bring its scale back to 1 or the
    // second one would start out small.
    EXPECT_EQ(again->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1) << "the second hammer took the last stage";
}

TEST_F(BoosterTest, AHammerOnTheLastStageWinsAtThePressAndStillDropsTheStage) {
    Start(Stack(1), 200);
    WaitForIris();
    Step();
    StageController* stage = IGM::Instance()->stages.front().Get();
    Tap(Hammer().GetGameObject());
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(Coins(), 0);
    // Past the 2.25 s at which the stage is seen falling in the test above; the further second
    // goes past the strike's end, and the win must not be raised again by then.
    StepSeconds(2.3);
    EXPECT_TRUE(stage->IsFalling());
    StepSeconds(1.0);
    EXPECT_EQ(raised[EventTypes::CrashDone], 1);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(BoosterTest, AStageThatFellThroughItsSocketWhileTheHammerFlewIsStruckWithoutASecondDrop) {
    Start(Stack(2), 200);
    WaitForIris();
    Step();
    StageController* front = IGM::Instance()->stages.front().Get();
    Tap(Hammer().GetGameObject());
    // The player closes the struck stage's socket while the hammer is in the air.
    DetectionPoint* socket = front->_detectionPoints.front().Get();
    PlugMover* plug = Plugs().front();
    Drag(ScreenPoint(*plug), ScreenPoint(*socket), 5);
    ASSERT_TRUE(socket->closed);
    // Gives the pin up to a second to settle and the stage to drop, and stops as soon as it does,
    // so that the hammer is still in flight at the checks below.
    for (int i = 0; i < 60 && !front->IsFalling(); ++i) Step();
    ASSERT_TRUE(front->IsFalling()) << "the stage dropped through CheckPins";
    ASSERT_EQ(raised[EventTypes::CrashDone], 0) << "before the strike";
    // Taken as a baseline, since the press has already raised one drop; what matters is that the
    // strike adds none.
    const int drops = raised[EventTypes::StageDropped];
    StepSeconds(3.5);
    EXPECT_EQ(raised[EventTypes::StageDropped], drops);
    EXPECT_EQ(raised[EventTypes::CrashDone], 1) << "the strike still finishes";
    EXPECT_FALSE(FlyingHammer());
}

// A booster bought while a landed coin's count-up runs (or while the coin
// still flies): the counter ends on the stored balance.
struct BuyDuringCountUp {
    const char* name;
    int coins;
    bool hammer;
    /// The press comes this many frames after the coin landed, or while it still flies.
    bool afterLanding;
    int frames;
};
void PrintTo(const BuyDuringCountUp& c, std::ostream* os) {
    *os << c.name;
}

class CounterAfterPurchase : public BoosterTest, public ::testing::WithParamInterface<BuyDuringCountUp> {};

TEST_P(CounterAfterPurchase, EndsOnTheStoredBalance) {
    const BuyDuringCountUp c = GetParam();
    Start(Stack(3), c.coins);
    WaitForIris();
    Corvanta::Managers::Menu::CurrencyUI& counter = *Hub().menuManager->gamePanel->currencyPanels[0];
    DetectionPoint* socket = IGM::Instance()->stages.front()->_detectionPoints.front().Get();
    Drag(ScreenPoint(*Plugs().front()), ScreenPoint(*socket), 5);
    for (int i = 0; i < 120 && raised[EventTypes::CheckPins] == 0; ++i) Step();
    ASSERT_EQ(raised[EventTypes::CheckPins], 1);
    if (c.afterLanding) {
        for (int i = 0; i < 120 && Coins() == c.coins; ++i) Step();
        ASSERT_EQ(Coins(), c.coins + 10) << "the coin has landed; the counter counts up";
    }
    Step(c.frames);
    Tap(c.hammer ? Hammer().GetGameObject() : Freeze().GetGameObject());
    ASSERT_EQ(raised[c.hammer ? EventTypes::CrashTime : EventTypes::TimeFreeze], 1);
    StepSeconds(2.0);
    const auto stored = static_cast<int>(app->Store().GetInt("Currency0", -1));
    EXPECT_EQ(stored, c.coins + 10 - (c.hammer ? 200 : 50));
    EXPECT_EQ(Coins(), stored);
    EXPECT_EQ(counter.currencyAmount, stored);
    EXPECT_EQ(counter.currencyAmountText->text, std::to_string(stored) + counter.currencySign);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CounterAfterPurchase,
    ::testing::Values(BuyDuringCountUp{"FreezeAsTheCountUpStarts", 100, false, true, 0},
                      BuyDuringCountUp{"FreezeHalfWayThroughTheCountUp", 100, false, true, 12},
                      BuyDuringCountUp{"HammerHalfWayThroughTheCountUp", 290, true, true, 12},
                      BuyDuringCountUp{"FreezeWhileTheCoinStillFlies", 100, false, false, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Two stages on the staircase: the front one takes a Cube and a Circle, the
// one behind a Star; the plugs come in that order onto a shelf of `slots` places.
Socketfall::LevelData CubeCircleThenStar(int slots) {
    Socketfall::LevelData level =
        OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                 {OnShelf(ShapeType::Cube, -0.84f), OnShelf(ShapeType::Circle, 0.0f),
                  OnShelf(ShapeType::Star, 0.84f)});
    Socketfall::StageData back = level.stages.front();
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{ShapeType::Star, {0.0f, 0.0f}}};
    level.stages.push_back(back);
    level.tray.slots = slots;
    return level;
}

struct SmashCase {
    const char* what;
    int slots;
    /// Plugs of the front stage the player seats before pressing the hammer.
    int seatedFirst;
    /// Plugs the hammer takes: from the shelf, and from those still waiting off it.
    int fromShelf;
    int fromQueue;
};
void PrintTo(const SmashCase& c, std::ostream* os) {
    *os << c.what;
}

class HammerOnAShortShelf : public BoosterTest, public ::testing::WithParamInterface<SmashCase> {
protected:
    size_t Waiting() {
        const auto queues = app->Scenes().FindObjectsOfType<ShelfQueue>();
        return queues.empty() ? 0u : queues[0]->Waiting();
    }
    /// Free plugs, plugs waiting off the shelf, seated pins and smashed plugs.
    size_t Accounted() {
        size_t n = Waiting() + IGM::Instance()->SmashedPlugs();
        for (PlugMover* plug : app->Scenes().FindObjectsOfType<PlugMover>()) n += plug->InPlay() ? 1u : 0u;
        for (DetectionPoint* socket : Sockets()) n += socket->closed ? 1u : 0u;
        return n;
    }
    void Seat(ShapeType shape) {
        PlugMover* plug = FreePlug(shape);
        DetectionPoint* socket = OpenSocket(shape);
        ASSERT_TRUE(plug && socket);
        Drag(ScreenPoint(*plug), ScreenPoint(*socket));
        StepSeconds(1.0);
        ASSERT_TRUE(socket->closed);
    }
};

TEST_P(HammerOnAShortShelf, TheSmashedStagesPlugsLeaveTheShelfAndTheLevelIsStillWonByHand) {
    const SmashCase c = GetParam();
    Start(CubeCircleThenStar(c.slots), 200);
    WaitForIris();
    const size_t total = Plugs().size();
    if (c.seatedFirst > 0) Seat(ShapeType::Cube);
    EXPECT_EQ(Accounted(), total);
    const size_t waitingBefore = Waiting();
    Tap(Hammer().GetGameObject());
    StepSeconds(3.5);  // the strike, the shrink and CrashDone
    EXPECT_EQ(raised[EventTypes::CrashDone], 1);
    EXPECT_EQ(IGM::Instance()->SmashedPlugs(), static_cast<size_t>(c.fromShelf + c.fromQueue)) << c.what;
    EXPECT_GE(waitingBefore - Waiting(), static_cast<size_t>(c.fromQueue)) << c.what;
    EXPECT_EQ(Accounted(), total) << c.what << ": every plug is free, waiting, seated or smashed";
    for (PlugMover* plug : Plugs())
        EXPECT_FALSE(plug->Smashed() && plug->GetGameObject().ActiveSelf()) << "a smashed plug is gone";
    EXPECT_EQ(FreePlug(ShapeType::Cube), nullptr) << c.what;
    EXPECT_EQ(FreePlug(ShapeType::Circle), nullptr) << c.what;
    // The Star slid into a freed place: the player finishes the level by hand.
    Seat(ShapeType::Star);
    StepSeconds(1.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1) << c.what;
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    EXPECT_EQ(Accounted(), total);
}

INSTANTIATE_TEST_SUITE_P(Shelves, HammerOnAShortShelf,
                         ::testing::Values(SmashCase{"two places, nothing seated", 2, 0, 2, 0},
                                           SmashCase{"two places, the Cube seated", 2, 1, 1, 0},
                                           SmashCase{"one place, nothing seated: the Circle still waits", 1,
                                                     0, 1, 1},
                                           SmashCase{"every plug on the shelf", 0, 0, 2, 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The first level's hand shows a move the player can make: while the hammer's
// stage takes its plug away, the hand starts from the plug that is left.
TEST_F(BoosterTest, TheFirstLevelsHandNeverStartsFromAPlugTheHammerIsSmashing) {
    Start(Stack(2), 200);
    WaitForIris();
    const DragHint& hint = *app->Scenes().FindObjectOfType<DragHint>();
    Tap(Hammer().GetGameObject());
    int shownWhileSmashing = 0, fromSmashed = 0;
    for (int i = 0; i < 240; ++i) {
        // Smashed before this frame: the hand looked for its move after the strike.
        PlugMover *smashed = nullptr, *left = nullptr;
        for (PlugMover* plug : Plugs()) (plug->Smashed() ? smashed : left) = plug;
        Step();
        if (!smashed || !left || !smashed->GetGameObject().ActiveInHierarchy() || !hint.Showing()) continue;
        ++shownWhileSmashing;
        // The smashed plug hops and shrinks as the frame ends: the hand is nearer the plug it started from.
        if (glm::distance(hint.From(), ScreenPoint(*smashed)) <
            glm::distance(hint.From(), ScreenPoint(*left)))
            ++fromSmashed;
    }
    EXPECT_GT(shownWhileSmashing, 0) << "the hand shows while the smashed plug shrinks away";
    EXPECT_EQ(fromSmashed, 0) << "a smashed plug cannot be taken";
}

TEST_F(BoosterTest, CoinsStillFlyingWhenTheLevelRestartsAreCreditedAtOnce) {
    Start(Stack(2), 0);
    WaitForIris();
    DetectionPoint* socket = IGM::Instance()->stages.front()->_detectionPoints.front().Get();
    Drag(ScreenPoint(*Plugs().front()), ScreenPoint(*socket), 5);
    // Stops on the frame the pin is seated, when its 10 coins have set off but not yet landed.
    // Waiting longer would let them arrive by themselves and prove nothing about the restart.
    for (int i = 0; i < 120 && raised[EventTypes::CheckPins] == 0; ++i) Step();
    ASSERT_EQ(raised[EventTypes::CheckPins], 1);
    EXPECT_EQ(Hub().currencyDropManager->AmountInFlight(), 10);
    EXPECT_EQ(Coins(), 0) << "credited on arrival, not before";
    Corvanta::Managers::Events::EventRunner::LoadSceneStart(false);  // the fail panel's Retry
    for (int i = 0; i < 50 && raised[EventTypes::LevelRestart] == 0; ++i) Step();
    ASSERT_EQ(raised[EventTypes::LevelRestart], 1);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(app->Store().GetInt("Currency0", 0), 10);
    EXPECT_EQ(Hub().currencyDropManager->AmountInFlight(), 0);
}

// ---- the magnet ----

/// A front stage with a Cube and a Heart socket, in that order, and a back
/// stage with a Star socket; on the shelf, in file order, `shelf`.
Socketfall::LevelData MagnetLevel(std::vector<ShapeType> shelf) {
    Socketfall::LevelData level =
        OneStage({{ShapeType::Cube, {-0.8f, 0.0f}}, {ShapeType::Hearth, {0.8f, 0.0f}}}, {});
    Socketfall::StageData back = level.stages.front();
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{ShapeType::Star, {0.0f, 0.0f}}};
    level.stages.push_back(back);
    for (size_t i = 0; i < shelf.size(); ++i)
        level.plugs.push_back(OnShelf(shelf[i], -1.6f + 0.8f * float(i)));
    return level;
}

class MagnetTest : public BoosterTest {
protected:
    MagnetController& Magnet() { return *HudBottom().GetComponentInChildren<MagnetController>(); }
    bool MagnetLocked() { return Locked(*Magnet().Lock, *Magnet().BuyButton); }
    /// Starts `level` as the level the HUD shows as `shown`.
    void StartAs(int shown, const Socketfall::LevelData& level, int coins) {
        save = std::make_unique<Engine::MemoryStore>();
        save->SetInt("Level", shown - 1);
        Start(level, coins);
        WaitForIris();
        Step();
    }
    PlugMover& PlugOf(ShapeType shape) {
        for (PlugMover* plug : Plugs())
            if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == shape) return *plug;
        throw std::logic_error("no such plug");
    }
};

struct MagnetCase {
    const char* name;
    int shownLevel;
    int coins;
    bool available;
};
void PrintTo(const MagnetCase& c, std::ostream* os) {
    *os << c.name;
}

class MagnetPrice : public MagnetTest, public ::testing::WithParamInterface<MagnetCase> {};

// Available from its unlock level on, exactly when the balance covers the
// price; before that level it shows the level and buys nothing at any balance.
TEST_P(MagnetPrice, APressPullsAPlugOnlyFromTheUnlockLevelAndWhenTheBalanceCoversThePrice) {
    const MagnetCase c = GetParam();
    StartAs(c.shownLevel, MagnetLevel({ShapeType::Cube}), c.coins);
    const bool unlocked = c.shownLevel >= 7;
    EXPECT_EQ(MagnetLocked(), !c.available);
    EXPECT_EQ(Magnet().PriceTag->ActiveSelf(), unlocked);
    EXPECT_EQ(Magnet().LevelTag->ActiveSelf(), !unlocked);
    Tap(Magnet().GetGameObject());
    EXPECT_EQ(raised[EventTypes::MagnetPull], c.available ? 1 : 0);
    EXPECT_EQ(Coins(), c.available ? c.coins - 250 : c.coins);
    EXPECT_EQ(SocketFor(ShapeType::Cube).closed, c.available);
}

INSTANTIATE_TEST_SUITE_P(Balances, MagnetPrice,
                         ::testing::Values(MagnetCase{"Level7Short", 7, 249, false},
                                           MagnetCase{"Level7Enough", 7, 250, true},
                                           MagnetCase{"Level30Enough", 30, 251, true},
                                           MagnetCase{"Level6Rich", 6, 100000, false},
                                           MagnetCase{"Level1Rich", 1, 100000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The front stage's first open socket takes the first shelf plug that fits
// it: the plug leaves the shelf at once, arcs over and is seated through the
// path of a dragged plug (lowered into the seat, CheckPins, its 10 coins).
TEST_F(MagnetTest, ThePulledPlugFliesIntoItsSocketAndIsSeatedLikeADraggedOne) {
    // The Star is for the back stage: passed over, as the Cube is.
    StartAs(7, MagnetLevel({ShapeType::Star, ShapeType::Hearth, ShapeType::Cube}), 300);
    ASSERT_FALSE(MagnetLocked());
    DetectionPoint& cube = SocketFor(ShapeType::Cube);
    PlugMover& plug = PlugOf(ShapeType::Cube);
    Tap(Magnet().GetGameObject());
    ASSERT_EQ(raised[EventTypes::MagnetPull], 1);
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Magnet), 1);
    EXPECT_TRUE(cube.closed);
    EXPECT_FALSE(plug.InPlay()) << "out of the player's reach and off its shelf place";
    EXPECT_FALSE(SocketFor(ShapeType::Hearth).closed);
    EXPECT_TRUE(MagnetLocked());
    EXPECT_EQ(raised[EventTypes::CheckPins], 0);
    StepSeconds(MagnetController::kFlightTime * 0.5);
    EXPECT_GT(plug.GetTransform().Position().y, -1.5f) << "it rises off the shelf";
    StepSeconds(MagnetController::kFlightTime * 0.5 + 2.0 * DetectionPoint::kMoveTime + 0.1);
    EXPECT_EQ(raised[EventTypes::CheckPins], 1);
    EXPECT_EQ(Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::Put), 1);
    EXPECT_LT(glm::distance(plug.GetTransform().Position(), cube.downPos->GetTransform().Position()), 0.01f);
    StepSeconds(2.0);
    EXPECT_EQ(Coins(), 300 - 250 + 10) << "the seat pays its coin like any seat";
    EXPECT_TRUE(MagnetLocked()) << "60 coins cannot buy another";
    EXPECT_EQ(raised[EventTypes::StageDropped], 0) << "the Heart socket is still open";
}

TEST_F(MagnetTest, TheButtonUnlocksOnceThePlugIsSeatedAndASecondPullTakesTheNextSocket) {
    StartAs(8, MagnetLevel({ShapeType::Hearth, ShapeType::Cube, ShapeType::Star}), 1000);
    Tap(Magnet().GetGameObject());
    Tap(Magnet().GetGameObject());
    EXPECT_EQ(raised[EventTypes::MagnetPull], 1) << "locked while the first plug flies";
    StepSeconds(MagnetController::kFlightTime + 2.0 * DetectionPoint::kMoveTime + 0.1);
    ASSERT_FALSE(MagnetLocked());
    Tap(Magnet().GetGameObject());
    EXPECT_EQ(raised[EventTypes::MagnetPull], 2);
    EXPECT_TRUE(SocketFor(ShapeType::Hearth).closed);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::StageDropped], 1) << "the front stage is full and falls";
    EXPECT_EQ(Coins(), 1000 - 500 + 20);
}

// A hammer bought while the pulled plug flies strikes a stage whose socket is
// already the plug's: the plug rides away in it, only the plug of the socket
// still open leaves with the stage, and the level plays on to its win.
TEST_F(MagnetTest, AHammerStrikingWhileThePulledPlugFliesTakesItAlongAndTheLevelIsStillWon) {
    StartAs(7, MagnetLevel({ShapeType::Cube, ShapeType::Hearth, ShapeType::Star}), 1000);
    Tap(Magnet().GetGameObject());
    ASSERT_EQ(raised[EventTypes::MagnetPull], 1);
    Tap(Hammer().GetGameObject());
    ASSERT_EQ(raised[EventTypes::CrashTime], 1);
    StepSeconds(4.0);
    EXPECT_TRUE(PlugOf(ShapeType::Hearth).Smashed()) << "the open Heart socket's plug left with the stage";
    EXPECT_FALSE(PlugOf(ShapeType::Cube).Smashed()) << "the pulled Cube is seated, not smashed";
    EXPECT_EQ(IGM::Instance()->SmashedPlugs(), 1u);
    PlugMover& star = PlugOf(ShapeType::Star);
    ASSERT_TRUE(star.InPlay());
    DetectionPoint& socket = SocketFor(ShapeType::Star);
    EXPECT_LT(DragUntilTaken(star, socket), 300);
    for (int i = 0; i < 180 && raised[EventTypes::LevelSuccess] == 0; ++i) Step();
    EXPECT_TRUE(socket.closed);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

struct NoPullCase {
    const char* name;
    std::vector<ShapeType> shelf;
    /// The player holds the one plug that would fit.
    bool held;
};
void PrintTo(const NoPullCase& c, std::ostream* os) {
    *os << c.name;
}

class MagnetRefusal : public MagnetTest, public ::testing::WithParamInterface<NoPullCase> {};

// With nothing on the shelf for the front stage, the press shakes the button
// and buys nothing, as a press the balance cannot cover does.
TEST_P(MagnetRefusal, APressWithNoFittingShelfPlugShakesAndCostsNothing) {
    const NoPullCase& c = GetParam();
    StartAs(7, MagnetLevel(c.shelf), 1000);
    if (c.held) Pointer(Engine::EventType::PointerDown, ScreenPoint(PlugOf(ShapeType::Cube)));
    Step();
    const size_t failures = Haptics().Count(Engine::Haptics::Pulse::Failure);
    const glm::vec3 rest = Magnet().GetTransform().LocalPosition();
    if (c.held) {
        // A second finger is not modelled: the press is the magnet's own.
        Magnet().Press();
    } else {
        Tap(Magnet().GetGameObject());
    }
    Step(3);
    EXPECT_NE(Magnet().GetTransform().LocalPosition(), rest) << "the shake";
    EXPECT_EQ(Haptics().Count(Engine::Haptics::Pulse::Failure) - failures, 1u);
    EXPECT_EQ(raised[EventTypes::MagnetPull], 0);
    EXPECT_EQ(Coins(), 1000);
    StepSeconds(1.0);
    EXPECT_FALSE(MagnetLocked());
}

INSTANTIATE_TEST_SUITE_P(Shelves, MagnetRefusal,
                         ::testing::Values(NoPullCase{"OnlyTheBackStagesPlug", {ShapeType::Star}, false},
                                           NoPullCase{"TheFittingPlugIsInTheHand", {ShapeType::Cube}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The HUD has one slot per row of boosters.json, in slot order from the left
// edge to the right edge; the magnet's hint greets it on its level only.
TEST_F(MagnetTest, TheHudLaysOutASlotPerBoosterAndTheHintShowsOnTheUnlockLevelOnly) {
    StartAs(7, MagnetLevel({ShapeType::Cube}), 0);
    const Engine::GameObject& bottom = HudBottom();
    const char* expected[] = {"freezeButton", "magnetButton", "hammerButton"};
    float lastX = -1.0f;
    for (int i = 0; i < 3; ++i) {
        const Engine::GameObject* slot = bottom.FindChild("BoosterSlot" + std::to_string(i));
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->FindChild(expected[i]), nullptr) << i;
        const float x = Engine::UI::RectOf(*slot).Center().x;
        EXPECT_GT(x, lastX);
        lastX = x;
    }
    EXPECT_EQ(bottom.FindChild("BoosterSlot3"), nullptr);
    const Engine::GameObject& hint = *Magnet().Hint;
    EXPECT_TRUE(hint.ActiveSelf());
    EXPECT_FLOAT_EQ(hint.GetComponent<Engine::UI::CanvasGroup>()->Alpha(), 1.0f);
    StepSeconds(BoosterController::kHintTime + 1.0);
    EXPECT_FLOAT_EQ(hint.GetComponent<Engine::UI::CanvasGroup>()->Alpha(), 0.0f);
}

TEST_F(MagnetTest, TheHintStaysHiddenOnTheLevelsAfter) {
    StartAs(8, MagnetLevel({ShapeType::Cube}), 0);
    EXPECT_FALSE(Magnet().Hint->ActiveSelf());
}

}  // namespace
}  // namespace GameplayTest
