// The holding tray, played through pointer drags: a plug let go over it is
// parked and frees its shelf place, a parked plug is seated from it later,
// each place takes one plug, and with no place left and nothing fitting the
// level fails the normal way, Retry giving a fresh tray.

#include "tests/game/gameplay/play_fixture.h"

#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/hint_banner.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/magnet.h"
#include "game/gameplay/shelf_queue.h"

namespace GameplayTest {
namespace {

class HoldingTrayTest : public PlayTest {
protected:
    // The front stage takes a Cube and a Star, the one behind a Circle; the plugs come Cube,
    // Circle, Star to a shelf of one place, with one holding place beside it.
    static Socketfall::LevelData ParkOrLose() {
        Socketfall::LevelData level =
            OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Star, {0.9f, 0.0f}}},
                     {OnShelf(ShapeType::Cube, 0.0f), OnShelf(ShapeType::Circle, 0.0f),
                      OnShelf(ShapeType::Star, 0.0f)});
        Socketfall::StageData back = level.stages[0];
        back.depth = 0.6f;
        back.height = 0.96f;
        back.sockets = {{ShapeType::Circle, {0.0f, 0.0f}}};
        level.stages.push_back(back);
        level.tray = {{0.6f, -2.36f, -1.25f}, {1.4f, 1.2f}, 1};
        level.holding.places = 1;
        return level;
    }

    HoldingTray& Tray() { return *app->Scenes().FindObjectsOfType<HoldingTray>().at(0); }
    ShelfQueue& Queue() { return *app->Scenes().FindObjectsOfType<ShelfQueue>().at(0); }
    // The free plug of `shape` (one waiting off the shelf is switched off and not found).
    PlugMover& Free(ShapeType shape) {
        for (PlugMover* plug : app->Scenes().FindObjectsOfType<PlugMover>())
            if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == shape && plug->InPlay())
                return *plug;
        throw std::logic_error("no free plug of that shape");
    }
    // An open socket of the front stage (a smashed stage keeps its open sockets as it drops).
    DetectionPoint& Open(ShapeType shape) {
        for (const auto& handle : IGM::Instance()->stages.front()->_detectionPoints)
            if (DetectionPoint* s = handle.Get(); s && s->_requiredType == shape && !s->closed) return *s;
        throw std::logic_error("no open socket of that shape");
    }
    void Park(PlugMover& plug) {
        Drag(ScreenPoint(plug), ScreenPoint(Tray().places[0]));
        StepSeconds(1.0);
    }
    template <typename Booster>
    Engine::GameObject& Button() {
        return Hub().menuManager->gamePanel->bottompanel->GetComponentInChildren<Booster>()->GetGameObject();
    }
    /// Starts `level` as the level the HUD shows as `shown` (the magnet comes with level 7).
    void StartAs(int shown, const Socketfall::LevelData& level, int coins) {
        save = std::make_unique<Engine::MemoryStore>();
        save->SetInt("Level", shown - 1);
        Start(level, coins);
        WaitForIris();
        StepSeconds(0.5);
    }
};

TEST_F(HoldingTrayTest, ALongHintIsDrawnSmallerSoItFitsTheBanner) {
    Socketfall::LevelData level = ParkOrLose();
    level.hint = "This stage spins: drop the plug as its hole comes by, then the next";
    Start(level);
    WaitForIris();
    StepSeconds(0.5);
    const HintBanner& banner = *app->Scenes().FindObjectsOfType<HintBanner>(true).at(0);
    ASSERT_TRUE(banner.Showing());
    EXPECT_EQ(banner.label->text, level.hint) << "the whole line, not a cut one";
    const float characters = static_cast<float>(level.hint.size());
    EXPECT_LE(banner.label->fontSize * characters, 50.0f * banner.fullSizeCharacters + 0.5f);
}

