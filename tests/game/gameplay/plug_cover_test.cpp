// Covered plugs, played through pointer drags: a mystery plug stands as a grey
// "?" that only wobbles under the finger until a stage drops while it stands
// on the shelf; a frozen plug thaws one step for every plug seated while it
// stands there; the hammer, the magnet and the holding tray treat covered
// plugs as their rules say, and the bot wins the teaching levels.

#include "tests/game/gameplay/play_fixture.h"

#include "engine/scene/mesh_renderer.h"
#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/magnet.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/shelf_queue.h"

namespace GameplayTest {
namespace {

using Socketfall::LevelData;
using Socketfall::PlugData;

PlugData Hidden(ShapeType shape) {
    PlugData plug{shape, {0.0f, -2.0f, -1.25f}};
    plug.hidden = true;
    return plug;
}
PlugData Frozen(ShapeType shape, int ice) {
    PlugData plug{shape, {0.0f, -2.0f, -1.25f}};
    plug.ice = ice;
    return plug;
}
PlugData Bare(ShapeType shape) {
    return {shape, {0.0f, -2.0f, -1.25f}};
}

class PlugCoverTest : public PlayTest {
protected:
    /// Stages front to back, each with the shapes of its sockets, on the staircase.
    static LevelData Stack(std::vector<std::vector<ShapeType>> stages, std::vector<PlugData> plugs, int slots,
                           int holding = 0) {
        LevelData level = OneStage({}, std::move(plugs));
        level.stages.clear();
        for (size_t i = 0; i < stages.size(); ++i) {
            Socketfall::StageData stage;
            stage.size = {3.4f, 2.0f};
            stage.depth = 0.6f * static_cast<float>(i);
            stage.height = 0.96f * static_cast<float>(i);
            const float left = -0.45f * static_cast<float>(stages[i].size() - 1);
            for (size_t k = 0; k < stages[i].size(); ++k)
                stage.sockets.push_back({stages[i][k], {left + 0.9f * static_cast<float>(k), 0.0f}});
            level.stages.push_back(stage);
        }
        // Plugs on a shelf without places stand 0.84 apart.
        for (size_t i = 0; i < level.plugs.size(); ++i)
            level.plugs[i].position = {
                (static_cast<float>(i) - (static_cast<float>(level.plugs.size()) - 1) * 0.5f) * 0.84f, -2.0f,
                -1.25f};
        level.tray = {{slots > 0 ? 0.9f : 0.0f, -2.36f, -1.25f}, {slots > 0 ? 2.6f : 5.0f, 1.2f}, slots};
        level.holding.places = holding;
        return level;
    }
    static LevelData Fixture(const char* file) {
        return LevelData::Load(SOCKETFALL_TEST_LEVELS, std::string("levels/covers/") + file);
    }

