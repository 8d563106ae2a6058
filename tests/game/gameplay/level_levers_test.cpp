// What level files can ask for beyond one plug per socket: a shelf with few
// places and a queue, stages that move, and plugs that ride on a stage.

#include "tests/game/gameplay/play_fixture.h"

#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/decorative_motions.h"
#include "game/gameplay/shelf_queue.h"

namespace GameplayTest {
namespace {

// Small hand-built levels check the shelf queue, a sliding stage and plugs listed on a stage. A
// test fills in the level data, starts it and waits for the iris, since touches come only after
// that. It then drags a plug or watches the stage and measures where things came to stand. Where
// the level has to be won as well, the shared helper lets the bot finish it from whatever state
// the test left, and the bot's one report line tells the outcome.
class LevelLeversTest : public PlayTest {
protected:
    // Plays on from the current state and returns the lines the bot reported. It gives up after 60
    // * 60 = 3600 frames, a minute of play, so a stuck bot fails the caller's checks instead of
    // hanging the test.
    std::vector<std::string> PlayWithBot(Socketfall::AutoplayPace pace) {
        std::vector<std::string> lines;
        Socketfall::AutoplayPlayer bot(
            *app, *input, 1, [&](const std::string& l) { lines.push_back(l); }, pace);
        // The bot is made after the level has started, so it missed both events and is told of
        // them by hand.
        bot.OnLevelStart(nullptr);
        // The iris is already open.
        bot.OnLoadSceneFinish(nullptr);
        // The bot acts before the step, so that frame already works with its pointer events.
        for (int i = 0; i < 60 * 60 && !bot.Done(); ++i) {
            bot.BeforeFrame();
            Step();
        }
        return lines;
    }
};

TEST_F(LevelLeversTest, AShelfWithTwoPlacesLetsTheNextPlugSlideInWhenOneIsSeated) {
    // Three Cube sockets, three Cube plugs, places for two.
    Socketfall::LevelData level = OneStage(
        {{ShapeType::Cube, {-1.0f, 0.0f}}, {ShapeType::Cube, {0.0f, 0.0f}}, {ShapeType::Cube, {1.0f, 0.0f}}},
        {OnShelf(ShapeType::Cube, -0.42f), OnShelf(ShapeType::Cube, 0.42f), OnShelf(ShapeType::Cube, 1.26f)});
    // Two places for three plugs: the third, listed one spacing of 0.84 further along at 1.26, has
    // to wait.
    level.tray.slots = 2;
    Start(level);
    WaitForIris();
    ShelfQueue& queue = *app->Scenes().FindObjectsOfType<ShelfQueue>().at(0);
    EXPECT_EQ(queue.Waiting(), 1u);
    EXPECT_EQ(app->Scenes().FindObjectsOfType<PlugMover>().size(), 2u)
        << "the third plug waits, switched off";
    // The view frames what is in play: the plug waiting off the shelf's end does not pull it aside.
    for (DetectionPoint* socket : Sockets())
        if (std::abs(socket->GetTransform().Position().x) < 0.01f) {
            // The middle socket is at x = 0, so it must show at half the screen width, give or
            // take one percent. Framing the waiting plug too would shift it sideways.
            EXPECT_NEAR(ScreenPoint(*socket).x, Engine::Screen::Width() * 0.5f,
                        Engine::Screen::Width() * 0.01f);
        }

    PlugMover& first = *FreePlug(ShapeType::Cube);
    // Kept by value before the drag: this is the place that falls free, and the newcomer is
    // recognised by it below.
    const glm::vec3 place = first.homePosition;
    Drag(ScreenPoint(first), ScreenPoint(*OpenSocket(ShapeType::Cube)));
    StepSeconds(1.0);
    EXPECT_EQ(queue.Waiting(), 0u);
    ASSERT_EQ(Plugs().size(), 3u);
    PlugMover* newcomer = nullptr;
    // A matching home alone is not enough, as the seated plug had the same one; being in play
    // tells the newcomer from it.
    for (PlugMover* plug : Plugs())
        if (plug->InPlay() && glm::distance(plug->homePosition, place) < 1e-4f) newcomer = plug;
    ASSERT_NE(newcomer, nullptr) << "the freed place took the waiting plug";
    EXPECT_LT(glm::distance(newcomer->GetTransform().Position(), place), 0.06f) << "it slid in";
    EXPECT_FALSE(newcomer->Returning());

    const auto lines = PlayWithBot(Socketfall::AutoplayPace::Fast);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
}

TEST_F(LevelLeversTest, AStageThatSwingsFromLevelDataIsStillWonAndStopsSwingingWhenItDrops) {
    Socketfall::LevelData level =
        OneStage({{ShapeType::Star, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                 {OnShelf(ShapeType::Circle, -0.42f), OnShelf(ShapeType::Star, 0.42f)});
    level.stages[0].motion.kind = Socketfall::MotionData::Kind::SineMoveAnimation;
    level.stages[0].motion.speed = 0.4f;
    level.stages[0].motion.startPos = {-0.5f, 0.0f, 0.0f};
    level.stages[0].motion.endPos = {0.5f, 0.0f, 0.0f};
    Start(level);
    WaitForIris();
    StageController& stage = *Stages().at(0);
    // Read after the iris, when the slide may already be anywhere between -0.5 and 0.5, so only
    // the distance moved counts, not its direction.
    const float x0 = stage.GetTransform().Position().x;
    StepSeconds(0.8);
    EXPECT_GT(std::abs(stage.GetTransform().Position().x - x0), 0.1f) << "the stage slides";

    const auto lines = PlayWithBot(Socketfall::AutoplayPace::Human);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
    ASSERT_TRUE(stage.IsFalling());
    // Measured once the stage is falling: half a second may now shift it by no more than 0.0001,
    // where 0.8 seconds of sliding had to shift it by over 0.1.
    const float x = stage.GetTransform().Position().x;
    StepSeconds(0.5);
    EXPECT_NEAR(stage.GetTransform().Position().x, x, 1e-4f) << "a falling stage no longer slides";
}

TEST_F(LevelLeversTest, APlugListedOnAStageInTheFileRidesAwayWithIt) {
    Socketfall::LevelData level =
        OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}},
                 {OnShelf(ShapeType::Cube, -0.42f), OnShelf(ShapeType::Star, 0.42f)});
    // An index into the level's plug list, counted from zero: 1 is the Star.
    level.stages[0].plugs = {1};
    Start(level);
    WaitForIris();
    ASSERT_EQ(Stages().at(0)->plugs.size(), 1u);
    PlugMover* star = Stages().at(0)->plugs[0].Get();
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetComponent<PlugStylecontroller>()->_selectedShape, ShapeType::Star);
    Drag(ScreenPoint(*FreePlug(ShapeType::Cube)), ScreenPoint(*OpenSocket(ShapeType::Cube)));
    StepSeconds(1.0);
    // The one Cube filled the stage's only socket, so the stage dropped. The Star was never
    // seated, yet it is out of play and still a child of that stage.
    EXPECT_EQ(star->GetGameObject().Parent(), &Stages().at(0)->GetGameObject());
    EXPECT_FALSE(star->InPlay());
}

