// Piles played through pointer drags: only the top plug of a pile comes off,
// a press below wobbles the pile and takes nothing, the pile stands still,
// the one below comes free with a knock when the top leaves, a pile's shelf
// place frees only with its last plug, the hammer takes the top-most buried
// plug and lets the ones above settle, the magnet leaves buried plugs alone,
// and with the holding tray full and only a buried plug fitting the level is lost.

#include "tests/game/gameplay/play_fixture.h"

#include "game/audio/audio_manager.h"
#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/magnet.h"
#include "game/gameplay/pin_color_controller.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/shelf_queue.h"
#include "game/levels/solver.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::Audio::AudioID;

class PlugPilesTest : public PlayTest {
protected:
    // The front stage takes a Star and a Circle, the one behind a Cube. The Cube
    // stands on the Star; the Circle stands beside them.
    static Socketfall::LevelData CubeOnStar() {
        Socketfall::LevelData level = OneStage(
            {{ShapeType::Star, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
            {OnShelf(ShapeType::Star, -0.42f), {ShapeType::Cube, {}}, OnShelf(ShapeType::Circle, 0.42f)});
        level.plugs[1].on = 0;
        Socketfall::StageData back = level.stages[0];
        back.depth = 0.6f;
        back.height = 0.96f;
        back.sockets = {{ShapeType::Cube, {0.0f, 0.0f}}};
        level.stages.push_back(back);
        return level;
    }
    // CubeOnStar on a shelf of two places beside one holding place, a Hearth
    // waiting for the stage behind.
    static Socketfall::LevelData WithTray() {
        Socketfall::LevelData level = CubeOnStar();
        level.stages[1].sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Hearth, {0.9f, 0.0f}}};
        level.plugs.push_back({ShapeType::Hearth, {}});
        level.tray = {{0.6f, -2.36f, -1.25f}, {2.0f, 1.2f}, 2};
        level.holding.places = 1;
        return level;
    }

    PlugPiles& Piles() { return *app->Scenes().FindObjectsOfType<PlugPiles>().at(0); }
    HoldingTray& Tray() { return *app->Scenes().FindObjectsOfType<HoldingTray>().at(0); }
    ShelfQueue& Queue() { return *app->Scenes().FindObjectsOfType<ShelfQueue>().at(0); }
    PlugMover& Plug(size_t index) { return *IGM::Instance()->plugs.at(index); }
    int Plays(AudioID id) { return Hub().audioManager->PlayCount(id); }
    glm::vec4 Shade(PlugMover& plug) {
        const auto shape = static_cast<size_t>(plug.GetComponent<PlugStylecontroller>()->_selectedShape);
        return plug.GetComponent<PinColorController>()->_pinMeshes[shape]->materials[0]->GetColor(
            "_BaseColor");
    }
    // Up over the pile, across and down onto the holding place: a pile stands still in a plug's way.
    void Park(PlugMover& plug) {
        const glm::vec3 lift(0.0f, 1.6f, 0.0f);
        const glm::vec3 from = plug.GetTransform().Position();
        std::vector<glm::vec2> path{ScreenPoint(from + lift), ScreenPoint(Tray().places[0] + lift),
                                    ScreenPoint(Tray().places[0])};
        glm::vec2 at = ScreenPoint(from);
        Pointer(Engine::EventType::PointerDown, at);
        Step();
        for (glm::vec2 to : path)
            while (glm::distance(at, to) > 0.0f) {
                const glm::vec2 d = to - at;
                at += glm::length(d) > 30.0f ? d * (30.0f / glm::length(d)) : d;
                Pointer(Engine::EventType::PointerMove, at);
                Step();
            }
        Step(20);
        Pointer(Engine::EventType::PointerUp, at);
        StepSeconds(1.0);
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
};

TEST_F(PlugPilesTest, APressOnABuriedPlugWobblesThePileAndOnlyTheTopComesOff) {
    Start(CubeOnStar());
    WaitForIris();
    StepSeconds(1.0);
    PlugMover& star = Plug(0);
    PlugMover& cube = Plug(1);
    const glm::vec3 starAt = star.GetTransform().Position();
    EXPECT_NEAR(cube.GetTransform().Position().y - starAt.y, PlugPiles::kRise, 0.02f)
        << "the Cube stands on the Star";
    EXPECT_LT(Shade(star).r, PlugColor(ShapeType::Star).r) << "a buried plug is drawn darker";

    // Dragged from under the Cube, the Star stays where it is and its socket stays open.
    const int refusals = Plays(AudioID::WrongShape);
    Drag(ScreenPoint(star), ScreenPoint(SocketFor(ShapeType::Star)));
    EXPECT_FALSE(SocketFor(ShapeType::Star).closed);
    EXPECT_FALSE(star._drag);
    EXPECT_EQ(Plays(AudioID::WrongShape), refusals + 1) << "the press is answered";
    StepSeconds(2.0);
    EXPECT_LT(glm::distance(star.GetTransform().Position(), starAt), 0.02f)
        << "the wobble comes back to rest";
    EXPECT_LT(glm::distance(cube.GetTransform().Position(), starAt + glm::vec3(0, PlugPiles::kRise, 0)),
              0.02f)
        << "the pile stands still";

    // The Cube let go anywhere but a socket goes back onto the Star.
    Drag(ScreenPoint(cube), ScreenPoint(cube) + glm::vec2(-160.0f, 120.0f));
    StepSeconds(1.5);
    EXPECT_LT(glm::distance(cube.GetTransform().Position(), starAt + glm::vec3(0, PlugPiles::kRise, 0)),
              0.03f);
    EXPECT_TRUE(Piles().Buried(star));
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 0);
}