TEST_F(HoldingTrayTest, AParkedPlugFreesItsShelfPlaceAndIsSeatedFromTheTrayLater) {
    Socketfall::LevelData level = ParkOrLose();
    level.hint = "No fit? Park a plug on a purple spot";
    Start(level);
    WaitForIris();
    StepSeconds(0.5);
    const HintBanner& banner = *app->Scenes().FindObjectsOfType<HintBanner>(true).at(0);
    EXPECT_TRUE(banner.Showing());
    EXPECT_EQ(banner.label->text, level.hint);
    const glm::vec3 shelfPlace = Queue().places[0];

    DragUntilTaken(Free(ShapeType::Cube), Open(ShapeType::Cube));
    StepSeconds(1.0);
    EXPECT_FALSE(banner.Showing()) << "the hint fades after the first move";
    PlugMover& circle = Free(ShapeType::Circle);
    ASSERT_LT(glm::distance(circle.GetTransform().Position(), shelfPlace), 0.06f) << "the Circle slid in";
    ASSERT_EQ(Queue().Waiting(), 1u);

    Park(circle);
    EXPECT_TRUE(Tray().Holds(circle));
    EXPECT_LT(glm::distance(circle.GetTransform().Position(), Tray().places[0]), 0.06f);
    EXPECT_EQ(Tray().FreePlaces(), 0u);
    EXPECT_EQ(Queue().Waiting(), 0u);
    PlugMover& star = Free(ShapeType::Star);
    EXPECT_LT(glm::distance(star.GetTransform().Position(), shelfPlace), 0.06f)
        << "parking freed the shelf place for the waiting Star";

    // Let go anywhere else, a parked plug flies back to its holding place.
    Drag(ScreenPoint(circle), ScreenPoint(circle) + glm::vec2(0.0f, -150.0f));
    StepSeconds(1.0);
    EXPECT_LT(glm::distance(circle.GetTransform().Position(), Tray().places[0]), 0.06f);
    EXPECT_TRUE(Tray().Holds(circle));

    DragUntilTaken(star, Open(ShapeType::Star));
    StepSeconds(2.0);
    ASSERT_EQ(IGM::Instance()->stages.size(), 1u) << "the front stage dropped";
    DragUntilTaken(circle, Open(ShapeType::Circle));
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    EXPECT_TRUE(Tray().spent[0]) << "a place takes one plug a level";
}

TEST_F(HoldingTrayTest, WithNoPlaceLeftAndNothingFittingTheLevelFailsAndRetryGivesAFreshTray) {
    resultPanels = true;
    Start(ParkOrLose());
    WaitForIris();
    StepSeconds(0.5);
    // Park the Cube that fits: the Circle comes in.
    PlugMover& cube = Free(ShapeType::Cube);
    Park(cube);
    ASSERT_TRUE(Tray().Holds(cube));
    // The tray is full: the Circle let go over it goes back to the shelf.
    PlugMover& circle = Free(ShapeType::Circle);
    const glm::vec3 shelfPlace = Queue().places[0];
    Drag(ScreenPoint(circle), ScreenPoint(Tray().places[0]) + glm::vec2(0.0f, -30.0f));
    StepSeconds(1.0);
    EXPECT_LT(glm::distance(circle.GetTransform().Position(), shelfPlace), 0.06f);
    EXPECT_FALSE(Tray().Holds(circle));
    EXPECT_EQ(raised[EventTypes::LevelFail], 0) << "the Cube on the tray still fits";

    // Seated from the tray, the Cube spends the place; the Star waits behind the Circle for ever.
    DragUntilTaken(cube, Open(ShapeType::Cube));
    StepSeconds(1.5);
    EXPECT_EQ(Tray().FreePlaces(), 0u);
    EXPECT_EQ(raised[EventTypes::LevelFail], 1) << "no place left and nothing fits: lost";
    EXPECT_FALSE(GameState());
    StepSeconds(1.0);
    EXPECT_EQ(raised[EventTypes::LevelFail], 1) << "raised once";

    const Engine::GameObject* retry = nullptr;
    for (int i = 0; i < 600 && !(retry = Socketfall::SettledResultButton(*app, false)); ++i) Step();
    ASSERT_NE(retry, nullptr) << "the fail panel offers Retry";
    Tap(*retry);
    for (int i = 0; i < 600 && raised[EventTypes::LoadSceneFinish] < 2; ++i) Step();
    ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 2);
    Step();
    EXPECT_EQ(Tray().FreePlaces(), 1u);
    EXPECT_FALSE(Tray().spent[0]);

    // The bot, asking the search, seats the Cube first and parks the Circle.
    std::vector<std::string> lines;
    Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
    bot.OnLevelStart(nullptr);
    bot.OnLoadSceneFinish(nullptr);
    for (int i = 0; i < 60 * 60 && !bot.Done(); ++i) {
        bot.BeforeFrame();
        Step();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
    EXPECT_EQ(raised[EventTypes::LevelFail], 1);
}