TEST_F(LevelLeversTest, APlugRidingOnAStageTakesNoShelfPlaceAndGoesBackToItsStageWhenLetGo) {
    // One shelf place; the Star rides on the stage and comes first in the file.
    Socketfall::LevelData level =
        OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Cube, {0.9f, 0.0f}}},
                 {{ShapeType::Star, {0.0f, 1.36f, 0.0f}},
                  OnShelf(ShapeType::Cube, 0.0f),
                  OnShelf(ShapeType::Cube, 0.0f)});
    // Index 0 is the Star, so the two Cubes are left to share the single shelf place.
    level.stages[0].plugs = {0};
    level.tray.slots = 1;
    Start(level);
    WaitForIris();
    ShelfQueue& queue = *app->Scenes().FindObjectsOfType<ShelfQueue>().at(0);
    EXPECT_EQ(queue.Waiting(), 1u) << "the Cubes share the one place; the Star takes none";
    PlugMover& star = *FreePlug(ShapeType::Star);
    const glm::vec3 spot = star.GetTransform().Position();
    EXPECT_GT(spot.y, 1.0f) << "it stands on the stage";
    // Let go 60 pixels above the Cube on the shelf, away from the stage. No socket takes a Star,
    // so the plug can only go back.
    Drag(ScreenPoint(star), ScreenPoint(*FreePlug(ShapeType::Cube)) + glm::vec2(0.0f, 60.0f));
    StepSeconds(1.0);
    EXPECT_LT(glm::distance(star.GetTransform().Position(), spot), 0.3f)
        << "let go, it goes back to its stage";

    const auto lines = PlayWithBot(Socketfall::AutoplayPace::Fast);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace GameplayTest