    PlugCover& CoverOf(PlugMover& plug) { return *plug.GetComponent<PlugCover>(); }
    /// The plug of `shape` in the file's order (covered or not, waiting or not).
    PlugMover& Plug(size_t index) { return *IGM::Instance()->plugs.at(index); }
    DetectionPoint& Open(ShapeType shape) {
        for (const auto& handle : IGM::Instance()->stages.front()->_detectionPoints)
            if (DetectionPoint* s = handle.Get(); s && s->_requiredType == shape && !s->closed) return *s;
        throw std::logic_error("no open socket of that shape");
    }
    bool LookShown(PlugMover& plug) {
        const auto* style = plug.GetComponent<PlugStylecontroller>();
        for (const auto& s : style->Styles)
            if (s._shapeType == style->_selectedShape)
                return s.ShapeObject->GetComponent<Engine::MeshRenderer>()->Enabled();
        return false;
    }
    /// A try to drag a covered plug onto `socket`: the plug must stay where it stands.
    void TryToDrag(PlugMover& plug, DetectionPoint& socket) {
        const glm::vec3 before = plug.GetTransform().Position();
        const size_t lightPulses = Haptics().Count(Engine::Haptics::Pulse::Light);
        Drag(ScreenPoint(plug), ScreenPoint(socket));
        EXPECT_FALSE(plug._drag);
        EXPECT_FALSE(socket.closed) << "a covered plug is never seated";
        EXPECT_LT(glm::distance(plug.GetTransform().Position(), before), 0.05f) << "it stayed in its place";
        EXPECT_GT(Haptics().Count(Engine::Haptics::Pulse::Light), lightPulses) << "the press made it wobble";
    }
    void StartAs(int shown, const LevelData& level, int coins) {
        save = std::make_unique<Engine::MemoryStore>();
        save->SetInt("Level", shown - 1);
        Start(level, coins);
        WaitForIris();
        StepSeconds(0.5);
    }
    template <typename Booster>
    Engine::GameObject& Button() {
        return Hub().menuManager->gamePanel->bottompanel->GetComponentInChildren<Booster>()->GetGameObject();
    }
};

TEST_F(PlugCoverTest, AMysteryPlugIsRevealedByTheFirstDropWhileItStandsOnTheShelf) {
    // Front: a Cube; then a Circle and a Hearth; then a Star. Two shelf places:
    // the mystery Star comes in while the Circle's stage stands at the front,
    // after the Cube's stage dropped, so only the next drop reveals it.
    Start(Stack(
        {{ShapeType::Cube}, {ShapeType::Circle, ShapeType::Hearth}, {ShapeType::Star}},
        {Bare(ShapeType::Cube), Bare(ShapeType::Circle), Bare(ShapeType::Hearth), Hidden(ShapeType::Star)},
        2));
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& star = Plug(3);
    DragUntilTaken(Plug(0), Open(ShapeType::Cube));
    StepSeconds(2.0);
    ASSERT_EQ(IGM::Instance()->stages.size(), 2u);
    EXPECT_TRUE(CoverOf(star).hidden) << "it was still waiting when the first stage dropped";
    DragUntilTaken(Plug(1), Open(ShapeType::Circle));
    StepSeconds(1.0);
    ASSERT_TRUE(star.GetGameObject().ActiveInHierarchy()) << "it slid into the Circle's place";
    EXPECT_TRUE(CoverOf(star).hidden);
    EXPECT_FALSE(LookShown(star)) << "a mystery plug shows no shape";
    EXPECT_TRUE(CoverOf(star).shell->ActiveInHierarchy());
    TryToDrag(star, Open(ShapeType::Hearth));

    DragUntilTaken(Plug(2), Open(ShapeType::Hearth));
    StepSeconds(2.0);
    EXPECT_FALSE(CoverOf(star).hidden) << "the drop revealed it on the shelf";
    EXPECT_TRUE(LookShown(star));
    EXPECT_FALSE(CoverOf(star).shell->ActiveInHierarchy()) << "the cap popped off";
    EXPECT_LT(DragUntilTaken(star, Open(ShapeType::Star)), 300);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(PlugCoverTest, EachSeatCracksTheIceOfTheFrozenPlugsOnTheShelfButNotOfOneStillWaiting) {
    // Front: a Cube, a Star and a Hearth; behind: a Circle and a Plus. Two shelf
    // places: the frozen Circle (2) stands there, the frozen Plus (1) waits behind the Hearth.
    Start(Stack({{ShapeType::Cube, ShapeType::Star, ShapeType::Hearth}, {ShapeType::Circle, ShapeType::Plus}},
                {Frozen(ShapeType::Circle, 2), Bare(ShapeType::Cube), Bare(ShapeType::Star),
                 Bare(ShapeType::Hearth), Frozen(ShapeType::Plus, 1)},
                2));
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& circle = Plug(0);
    PlugMover& plus = Plug(4);
    TryToDrag(circle, Open(ShapeType::Cube));
    EXPECT_EQ(CoverOf(circle).ice, 2) << "a press cracks nothing";

    DragUntilTaken(Plug(1), Open(ShapeType::Cube));
    StepSeconds(1.0);
    EXPECT_EQ(CoverOf(circle).ice, 1);
    DragUntilTaken(Plug(2), Open(ShapeType::Star));
    StepSeconds(1.0);
    EXPECT_EQ(CoverOf(circle).ice, 0);
    EXPECT_FALSE(CoverOf(circle).Covered());
    EXPECT_FALSE(CoverOf(circle).shell->ActiveInHierarchy()) << "the ice shattered";
    DragUntilTaken(Plug(3), Open(ShapeType::Hearth));
    StepSeconds(2.0);
    ASSERT_TRUE(plus.GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(CoverOf(plus).ice, 1) << "waiting, then in after the seat that freed its place: never cracked";
    TryToDrag(plus, Open(ShapeType::Plus));
    EXPECT_LT(DragUntilTaken(circle, Open(ShapeType::Circle)), 300);
    StepSeconds(1.0);
    EXPECT_FALSE(CoverOf(plus).Covered());
    EXPECT_LT(DragUntilTaken(plus, Open(ShapeType::Plus)), 300);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(PlugCoverTest, TheHammerTakesTheBareStarFirstAndItsBlowCracksTheIceOncePerPlugTaken) {
    // Front: a Star; behind: a Star and a Circle. The shelf holds a bare Star,
    // a Star frozen for 3 and a Circle frozen for 1.
    Start(Stack({{ShapeType::Star}, {ShapeType::Star, ShapeType::Circle}},
                {Frozen(ShapeType::Star, 3), Bare(ShapeType::Star), Frozen(ShapeType::Circle, 1)}, 0),
          500);
    WaitForIris();
    StepSeconds(0.5);
    Tap(Button<HammerController>());
    ASSERT_EQ(raised[EventTypes::CrashTime], 1);
    StepSeconds(HammerActionController::kFlightTime + HammerActionController::kDropDelay + 0.5);
    EXPECT_TRUE(Plug(1).Smashed()) << "the bare Star went first";
    EXPECT_FALSE(Plug(0).Smashed());
    EXPECT_EQ(CoverOf(Plug(0)).ice, 2) << "one plug taken, one crack";
    EXPECT_FALSE(CoverOf(Plug(2)).Covered());
}

TEST_F(PlugCoverTest, TheHammerTakesTheMostFrozenStarAndAMysteryPlugItLetsInComesInRevealed) {
    // Front: a Star; behind: a Star; then a Cube. One Star frozen for 1, one for 2,
    // on a shelf of two places; the mystery Cube waits.
    Start(Stack({{ShapeType::Star}, {ShapeType::Star}, {ShapeType::Cube}},
                {Frozen(ShapeType::Star, 1), Frozen(ShapeType::Star, 2), Hidden(ShapeType::Cube)}, 2),
          500);
    WaitForIris();
    StepSeconds(0.5);
    Tap(Button<HammerController>());
    StepSeconds(HammerActionController::kFlightTime + HammerActionController::kDropDelay + 0.5);
    EXPECT_TRUE(Plug(1).Smashed()) << "the Star furthest from free went";
    EXPECT_FALSE(CoverOf(Plug(0)).Covered()) << "the blow cracked the last step of the other";
    PlugMover& cube = Plug(2);
    ASSERT_TRUE(cube.GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(CoverOf(cube).hidden) << "it took its place as the struck stage fell";
    EXPECT_LT(DragUntilTaken(Plug(0), Open(ShapeType::Star)), 300);
    StepSeconds(2.0);
    EXPECT_LT(DragUntilTaken(cube, Open(ShapeType::Cube)), 300);
    StepSeconds(2.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(PlugCoverTest, APressOnACoveredPlugSlidingInLeavesItsFlightAlone) {
    // Front: a Cube; behind: a Star. One shelf place: the mystery Star slides in as the Cube is seated.
    Start(Stack({{ShapeType::Cube}, {ShapeType::Star}}, {Bare(ShapeType::Cube), Hidden(ShapeType::Star)}, 1));
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& star = Plug(1);
    DragUntilTaken(Plug(0), Open(ShapeType::Cube));
    for (int i = 0; i < 10 && !star.Returning(); ++i) Step();
    ASSERT_TRUE(star.Returning()) << "it is on its way in";
    ASSERT_TRUE(CoverOf(star).hidden);
    const glm::vec2 at = ScreenPoint(star);
    Pointer(Engine::EventType::PointerDown, at);
    Step();
    Pointer(Engine::EventType::PointerUp, at);
    Step();
    EXPECT_TRUE(star.Returning());
    EXPECT_TRUE(star.GetComponent<Engine::Rigidbody>()->IsKinematic())
        << "the release handed the plug to gravity in mid-flight";
    StepSeconds(1.0);
    EXPECT_LT(glm::distance(star.GetTransform().Position(), star.homePosition), 0.05f);
}

struct MagnetCase {
    const char* name;
    std::vector<PlugData> plugs;
    /// The plug (by file index) the magnet pulls, or -1 for none.
    int pulled;
};
void PrintTo(const MagnetCase& c, std::ostream* os) {
    *os << c.name;
}

class MagnetAndCovers : public PlugCoverTest, public ::testing::WithParamInterface<MagnetCase> {};

TEST_P(MagnetAndCovers, TheMagnetPullsOnlyAPlugWithoutACover) {
    const MagnetCase& c = GetParam();
    StartAs(7, Stack({{ShapeType::Cube, ShapeType::Star}, {ShapeType::Cube}}, c.plugs, 0), 1000);
    Tap(Button<MagnetController>());
    EXPECT_EQ(raised[EventTypes::MagnetPull], c.pulled >= 0 ? 1 : 0);
    StepSeconds(2.0);
    for (size_t i = 0; i < c.plugs.size(); ++i)
        EXPECT_EQ(!Plug(i).InPlay(), static_cast<int>(i) == c.pulled) << "plug " << i;
}

INSTANTIATE_TEST_SUITE_P(Shelves, MagnetAndCovers,
                         ::testing::Values(MagnetCase{"OnlyCoveredCubes",
                                                      {Frozen(ShapeType::Cube, 1), Hidden(ShapeType::Cube),
                                                       Frozen(ShapeType::Star, 1)},
                                                      -1},
                                           MagnetCase{"ABareCubeBehindAFrozenOne",
                                                      {Frozen(ShapeType::Cube, 1), Bare(ShapeType::Star),
                                                       Bare(ShapeType::Cube)},
                                                      2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlugCoverTest, AShelfOfOnlyCoveredPlugsIsLostWithAHoldingPlaceFreeAndRetryWinsByParking) {
    resultPanels = true;
    // Front: a Cube; behind: a Circle and a Star. One shelf place, one holding place;
    // the Star, frozen for 1, waits behind the Cube. Seated at once, the Cube lets the
    // frozen Star in with no seat left to crack it; parked first, its later seat does.
    Start(Stack({{ShapeType::Cube}, {ShapeType::Circle, ShapeType::Star}},
                {Bare(ShapeType::Cube), Frozen(ShapeType::Star, 1), Bare(ShapeType::Circle)}, 1, 1));
    WaitForIris();
    StepSeconds(0.5);
    DragUntilTaken(Plug(0), Open(ShapeType::Cube));
    StepSeconds(2.0);
    HoldingTray& tray = *app->Scenes().FindObjectsOfType<HoldingTray>().at(0);
    EXPECT_EQ(tray.FreePlaces(), 1u);
    EXPECT_EQ(raised[EventTypes::LevelFail], 1) << "nothing to seat, nothing to park: lost";

    const Engine::GameObject* retry = nullptr;
    for (int i = 0; i < 600 && !(retry = Socketfall::SettledResultButton(*app, false)); ++i) Step();
    ASSERT_NE(retry, nullptr);
    Tap(*retry);
    for (int i = 0; i < 600 && raised[EventTypes::LoadSceneFinish] < 2; ++i) Step();
    ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 2);
    Step();
    EXPECT_EQ(CoverOf(Plug(1)).ice, 1) << "Retry brings the ice back";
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

struct BotCase {
    const char* file;
    Socketfall::AutoplayPace pace;
    bool boosters;
};
void PrintTo(const BotCase& c, std::ostream* os) {
    *os << c.file << (c.boosters ? " with boosters" : "");
}

std::string CaseName(const BotCase& c) {
    const std::string file = c.file;
    const char* paces[] = {"Fast", "Human", "Slow"};
    return file.substr(0, file.find('.')) + paces[static_cast<int>(c.pace)] + (c.boosters ? "Boosters" : "");
}

class BotOnCoverLevels : public PlugCoverTest, public ::testing::WithParamInterface<BotCase> {};

// The teaching levels of both covers and one with both in a queue beside a holding tray,
// as level 7 (every booster unlocked) with coins to spare.
TEST_P(BotOnCoverLevels, WinsTheFixtureLevel) {
    const BotCase& c = GetParam();
    StartAs(7, Fixture(c.file), 100000);
    ExpectTheBotWonTheLevel(PlayWithTheBot(c.pace, c.boosters, 130 * 60));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BotOnCoverLevels,
                         ::testing::Values(BotCase{"mystery.json", Socketfall::AutoplayPace::Fast, false},
                                           BotCase{"mystery.json", Socketfall::AutoplayPace::HumanSlow, true},
                                           BotCase{"frozen.json", Socketfall::AutoplayPace::Human, false},
                                           BotCase{"frozen.json", Socketfall::AutoplayPace::Fast, true},
                                           BotCase{"queue.json", Socketfall::AutoplayPace::Fast, true},
                                           BotCase{"queue.json", Socketfall::AutoplayPace::Human, false}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace GameplayTest