TEST_F(PlugPilesTest, TheTopParkedFreesThePlugBelowWithAKnockAndThePilesPlaceFreesOnlyWithItsLastPlug) {
    Start(WithTray());
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& star = Plug(0);
    PlugMover& cube = Plug(1);
    ASSERT_EQ(Queue().Waiting(), 1u) << "the pile and the Circle take both places; the Hearth waits";
    const int knocks = Plays(AudioID::Settle);

    Park(cube);
    ASSERT_TRUE(Tray().Holds(cube));
    EXPECT_FALSE(Piles().Buried(star));
    EXPECT_EQ(Plays(AudioID::Settle), knocks + 1) << "the Star comes free with a knock";
    EXPECT_EQ(Shade(star), PlugColor(ShapeType::Star)) << "free, it takes its own colour again";
    EXPECT_EQ(Queue().Waiting(), 1u) << "the Star still stands in the pile's place";

    DragUntilTaken(star, SocketFor(ShapeType::Star));
    StepSeconds(1.0);
    EXPECT_EQ(Queue().Waiting(), 0u) << "the pile's last plug gone, the Hearth slid into its place";
    DragUntilTaken(*FreePlug(ShapeType::Circle), SocketFor(ShapeType::Circle));
    StepSeconds(2.0);
    DragUntilTaken(*FreePlug(ShapeType::Hearth), SocketFor(ShapeType::Hearth));
    DragUntilTaken(cube, SocketFor(ShapeType::Cube));
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(PlugPilesTest, WithTheTrayFullAndOnlyABuriedPlugFittingTheLevelIsLostAndRetryStacksThePileAgain) {
    resultPanels = true;
    // The Circle parked first takes the only holding place; the Cube then can go nowhere.
    Start(WithTray());
    WaitForIris();
    StepSeconds(0.5);
    Park(Plug(2));
    ASSERT_TRUE(Tray().Holds(Plug(2)));
    DragUntilTaken(Plug(2), SocketFor(ShapeType::Circle));
    StepSeconds(1.0);
    ASSERT_EQ(Tray().FreePlaces(), 0u);
    StepSeconds(1.0);
    EXPECT_EQ(raised[EventTypes::LevelFail], 1) << "the Star fits, but the Cube on it has nowhere to go";

    const Engine::GameObject* retry = nullptr;
    for (int i = 0; i < 600 && !(retry = Socketfall::SettledResultButton(*app, false)); ++i) Step();
    ASSERT_NE(retry, nullptr) << "the fail panel offers Retry";
    Tap(*retry);
    for (int i = 0; i < 600 && raised[EventTypes::LoadSceneFinish] < 2; ++i) Step();
    ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 2);
    StepSeconds(0.5);
    EXPECT_TRUE(Piles().Buried(Plug(0))) << "the Cube stands on the Star again";
    EXPECT_EQ(Tray().FreePlaces(), 1u);
    EXPECT_EQ(Queue().Waiting(), 1u);
}

