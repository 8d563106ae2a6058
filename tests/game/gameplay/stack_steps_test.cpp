// A tall stack that steps down, played through pointer drags: as the front
// stage drops the stages standing behind it glide one place forward and down
// the staircase, their motions, sockets and seated pins with them; a pin on
// its way into a gliding socket ends in its seat; the hammer strikes where the
// stage comes to rest; the camera frames five places, whatever the stack's
// height; and the bot wins such a level at both paces.

#include "tests/game/gameplay/play_fixture.h"

#include "game/audio/audio_manager.h"
#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/decorative_motions.h"
#include "game/gameplay/hammer.h"
#include "game/gameplay/level_camera.h"
#include "game/gameplay/magnet.h"
#include "game/gameplay/stack_steps.h"
#include "game/levels/level_layout.h"

namespace GameplayTest {
namespace {

using Socketfall::MotionData;

glm::vec3 Place(size_t k) {
    return {0.0f, 0.96f * static_cast<float>(k), 0.6f * static_cast<float>(k)};
}

// `count` stages on the staircase, each with one Cube socket, and a Cube for each on a
// shelf of at most five places; the stack steps down unless `steps` is false.
Socketfall::LevelData Stack(size_t count, bool steps = true) {
    Socketfall::LevelData level = OneStage({{ShapeType::Cube, {0.0f, 0.0f}}}, {});
    for (size_t k = 1; k < count; ++k) {
        Socketfall::StageData stage = level.stages[0];
        stage.depth = Place(k).z;
        stage.height = Place(k).y;
        level.stages.push_back(stage);
    }
    for (size_t k = 0; k < count; ++k) level.plugs.push_back(OnShelf(ShapeType::Cube, 0.0f));
    level.tray.slots = static_cast<int>(std::min<size_t>(count, 5));
    level.stack.steps = steps;
    return level;
}

class StackStepsTest : public PlayTest {
protected:
    StackSteps& Stack() { return *app->Scenes().FindObjectsOfType<StackSteps>().at(0); }
    StageController& StageAt(size_t k) { return *Stack().stages.at(k); }
    glm::vec3 At(size_t k) { return StageAt(k).GetTransform().Position(); }
    DetectionPoint& OpenOn(StageController& stage, ShapeType shape) {
        for (const auto& handle : stage._detectionPoints)
            if (DetectionPoint* s = handle.Get(); s && s->_requiredType == shape && !s->closed) return *s;
        throw std::logic_error("no open socket of that shape");
    }
    /// Seats a fitting plug in every open socket of the front stage and steps until it falls.
    void ClearFront() {
        StageController& front = *IGM::Instance()->stages.front();
        for (const auto& handle : front._detectionPoints)
            if (DetectionPoint* socket = handle.Get(); socket && !socket->closed)
                DragUntilTaken(*FreePlug(socket->_requiredType), *socket);
        for (int i = 0; i < 120 && !front.IsFalling(); ++i) Step();
        ASSERT_TRUE(front.IsFalling());
    }
    template <typename Booster>
    Engine::GameObject& Button() {
        return Hub().menuManager->gamePanel->bottompanel->GetComponentInChildren<Booster>()->GetGameObject();
    }
    /// A fresh game on `level`, as if the last one had been closed.
    void Restart(const Socketfall::LevelData& level) {
        app.reset();
        raised.clear();
        Start(level);
        WaitForIris();
    }
    int StepSounds() { return Hub().audioManager->PlayCount(Corvanta::Managers::Audio::AudioID::StackStep); }
    std::vector<std::string> PlayWithBot(Socketfall::AutoplayPace pace, bool boosters = false) {
        return PlayWithTheBot(pace, boosters, 60 * 150);
    }
};

struct MotionCase {
    const char* name;
    MotionData::Kind kind;
};
void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.name;
}

class StepsUnderAMotion : public StackStepsTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(StepsUnderAMotion, TheStagesBehindGlideOnePlaceDownTheStaircaseAndKeepMoving) {
    Socketfall::LevelData level = ::GameplayTest::Stack(3);
    MotionData& motion = level.stages[1].motion;
    motion.kind = GetParam().kind;
    motion.speed = 0.4f;
    motion.startPos = {-0.35f, 0.0f, 0.0f};
    motion.endPos = {0.35f, 0.0f, 0.0f};
    motion.from = {0.0f, 0.0f, -7.0f};
    motion.to = {0.0f, 0.0f, 7.0f};
    motion.rotationSpeed = {0.0f, 0.0f, 20.0f};
    Start(level);
    WaitForIris();
    StepSeconds(0.5);
    EXPECT_FALSE(Stack().Stepping());
    ClearFront();
    EXPECT_TRUE(Stack().Stepping()) << "the drop starts a step";
    // A moment to let the dropped stage tip away, then an eased glide: never a jump.
    StepSeconds(StackSteps::kStepDelay * 0.5);
    EXPECT_NEAR(At(1).y, Place(1).y, 0.02f) << "it waits for the dropped stage to tip away";
    StepSeconds(StackSteps::kStepDelay * 0.5 + StackSteps::kStepTime * 0.5);
    EXPECT_GT(At(1).y, Place(0).y + 0.2f);
    EXPECT_LT(At(1).y, Place(1).y - 0.2f) << "half way down its step";
    StepSeconds(StackSteps::kStepTime);
    EXPECT_FALSE(Stack().Stepping());
    EXPECT_EQ(Stack().Steps(), 1);
    EXPECT_EQ(StepSounds(), 1) << "one soft slide for the step";
    // Each stands where the one ahead of it stood; the slide goes on about its new place.
    EXPECT_NEAR(At(1).y, Place(0).y, 1e-3f);
    EXPECT_NEAR(At(1).z, Place(0).z, 1e-3f);
    EXPECT_LE(std::abs(At(1).x), 0.35f + 1e-3f);
    EXPECT_NEAR(glm::distance(At(2), Place(1)), 0.0f, 1e-3f);
    EXPECT_LT(glm::distance(OpenOn(StageAt(1), ShapeType::Cube).GetTransform().Position(), At(1)), 1e-3f)
        << "its socket came along";
    const glm::vec3 before = At(1);
    const glm::quat turned = StageAt(1).GetTransform().Rotation();
    StepSeconds(0.5);
    const bool moved = glm::distance(At(1), before) > 0.01f ||
                       std::abs(glm::dot(StageAt(1).GetTransform().Rotation(), turned)) < 0.99999f;
    EXPECT_EQ(moved, GetParam().kind != MotionData::Kind::None) << "its motion runs on";
    EXPECT_NEAR(At(1).y, Place(0).y, 1e-3f);
    // The front stage is won as any other.
    ClearFront();
    StepSeconds(1.0);
    EXPECT_NEAR(glm::distance(At(2), Place(0)), 0.0f, 1e-3f);
    ClearFront();
    StepSeconds(1.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

INSTANTIATE_TEST_SUITE_P(Motions, StepsUnderAMotion,
                         ::testing::Values(MotionCase{"Still", MotionData::Kind::None},
                                           MotionCase{"Slide", MotionData::Kind::SineMoveAnimation},
                                           MotionCase{"Swing", MotionData::Kind::RotateAnimation},
                                           MotionCase{"Spin", MotionData::Kind::SimpleRotator}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StackStepsTest, ALevelWithoutStepsKeepsEveryStageWhereItWasAuthored) {
    Start(::GameplayTest::Stack(2, false));
    WaitForIris();
    StepSeconds(0.5);
    EXPECT_TRUE(app->Scenes().FindObjectsOfType<StackSteps>().empty());
    StageController* back = nullptr;
    for (StageController* stage : Stages())
        if (stage->GetTransform().Position().z > 0.3f) back = stage;
    ASSERT_NE(back, nullptr);
    DragUntilTaken(*FreePlug(ShapeType::Cube), *IGM::Instance()->stages.front()->_detectionPoints[0]);
    StepSeconds(2.0);
    EXPECT_NEAR(glm::distance(back->GetTransform().Position(), Place(1)), 0.0f, 1e-4f);
}

TEST_F(StackStepsTest, APlugRidingOnAStageStepsDownWithItAndGoesBackToItsNewSpotWhenLetGo) {
    Socketfall::LevelData level = ::GameplayTest::Stack(3);
    const glm::vec3 spot = Place(1) + glm::vec3(0.0f, 1.36f, 0.0f);
    level.plugs.push_back({ShapeType::Star, spot});
    level.stages[1].plugs = {level.plugs.size() - 1};
    Start(level);
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& star = *FreePlug(ShapeType::Star);
    ASSERT_LT(glm::distance(star.GetTransform().Position(), spot), 0.1f);
    ClearFront();
    StepSeconds(1.5);
    const glm::vec3 down = spot - Place(1) + Place(0);
    EXPECT_LT(glm::distance(star.GetTransform().Position(), down), 0.1f) << "it rode down with its stage";
    EXPECT_LT(glm::distance(star.homePosition, down), 1e-3f);
    Drag(ScreenPoint(star), ScreenPoint(star) + glm::vec2(120.0f, -200.0f));
    StepSeconds(1.5);
    EXPECT_LT(glm::distance(star.GetTransform().Position(), down), 0.1f) << "let go, it goes back there";
}

// The stage behind takes a Star and a Circle: a pin on its way into the Star socket
// while the stage glides down (dragged there by a finger following the socket, or
// pulled by the magnet) ends in the seat, and a seated pin rides down with its socket.
class PinIntoAGlidingSocket : public StackStepsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PinIntoAGlidingSocket, EndsInItsSeatWhereTheStageComesToRest) {
    const bool magnet = GetParam();
    Socketfall::LevelData level = ::GameplayTest::Stack(3);
    level.stages[1].sockets = {{ShapeType::Star, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}};
    level.plugs = {OnShelf(ShapeType::Cube, 0.0f), OnShelf(ShapeType::Star, 0.0f),
                   OnShelf(ShapeType::Circle, 0.0f), OnShelf(ShapeType::Cube, 0.0f)};
    level.tray.slots = 4;
    // The magnet comes with level 7.
    save = std::make_unique<Engine::MemoryStore>();
    save->SetInt("Level", 6);
    Start(level, 1000);
    WaitForIris();
    StepSeconds(0.5);
    PlugMover& star = *FreePlug(ShapeType::Star);
    ClearFront();
    ASSERT_TRUE(Stack().Stepping());
    DetectionPoint& socket = OpenOn(StageAt(1), ShapeType::Star);
    if (magnet) {
        StepSeconds(StackSteps::kStepDelay);
        Tap(Button<MagnetController>());
        ASSERT_EQ(raised[EventTypes::MagnetPull], 1);
    } else {
        // The finger follows the socket as it glides.
        glm::vec2 at = ScreenPoint(star);
        Pointer(Engine::EventType::PointerDown, at);
        for (int i = 0; i < 300 && !socket.closed; ++i) {
            const glm::vec2 d = ScreenPoint(socket) - at;
            at += glm::length(d) > 25.0f ? d * (25.0f / glm::length(d)) : d;
            Pointer(Engine::EventType::PointerMove, at);
            Step();
        }
        Pointer(Engine::EventType::PointerUp, at);
        Step();
    }
    ASSERT_TRUE(socket.closed);
    EXPECT_TRUE(Stack().Stepping()) << "taken while the stage still glides";
    StepSeconds(2.0);
    EXPECT_FALSE(Stack().Stepping());
    EXPECT_NEAR(At(1).y, Place(0).y, 1e-3f);
    const glm::vec3 seat = socket.downPos->GetTransform().Position();
    EXPECT_LT(glm::distance(star.GetTransform().Position(), seat), 0.02f) << "the pin sits in its seat";
    // Seated, it steps down with its stage once more: the Circle finishes the stage, which drops,
    // and the stage behind glides into the front place with the pin the next one takes.
    DragUntilTaken(*FreePlug(ShapeType::Circle), OpenOn(StageAt(1), ShapeType::Circle));
    StepSeconds(2.0);
    EXPECT_NEAR(glm::distance(At(2), Place(0)), 0.0f, 1e-3f);
    EXPECT_EQ(raised[EventTypes::LevelFail], 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, PinIntoAGlidingSocket, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PulledByTheMagnet" : "Dragged"; });

TEST_F(StackStepsTest, TheHammerStrikesTheFrontStageWhereItStandsAndTheStackStepsAtTheStrike) {
    Start(::GameplayTest::Stack(3), 1000);
    WaitForIris();
    StepSeconds(0.5);
    Tap(Button<HammerController>());
    ASSERT_EQ(raised[EventTypes::CrashTime], 1);
    StepSeconds(HammerActionController::kFlightTime * 0.8);
    EXPECT_NEAR(glm::distance(At(1), Place(1)), 0.0f, 1e-4f)
        << "the stage behind waits while the hammer flies at the front one";
    EXPECT_EQ(Stack().Steps(), 0);
    StepSeconds(HammerActionController::kFlightTime + HammerActionController::kDropDelay + 1.0);
    EXPECT_TRUE(StageAt(0).IsFalling());
    EXPECT_EQ(Stack().Steps(), 1);
    EXPECT_NEAR(glm::distance(At(1), Place(0)), 0.0f, 1e-3f);
    EXPECT_EQ(IGM::Instance()->SmashedPlugs(), 1u);
    ClearFront();
    StepSeconds(1.0);
    ClearFront();
    StepSeconds(1.0);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
}

TEST_F(StackStepsTest, AHammerSentWhileTheStackGlidesStrikesTheStageWhereItComesToRest) {
    Start(::GameplayTest::Stack(3), 1000);
    WaitForIris();
    StepSeconds(0.5);
    ClearFront();
    StepSeconds(StackSteps::kStepDelay);
    ASSERT_TRUE(Stack().Stepping());
    Tap(Button<HammerController>());
    ASSERT_EQ(raised[EventTypes::CrashTime], 1);
    // The hammer lands by the struck point of the stage at rest, not where it was at the press.
    StepSeconds(HammerActionController::kFlightTime);
    const auto hammers = app->Scenes().FindObjectsOfType<HammerActionController>();
    ASSERT_EQ(hammers.size(), 1u);
    const glm::vec3 aim = StageAt(1).GetHitPos()->GetTransform().Position() +
                          glm::vec3(HammerActionController::kStandRight, -HammerActionController::kStandBelow,
                                    -HammerActionController::kStandBack);
    EXPECT_NEAR(At(1).y, Place(0).y, 1e-3f);
    EXPECT_LT(glm::distance(hammers[0]->GetTransform().Position(), aim), 0.02f);
    StepSeconds(HammerActionController::kDropDelay + 1.5);
    EXPECT_TRUE(StageAt(1).IsFalling());
    EXPECT_NEAR(glm::distance(At(2), Place(0)), 0.0f, 1e-3f);
}

TEST_F(StackStepsTest, TheCameraFramesFivePlacesAndTheStagesAboveComeIntoViewAsTheStackSteps) {
    // The camera of a five-stage stack that stands still is the one a ten-stage stack that steps gets.
    Start(::GameplayTest::Stack(5, false));
    WaitForIris();
    const glm::vec3 five = Engine::CameraComponent::Main()->GetTransform().Position();
    Restart(::GameplayTest::Stack(10, false));
    const glm::vec3 tenStill = Engine::CameraComponent::Main()->GetTransform().Position();
    EXPECT_GT(glm::distance(tenStill, five), 1.0f) << "a tall stack that stands still zooms out";
    Restart(::GameplayTest::Stack(10));
    StepSeconds(0.5);
    EXPECT_LT(glm::distance(Engine::CameraComponent::Main()->GetTransform().Position(), five), 1e-3f);
    // The top of the free area under the countdown, in pixels: the stages waiting beyond the
    // fifth stand above it, behind the HUD, and the camera never frames them.
    const float top = (Socketfall::LevelCamera::FreeArea().top + 1.0f) * 0.5f *
                      static_cast<float>(Engine::Screen::Height());
    auto screenY = [this](size_t k) { return ScreenPoint(*StageAt(k)._detectionPoints[0]).y; };
    EXPECT_LT(screenY(4), top) << "the fifth stage is in view";
    EXPECT_GT(screenY(5), top) << "the sixth waits above the view";
    for (size_t drops = 1; drops <= 5; ++drops) {
        ClearFront();
        StepSeconds(1.5);
        EXPECT_LT(screenY(4 + drops), top) << "after " << drops << " drops";
        if (5 + drops < 10) {
            EXPECT_GT(screenY(5 + drops), top) << "after " << drops << " drops";
        }
    }
}

TEST_F(StackStepsTest, TheBotWinsATenStageFortyPlugStackAtAFastPace) {
    Start(Socketfall::LevelData::Load(SOCKETFALL_TEST_LEVELS, "levels/tall_stack.json"));
    WaitForIris();
    ASSERT_EQ(Stack().stages.size(), 10u);
    const auto lines = PlayWithBot(Socketfall::AutoplayPace::Fast);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
    EXPECT_EQ(Stack().Steps(), 9);
}

// A long level with the freeze bought: the countdown stands still for the freeze (and until
// the first press), so a slow player may take more game seconds than the countdown's 120 and
// still win; the bot does not give up on a level whose countdown has not run out.
TEST_F(StackStepsTest, ASlowPlayerWithTheFreezeIsNotGivenUpOnWhileTheCountdownStillRuns) {
    save = std::make_unique<Engine::MemoryStore>();
    save->SetInt("Level", 7);
    Start(Socketfall::LevelData::Load(SOCKETFALL_TEST_LEVELS, "levels/tall_stack.json"), 100000);
    WaitForIris();
    const auto lines = PlayWithBot(Socketfall::AutoplayPace::HumanSlow, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].find(" won ") != std::string::npos ||
                lines[0].find("time_left=0.0") != std::string::npos)
        << "lost with time on the clock: " << lines[0];
    EXPECT_EQ(raised[EventTypes::TimeFreeze], 1) << "the freeze was bought";
}

// Slides, swings and spins on a stack of six, at a person's pace with the boosters too.
TEST_F(StackStepsTest, TheBotWinsASixStageStackAtAPersonsPaceWithBoosters) {
    Socketfall::LevelData level = ::GameplayTest::Stack(6);
    level.stages[1].motion = {
        MotionData::Kind::SineMoveAnimation, 0.22f, 0.0f, {}, {}, {-0.35f, 0.0f, 0.0f}, {0.35f, 0.0f, 0.0f}};
    level.stages[3].motion = {
        MotionData::Kind::RotateAnimation, 0.18f, 0.0f, {0.0f, 0.0f, -7.0f}, {0.0f, 0.0f, 7.0f}};
    level.stages[5].motion.kind = MotionData::Kind::SimpleRotator;
    level.stages[5].motion.rotationSpeed = {0.0f, 0.0f, 20.0f};
    save = std::make_unique<Engine::MemoryStore>();
    save->SetInt("Level", 6);
    Start(level, 100000);
    WaitForIris();
    const auto lines = PlayWithBot(Socketfall::AutoplayPace::Human, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" won "), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace GameplayTest