TEST_F(HoldingTrayTest, TheHammerTakesAPlugFromTheShelfBeforeAParkedOneSoTheHoldingPlaceIsKept) {
    // Front: a Cube and a Star; behind: a Cube and a Circle. Plugs Cube, Cube, Circle, Star; two places.
    Socketfall::LevelData level = ParkOrLose();
    level.stages[0].sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Star, {0.9f, 0.0f}}};
    level.stages[1].sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}};
    level.plugs = {OnShelf(ShapeType::Cube, 0.0f), OnShelf(ShapeType::Cube, 0.0f),
                   OnShelf(ShapeType::Circle, 0.0f), OnShelf(ShapeType::Star, 0.0f)};
    level.tray = {{0.9f, -2.36f, -1.25f}, {2.2f, 1.2f}, 2};
    Start(level, 500);
    WaitForIris();
    StepSeconds(0.5);
    // The first Cube in the file is parked: the hammer must still take the other, on the shelf.
    PlugMover& parked = *IGM::Instance()->plugs[0];
    PlugMover& standing = *IGM::Instance()->plugs[1];
    Park(parked);
    ASSERT_TRUE(Tray().Holds(parked));
    Tap(Hub()
            .menuManager->gamePanel->bottompanel->GetComponentInChildren<HammerController>()
            ->GetGameObject());
    ASSERT_EQ(raised[EventTypes::CrashTime], 1);
    StepSeconds(4.0);
    EXPECT_TRUE(standing.Smashed());
    EXPECT_FALSE(parked.Smashed());
    EXPECT_TRUE(Tray().Holds(parked));
    EXPECT_FALSE(Tray().spent[0]);
    // The parked Cube and the Circle that slid in finish the stage behind.
    EXPECT_LT(DragUntilTaken(parked, Open(ShapeType::Cube)), 300);
    EXPECT_LT(DragUntilTaken(Free(ShapeType::Circle), Open(ShapeType::Circle)), 300);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

// Front: a Star and a Circle; behind: a Cube. Plugs Star, Circle, Cube to a shelf of one place,
// one holding place. With the Star parked and the front stage hammered, the stage behind
// needs the Cube that waits behind the Circle: the board looks stuck until the strike takes
// the Star and the Circle along with their stage and the Cube slides in.
class TrayUnderTheHammer : public HoldingTrayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrayUnderTheHammer, TheLevelIsNotLostWhileTheHammerFliesAndIsWonAfterItsStrike) {
    const bool parkFirst = GetParam();
    Socketfall::LevelData level = ParkOrLose();
    level.stages[0].sockets = {{ShapeType::Star, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}};
    level.stages[1].sockets = {{ShapeType::Cube, {0.0f, 0.0f}}};
    level.plugs = {OnShelf(ShapeType::Star, 0.0f), OnShelf(ShapeType::Circle, 0.0f),
                   OnShelf(ShapeType::Cube, 0.0f)};
    Start(level, 500);
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& star = Free(ShapeType::Star);
    if (parkFirst) Park(star);
    Tap(Button<HammerController>());
    ASSERT_EQ(raised[EventTypes::CrashTime], 1);
    if (!parkFirst) Park(star);
    ASSERT_TRUE(Tray().Holds(star));
    ASSERT_EQ(Tray().FreePlaces(), 0u);
    // The hammer is still on its way: nothing on the board fits the Cube socket yet.
    ASSERT_FALSE(star.Smashed()) << "the strike came before the park";
    EXPECT_EQ(raised[EventTypes::LevelFail], 0) << "lost while the hammer flew";
    StepSeconds(HammerActionController::kFlightTime + HammerActionController::kDropDelay + 0.5);
    EXPECT_TRUE(star.Smashed());
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    ASSERT_TRUE(GameState());
    EXPECT_LT(DragUntilTaken(Free(ShapeType::Cube), Open(ShapeType::Cube)), 300);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
}

INSTANTIATE_TEST_SUITE_P(Parks, TrayUnderTheHammer, ::testing::Values(true, false), [](const auto& info) {
    return info.param ? "BeforeThePress" : "WhileTheHammerFlies";
});

struct MagnetPullCase {
    const char* name;
    /// The plugs in file order; the first is parked before the press.
    std::vector<ShapeType> plugs;
    /// A plug standing on the shelf fits and is pulled.
    bool pulls;
};
void PrintTo(const MagnetPullCase& c, std::ostream* os) {
    *os << c.name;
}

class MagnetBesideTheTray : public HoldingTrayTest, public ::testing::WithParamInterface<MagnetPullCase> {};