TEST_F(PlugPilesTest, TheHammerTakesTheTopMostBuriedPlugAndThePlugsAboveSettleOntoTheShelf) {
    // The Star at the bottom of Star, Cube, Circle; the front stage takes only the Star.
    Socketfall::LevelData level = CubeOnStar();
    level.stages[0].sockets = {{ShapeType::Star, {0.0f, 0.0f}}};
    level.stages[1].sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}};
    level.plugs[2] = {ShapeType::Circle, {}};
    level.plugs[2].on = 1;
    StartAs(30, level, 1000);
    PlugMover& star = Plug(0);
    PlugMover& cube = Plug(1);
    PlugMover& circle = Plug(2);
    const glm::vec3 base = star.GetTransform().Position();
    Tap(Button<HammerController>());
    ASSERT_EQ(raised[EventTypes::CrashTime], 1);
    StepSeconds(HammerActionController::kFlightTime + HammerActionController::kDropDelay + 1.5);
    EXPECT_TRUE(star.Smashed());
    EXPECT_FALSE(cube.Smashed());
    EXPECT_LT(glm::distance(cube.GetTransform().Position(), base), 0.03f)
        << "the Cube settled onto the shelf";
    EXPECT_LT(glm::distance(circle.GetTransform().Position(), base + glm::vec3(0, PlugPiles::kRise, 0)),
              0.03f);
    EXPECT_TRUE(Piles().Buried(cube));
    DragUntilTaken(circle, SocketFor(ShapeType::Circle));
    DragUntilTaken(cube, SocketFor(ShapeType::Cube));
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

struct HammerCase {
    const char* name;
    ShapeType bottom, top;
    size_t smashed, spared;
};
void PrintTo(const HammerCase& c, std::ostream* os) {
    *os << c.name;
}

class HammerOverAPileAndIce : public PlugPilesTest, public ::testing::WithParamInterface<HammerCase> {};

