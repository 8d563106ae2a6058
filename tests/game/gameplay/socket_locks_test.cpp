// Locked sockets, played through pointer drags and the booster buttons: a
// padlocked socket takes no plug until every other socket of its stage is
// seated, then springs open; the magnet and the holding tray's loss look only
// at sockets that take plugs, the hammer takes the locked sockets' plugs too,
// and the bot wins a level where the wrong park loses.

#include "tests/game/gameplay/play_fixture.h"

#include "game/audio/audio_manager.h"
#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/magnet.h"
#include "game/gameplay/socket_locks.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::Audio::AudioID;
using enum ShapeType;

// One stage: a locked Cube socket and a Star; the two plugs on the shelf.
Socketfall::LevelData LockedCube() {
    Socketfall::LevelData level = OneStage({{Cube, {-0.9f, 0.0f}, true}, {Star, {0.9f, 0.0f}}},
                                           {OnShelf(Cube, -0.42f), OnShelf(Star, 0.42f)});
    return level;
}

// Three stages: Circle (locked) and Hearth, then a Circle, then a Cube and a Hearth. The plugs
// come Circle, Hearth, Hearth, Cube, Circle to two shelf places beside one holding place. The
// locked socket's Circle stands on the shelf from the start, but parking it loses: the one
// holding place is then spent when the middle stage's Circle needs it. Seating the Hearth, or
// parking a Hearth, wins.
Socketfall::LevelData ParkTheRightPlug() {
    Socketfall::LevelData level = OneStage({{Circle, {-0.9f, 0.0f}, true}, {Hearth, {0.9f, 0.0f}}}, {});
    Socketfall::StageData middle = level.stages[0];
    middle.depth = 0.6f;
    middle.height = 0.96f;
    middle.sockets = {{Circle, {0.0f, 0.0f}}};
    Socketfall::StageData back = level.stages[0];
    back.depth = 1.2f;
    back.height = 1.92f;
    back.sockets = {{Cube, {-0.9f, 0.0f}}, {Hearth, {0.9f, 0.0f}}};
    level.stages.push_back(middle);
    level.stages.push_back(back);
    for (ShapeType shape : {Circle, Hearth, Hearth, Cube, Circle})
        level.plugs.push_back(OnShelf(shape, 0.0f));
    level.tray = {{0.6f, -2.36f, -1.25f}, {2.24f, 1.2f}, 2};
    level.holding.places = 1;
    level.hint = "Fill the other holes to open a padlock";
    return level;
}

class SocketLocksTest : public PlayTest {
protected:
    DetectionPoint& SocketOf(ShapeType shape) { return SocketFor(shape); }
    Engine::GameObject& Padlock(DetectionPoint& socket) {
        return *socket.GetGameObject().FindChild("Padlock");
    }
    template <typename Booster>
    Engine::GameObject& Button() {
        return Hub().menuManager->gamePanel->bottompanel->GetComponentInChildren<Booster>()->GetGameObject();
    }
    void StartAs(int shown, const Socketfall::LevelData& level, int coins) {
        save = std::make_unique<Engine::MemoryStore>();
        save->SetInt("Level", shown - 1);
        Start(level, coins);
        WaitForIris();
        StepSeconds(0.5);
    }
    HoldingTray& Tray() { return *app->Scenes().FindObjectsOfType<HoldingTray>().at(0); }
    // A plug of `shape` standing on the shelf (in play and not parked).
    PlugMover& OnTheShelf(ShapeType shape) {
        for (PlugMover* plug : app->Scenes().FindObjectsOfType<PlugMover>())
            if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == shape && plug->InPlay() &&
                !Tray().Holds(*plug))
                return *plug;
        throw std::logic_error("no such plug on the shelf");
    }
};

TEST_F(SocketLocksTest, ALockedSocketTakesNoPlugUntilTheOtherIsSeatedThenSpringsOpenAndTakesOne) {
    Start(LockedCube());
    WaitForIris();
    DetectionPoint& cube = SocketOf(Cube);
    ASSERT_TRUE(cube.locked);
    EXPECT_TRUE(Padlock(cube).ActiveInHierarchy());
    EXPECT_TRUE(cube.GetGameObject().FindChild("LockPlate")->ActiveInHierarchy()) << "the hole is shut";

    // Held over the padlocked hole, the Cube is neither taken nor refused: it flies back when let go.
    Drag(ScreenPoint(PlugOf(Cube)), ScreenPoint(cube), 40);
    StepSeconds(1.0);
    EXPECT_FALSE(cube.closed);
    EXPECT_TRUE(PlugOf(Cube).InPlay());
    EXPECT_EQ(Hub().audioManager->PlayCount(AudioID::WrongShape), 0);
    EXPECT_EQ(Haptics().Count(Engine::Haptics::Pulse::Failure), 0u);

    DragUntilTaken(PlugOf(Star), SocketOf(Star));
    EXPECT_TRUE(cube.locked) << "the lock waits for the Star to settle";
    StepSeconds(0.6);
    EXPECT_FALSE(cube.locked);
    EXPECT_EQ(Hub().audioManager->PlayCount(AudioID::Unlock), 1);
    StepSeconds(1.0);
    EXPECT_FALSE(Padlock(cube).ActiveSelf()) << "the padlock flew off";
    EXPECT_FALSE(cube.GetGameObject().FindChild("LockPlate")->ActiveSelf()) << "the hole opened";
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 0);

    DragUntilTaken(PlugOf(Cube), cube);
    EXPECT_TRUE(cube.closed);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(Hub().audioManager->PlayCount(AudioID::Unlock), 1);
}