// The magnet pulls from the shelf only. A parked plug pulled in its stead
// would spend its holding place, which a level of single-use places may need
// later (with one Star parked and one on the shelf, level 33 is lost that way).
TEST_P(MagnetBesideTheTray, ThePullTakesAPlugStandingOnTheShelfAndLeavesTheParkedOneInItsPlace) {
    const MagnetPullCase& c = GetParam();
    Socketfall::LevelData level = ParkOrLose();
    level.stages[0].sockets = {{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Star, {0.9f, 0.0f}}};
    level.stages[1].sockets = {{ShapeType::Circle, {0.0f, 0.0f}}};
    level.plugs.clear();
    for (ShapeType shape : c.plugs) level.plugs.push_back(OnShelf(shape, 0.0f));
    level.tray = {{0.9f, -2.36f, -1.25f}, {2.2f, 1.2f}, 2};
    StartAs(7, level, 1000);
    PlugMover& parked = *IGM::Instance()->plugs[0];
    Park(parked);
    ASSERT_TRUE(Tray().Holds(parked));
    Tap(Button<MagnetController>());
    EXPECT_EQ(raised[EventTypes::MagnetPull], c.pulls ? 1 : 0);
    EXPECT_EQ(Coins(), c.pulls ? 750 : 1000) << "a refused press costs nothing";
    StepSeconds(2.0);
    EXPECT_TRUE(Tray().Holds(parked)) << "the parked plug keeps its place";
    EXPECT_FALSE(Tray().spent[0]);
    EXPECT_EQ(SocketFor(ShapeType::Cube).closed, c.pulls);
}

INSTANTIATE_TEST_SUITE_P(
    Shelves, MagnetBesideTheTray,
    ::testing::Values(
        MagnetPullCase{"ACubeOnTheShelfToo", {ShapeType::Cube, ShapeType::Circle, ShapeType::Cube}, true},
        MagnetPullCase{"OnlyTheParkedCubeFits", {ShapeType::Cube, ShapeType::Circle}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoldingTrayTest, TheBotWinsLevel32ParkingWithoutShovingThePlugsStandingOnTheShelf) {
    Start(Socketfall::LevelData::Load(SOCKETFALL_TEST_LEVELS, "levels/holding-32.json"));
    WaitForIris();
    std::vector<std::string> lines;
    Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
    bot.OnLevelStart(nullptr);
    bot.OnLoadSceneFinish(nullptr);
    float shoved = 0.0f;
    for (int i = 0; i < 60 * 60 && !bot.Done(); ++i) {
        bot.BeforeFrame();
        Step();
        // A plug at rest in the level, not held nor flying home (nor about to slide in), stands at its place.
        for (const PlugMover* plug : app->Scenes().FindObjectsOfType<PlugMover>())
            if (plug->InPlay() && !plug->_drag && !plug->Returning() && !plug->slideInOnStart)
                shoved = std::max(shoved, glm::distance(plug->GetTransform().Position(), plug->homePosition));
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
    EXPECT_GT(raised[EventTypes::LevelSuccess], 0);
    EXPECT_LT(shoved, 0.2f) << "a park dragged along the row pushes the plugs between out of their places";
    EXPECT_EQ(Tray().FreePlaces(), 0u) << "level 32 needs both holding places";
}

class BoosterBotOnATrayLevel : public HoldingTrayTest, public ::testing::WithParamInterface<int> {};

// With every booster bought by its rule (the freeze, the hammer, then the
// magnet while the hammer flies) the bot still wins each shipped level with a
// holding tray as first shipped, as the level's number with coins to spare.
TEST_P(BoosterBotOnATrayLevel, WinsWithEveryBooster) {
    const int number = GetParam();
    StartAs(number,
            Socketfall::LevelData::Load(SOCKETFALL_TEST_LEVELS,
                                        "levels/holding-" + std::to_string(number) + ".json"),
            100000);
    std::vector<std::string> lines;
    Socketfall::AutoplayPlayer bot(*app, *input, 1, [&](const std::string& l) { lines.push_back(l); });
    bot.SetBoosters(true);
    bot.OnLevelStart(nullptr);
    bot.OnLoadSceneFinish(nullptr);
    for (int i = 0; i < 60 * 60 && !bot.Done(); ++i) {
        bot.BeforeFrame();
        Step();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    EXPECT_EQ(raised[EventTypes::CrashTime], number >= 32 ? 1 : 0) << "three stages or more: the hammer too";
}

INSTANTIATE_TEST_SUITE_P(Shipped, BoosterBotOnATrayLevel, ::testing::Values(31, 32, 33, 34),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace GameplayTest