// The hammer's order with covers, as the solver's Smash: a pile's top before a frozen plug on
// the shelf, and the frozen one before a plug buried in a pile.
TEST_P(HammerOverAPileAndIce, TakesThePlugTheSolverTakes) {
    const HammerCase& c = GetParam();
    Socketfall::LevelData level =
        OneStage({{ShapeType::Cube, {0.0f, 0.0f}}},
                 {OnShelf(c.bottom, -0.42f), {c.top, {}}, OnShelf(ShapeType::Cube, 0.42f)});
    level.plugs[1].on = 0;
    level.plugs[2].ice = 3;
    Socketfall::StageData back = level.stages[0];
    back.depth = 0.6f;
    back.height = 0.96f;
    back.sockets = {{ShapeType::Star, {-0.9f, 0.0f}}, {ShapeType::Cube, {0.9f, 0.0f}}};
    level.stages.push_back(back);
    const auto puzzle = Socketfall::Solver::FromLevel(level);
    const auto smashed = Socketfall::Solver::Smash(puzzle, Socketfall::Solver::Start(puzzle));
    // The search agrees: a pile's top leaves the frozen Cube (cracked once); else the ice goes.
    EXPECT_EQ(smashed.covered.size(), c.smashed == 1 ? 1u : 0u);
    StartAs(30, level, 1000);
    Tap(Button<HammerController>());
    StepSeconds(HammerActionController::kFlightTime + HammerActionController::kDropDelay + 1.5);
    EXPECT_TRUE(Plug(c.smashed).Smashed());
    EXPECT_FALSE(Plug(c.spared).Smashed());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, HammerOverAPileAndIce,
    ::testing::Values(HammerCase{"ThePilesTopBeforeTheIce", ShapeType::Star, ShapeType::Cube, 1, 2},
                      HammerCase{"TheIceBeforeTheBuriedCube", ShapeType::Cube, ShapeType::Star, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlugPilesTest, TheMagnetPullsNoPlugFromUnderAnother) {
    // The front stage takes only the buried Star.
    Socketfall::LevelData level = CubeOnStar();
    level.stages[0].sockets = {{ShapeType::Star, {0.0f, 0.0f}}};
    level.stages[1].sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}};
    StartAs(7, level, 1000);
    Tap(Button<MagnetController>());
    EXPECT_EQ(raised[EventTypes::MagnetPull], 0);
    EXPECT_EQ(Coins(), 1000) << "a refused press costs nothing";
    EXPECT_FALSE(SocketFor(ShapeType::Star).closed);
}

struct BotCase {
    const char* name;
    Socketfall::AutoplayPace pace;
    bool boosters;
};
void PrintTo(const BotCase& c, std::ostream* os) {
    *os << c.name;
}

class BotOnAPile : public PlugPilesTest, public ::testing::WithParamInterface<BotCase> {};

// The bot digs the Star out (parking the Cube) at every pace, with boosters too.
TEST_P(BotOnAPile, WinsTheLevel) {
    const BotCase& c = GetParam();
    StartAs(30, WithTray(), 100000);
    ExpectTheBotWonTheLevel(PlayWithTheBot(c.pace, c.boosters, 60 * 60));
}

INSTANTIATE_TEST_SUITE_P(Paces, BotOnAPile,
                         ::testing::Values(BotCase{"Fast", Socketfall::AutoplayPace::Fast, false},
                                           BotCase{"FastWithBoosters", Socketfall::AutoplayPace::Fast, true},
                                           BotCase{"Human", Socketfall::AutoplayPace::Human, false},
                                           BotCase{"HumanSlow", Socketfall::AutoplayPace::HumanSlow, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class BotOnAPileBesideAPadlock : public PlugPilesTest, public ::testing::WithParamInterface<BotCase> {};

// The fixture's front stage locks its Star, which stands under a Cube the stage behind needs,
// beside one holding place: the bot seats the Circle, parks the Cube and seats the Star as
// the padlock springs. Parking the Circle first would lose (the solver's losing first move).
TEST_P(BotOnAPileBesideAPadlock, WinsTheLevel) {
    const BotCase& c = GetParam();
    const Socketfall::LevelData level =
        Socketfall::LevelData::Load(SOCKETFALL_TEST_LEVELS, "levels/piles/padlock.json");
    const auto search = Socketfall::Solver::Analyse(Socketfall::Solver::FromLevel(level));
    ASSERT_TRUE(search.winnable);
    EXPECT_EQ(search.losingFirstMoves, 1u);
    StartAs(30, level, 100000);
    ExpectTheBotWonTheLevel(PlayWithTheBot(c.pace, c.boosters, 60 * 60));
}

INSTANTIATE_TEST_SUITE_P(Paces, BotOnAPileBesideAPadlock,
                         ::testing::Values(BotCase{"Fast", Socketfall::AutoplayPace::Fast, false},
                                           BotCase{"FastWithBoosters", Socketfall::AutoplayPace::Fast, true},
                                           BotCase{"Human", Socketfall::AutoplayPace::Human, false},
                                           BotCase{"HumanSlow", Socketfall::AutoplayPace::HumanSlow, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace GameplayTest