// A player holding the Cube over the padlock while the Star settles need not wiggle it: the
// socket takes the plug held over it as it opens.
TEST_F(SocketLocksTest, APlugHeldOverAPadlockIsTakenAsItOpens) {
    // The Star stands just above its socket and falls in at the start.
    Start(OneStage({{Cube, {-0.9f, 0.0f}, true}, {Star, {0.9f, 0.0f}}},
                   {OnShelf(Cube, -0.42f), {Star, {0.9f, 0.75f, -0.5f}}}));
    DetectionPoint& cube = SocketOf(Cube);
    glm::vec2 at = ScreenPoint(PlugOf(Cube));
    const glm::vec2 to = ScreenPoint(cube);
    Pointer(Engine::EventType::PointerDown, at);
    for (int i = 0; i < 120 && cube.locked; ++i) {
        const glm::vec2 d = to - at;
        at += glm::length(d) > 40.0f ? d * (40.0f / glm::length(d)) : d;
        Pointer(Engine::EventType::PointerMove, at);
        Step();
    }
    ASSERT_FALSE(cube.locked) << "the Star settled";
    ASSERT_TRUE(SocketOf(Star).closed);
    Step(5);
    EXPECT_TRUE(cube.closed);
    Pointer(Engine::EventType::PointerUp, at);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(SocketLocksTest, TheMagnetPassesOverALockedSocketAndPullsItsPlugOnceItOpens) {
    // The locked Cube socket comes first on the stage: a magnet that looked at it would pull the Cube.
    StartAs(7, LockedCube(), 600);
    Tap(Button<MagnetController>());
    StepSeconds(2.0);
    EXPECT_TRUE(SocketOf(Star).closed);
    EXPECT_FALSE(SocketOf(Cube).closed);
    EXPECT_FALSE(SocketOf(Cube).locked);
    Tap(Button<MagnetController>());
    StepSeconds(2.0);
    EXPECT_TRUE(SocketOf(Cube).closed);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

struct HammerCase {
    const char* name;
    bool starSeatedFirst;
    size_t smashed;
};
void PrintTo(const HammerCase& c, std::ostream* os) {
    *os << c.name;
}

class HammerOnALockedStage : public SocketLocksTest, public ::testing::WithParamInterface<HammerCase> {};

// The front stage takes a locked Cube and a Star, the one behind a Circle. Each
// socket still without its plug, locked or opened, sends one plug away with the stage.
TEST_P(HammerOnALockedStage, TakesAPlugForEverySocketNotSeated) {
    const HammerCase c = GetParam();
    Socketfall::LevelData level = LockedCube();
    Socketfall::StageData back = level.stages[0];
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{Circle, {0.0f, 0.0f}}};
    level.stages.push_back(back);
    level.plugs.push_back(OnShelf(Circle, 1.26f));
    StartAs(1, level, 1000);
    if (c.starSeatedFirst) {
        DragUntilTaken(PlugOf(Star), SocketOf(Star));
        StepSeconds(1.0);
        ASSERT_FALSE(SocketOf(Cube).locked);
    }
    Tap(Button<HammerController>());
    StepSeconds(4.0);
    EXPECT_EQ(IGM::Instance()->SmashedPlugs(), c.smashed);
    EXPECT_FALSE(PlugOf(Cube).InPlay()) << "the locked socket's Cube left with its stage";
    EXPECT_TRUE(PlugOf(Circle).InPlay());
    DragUntilTaken(PlugOf(Circle), SocketOf(Circle));
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, HammerOnALockedStage,
                         ::testing::Values(HammerCase{"AtTheStart", false, 2},
                                           HammerCase{"OnceTheLockOpened", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The front stage takes a locked Cube and a Star, the one behind a Circle and a Hearth; the plugs
// come Cube, Circle, Hearth, Star to two places beside one holding place. Parked, the Cube fits only
// the locked socket, and the shelf's Circle and Hearth fit nothing: the level is lost, and the tray
// says so at once instead of leaving the player to the countdown.
TEST_F(SocketLocksTest, APlugFittingOnlyALockedSocketDoesNotKeepTheTrayFromJudgingTheLoss) {
    resultPanels = true;
    Socketfall::LevelData level = LockedCube();
    level.plugs.clear();
    Socketfall::StageData back = level.stages[0];
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{Circle, {-0.9f, 0.0f}}, {Hearth, {0.9f, 0.0f}}};
    level.stages.push_back(back);
    for (ShapeType shape : {Cube, Circle, Hearth, Star}) level.plugs.push_back(OnShelf(shape, 0.0f));
    level.tray = {{0.6f, -2.36f, -1.25f}, {2.24f, 1.2f}, 2};
    level.holding.places = 1;
    Start(level);
    WaitForIris();
    StepSeconds(0.5);
    Drag(ScreenPoint(PlugOf(Cube)), ScreenPoint(Tray().places[0]));
    StepSeconds(1.5);
    ASSERT_TRUE(Tray().Holds(PlugOf(Cube)));
    EXPECT_EQ(raised[EventTypes::LevelFail], 1);
    EXPECT_TRUE(Tray().RaisedFail());
}

TEST_F(SocketLocksTest, ParkingTheLockedSocketsPlugLosesOneStageLaterAndRetryShutsThePadlockAgain) {
    resultPanels = true;
    Start(ParkTheRightPlug());
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& circle = OnTheShelf(Circle);
    Drag(ScreenPoint(circle), ScreenPoint(Tray().places[0]));
    StepSeconds(1.0);
    ASSERT_TRUE(Tray().Holds(circle));
    DragUntilTaken(OnTheShelf(Hearth), SocketOf(Hearth));
    StepSeconds(1.0);
    // Open now, the locked socket takes the parked Circle, and the holding place is spent.
    DragUntilTaken(circle, *IGM::Instance()->stages.front()->_detectionPoints[0]);
    StepSeconds(2.5);
    EXPECT_EQ(raised[EventTypes::LevelFail], 1)
        << "the middle stage's Circle can neither come in nor be parked";

    const Engine::GameObject* retry = nullptr;
    for (int i = 0; i < 600 && !(retry = Socketfall::SettledResultButton(*app, false)); ++i) Step();
    ASSERT_NE(retry, nullptr);
    Tap(*retry);
    for (int i = 0; i < 600 && raised[EventTypes::LoadSceneFinish] < 2; ++i) Step();
    ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 2);
    Step();
    DetectionPoint& locked = *IGM::Instance()->stages.front()->_detectionPoints[0];
    EXPECT_TRUE(locked.locked);
    EXPECT_TRUE(Padlock(locked).ActiveInHierarchy());
    EXPECT_EQ(Tray().FreePlaces(), 1u);
}

TEST_F(SocketLocksTest, TheTrayWaitsWhileALockIsAboutToOpen) {
    Start(ParkTheRightPlug());
    WaitForIris();
    StepSeconds(0.5);
    // Park a Hearth (the last place), seat the other: for a moment only the locked Circle is open.
    Drag(ScreenPoint(OnTheShelf(Hearth)), ScreenPoint(Tray().places[0]));
    StepSeconds(1.0);
    ASSERT_EQ(Tray().FreePlaces(), 0u);
    DragUntilTaken(OnTheShelf(Hearth), SocketOf(Hearth));
    StepSeconds(1.5);
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    EXPECT_FALSE(IGM::Instance()->stages.front()->_detectionPoints[0]->locked);
}

// The bot's planner reads the padlock: it seats the Hearth, the one seat there is. Taking the
// locked socket for open it would plan the Circle into it, a move the padlock refuses.
TEST_F(SocketLocksTest, TheBotsPlannerSeesThePadlock) {
    Start(ParkTheRightPlug());
    WaitForIris();
    StepSeconds(0.5);
    const auto move = Socketfall::PlanHoldingMove();
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->socket, &SocketOf(Hearth));
    EXPECT_EQ(move->plug, &OnTheShelf(Hearth));
}

struct BotCase {
    const char* name;
    Socketfall::AutoplayPace pace;
    bool boosters;
};
void PrintTo(const BotCase& c, std::ostream* os) {
    *os << c.name;
}

class BotOnALockedLevel : public SocketLocksTest, public ::testing::WithParamInterface<BotCase> {};

// The bot's planner must know the Circle socket is locked: taking it for open, it would
// drag the Circle standing on the shelf at the padlock again and again.
TEST_P(BotOnALockedLevel, WinsWithoutTheLosingPark) {
    const BotCase c = GetParam();
    StartAs(10, ParkTheRightPlug(), 100000);
    ExpectTheBotWonTheLevel(PlayWithTheBot(c.pace, c.boosters, 60 * 90));
}

INSTANTIATE_TEST_SUITE_P(Paces, BotOnALockedLevel,
                         ::testing::Values(BotCase{"Fast", Socketfall::AutoplayPace::Fast, false},
                                           BotCase{"FastBoosters", Socketfall::AutoplayPace::Fast, true},
                                           BotCase{"Human", Socketfall::AutoplayPace::Human, false},
                                           BotCase{"HumanBoosters", Socketfall::AutoplayPace::Human, true},
                                           BotCase{"HumanSlow", Socketfall::AutoplayPace::HumanSlow, false},
                                           BotCase{"HumanSlowBoosters", Socketfall::AutoplayPace::HumanSlow,
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameplayTest
