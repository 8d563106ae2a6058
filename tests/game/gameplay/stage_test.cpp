// Stages drop once complete, report it once and switch off; the in-game manager
// keeps the front one highlighted and declares the win exactly once.

#include "tests/game/gameplay/play_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_system.h"
#include "game/core/event_runner.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::Events::EventRunner;
using Corvanta::Managers::Events::StageArgs;

constexpr glm::vec4 kFront{180 / 255.0f, 180 / 255.0f, 180 / 255.0f, 1.0f};
constexpr glm::vec4 kBehind{68 / 255.0f, 68 / 255.0f, 68 / 255.0f, 1.0f};

// Three stages authored back, front, middle; the middle one has no sockets.
Socketfall::LevelData ShuffledStack() {
    Socketfall::LevelData level = OneStage({}, {OnShelf(ShapeType::Cube, 0.0f)});
    Socketfall::StageData back = level.stages[0], front = back, middle = back;
    back.depth = 1.2f;
    back.height = 1.92f;
    back.sockets = {{ShapeType::Cube, {0.0f, 0.0f}}};
    front.sockets = {{ShapeType::Circle, {0.0f, 0.0f}}};
    middle.depth = 0.6f;
    middle.height = 0.96f;
    level.stages = {back, front, middle};
    return level;
}

class StageTest : public PlayTest {
protected:
    IGM& Manager() { return *IGM::Instance(); }
    glm::vec4 Highlight(StageController& s) { return s.bodymesh->GetMaterial(0)->GetColor("_HColor"); }
    StageController& At(float depth) {
        for (StageController* s : Stages())
            if (std::abs(s->GetTransform().Position().z - depth) < 1e-3f) return *s;
        throw std::logic_error("no stage there");
    }
};

TEST_F(StageTest, StagesAreSortedFrontToBackAndOnlyTheFrontOneIsHighlighted) {
    Start(ShuffledStack());
    StepSeconds(0.5);
    ASSERT_EQ(Manager().stages.size(), 3u);
    EXPECT_EQ(Manager().stages[0].Get(), &At(0.0f));
    EXPECT_EQ(Manager().stages[1].Get(), &At(0.6f));
    EXPECT_EQ(Manager().stages[2].Get(), &At(1.2f));
    for (StageController* s : Stages()) {
        EXPECT_GE(s->id, 0);
        EXPECT_LT(s->id, 1200);
    }
    const glm::vec4 front = Highlight(At(0.0f)), behind = Highlight(At(1.2f));
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(front[c], kFront[c], 1e-5f);
        EXPECT_NEAR(behind[c], kBehind[c], 1e-5f);
    }
    // The last request wins, even straight after another.
    At(0.0f).GreyOut();
    At(0.0f).Colorful();
    StepSeconds(0.5);
    EXPECT_NEAR(Highlight(At(0.0f)).r, kFront.r, 1e-5f);
    // Each request replaces the colour change under way instead of running beside it.
    At(0.0f).GreyOut();
    At(0.0f).Colorful();
    EXPECT_EQ(Engine::Tweens().Kill(At(0.0f).id), 1);
}

TEST_F(StageTest, AStageWithoutSocketsDropsAtTheFirstCheckPinsReportsOnceAndSwitchesOffSixSecondsLater) {
    Start(ShuffledStack());
    StageController& empty = At(0.6f);
    const float y = empty.GetTransform().Position().y;
    const float z = empty.GetTransform().Position().z;
    EventRunner::CheckPins();
    EXPECT_EQ(raised[EventTypes::StageDropped], 1);
    EXPECT_TRUE(empty.IsFalling());
    EXPECT_FALSE(empty.rb->IsKinematic());
    std::vector<Engine::Collider*> colliders;
    empty.GetGameObject().GetComponentsInChildren<Engine::Collider>(colliders, true);
    for (Engine::Collider* c : colliders) EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(Manager().stages.size(), 2u);
    EXPECT_EQ(Manager().stages[0].Get(), &At(0.0f)) << "the front stage stays in front";

    EventRunner::CheckPins();
    EXPECT_EQ(raised[EventTypes::StageDropped], 1) << "a dropped stage no longer listens";
    StepSeconds(1.0);
    EXPECT_LT(empty.GetTransform().Position().y, y - 2.0f) << "it falls under gravity";
    EXPECT_GT(empty.GetTransform().Position().z, z + 2.0f) << "away from the player, clear of the shelf";
    const glm::vec4 body = empty.bodymesh->GetMaterial(0)->GetColor("_BaseColor");
    EXPECT_NEAR(body.r, 0.5f, 1e-5f);
    EXPECT_TRUE(empty.GetGameObject().ActiveSelf());
    StepSeconds(4.9);
    EXPECT_TRUE(empty.GetGameObject().ActiveSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(empty.GetGameObject().ActiveSelf());
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 0);
}

TEST_F(StageTest, APlugListedOnAStageFallsWithItKinematicAndUntouchable) {
    Start(ShuffledStack());
    StageController& empty = At(0.6f);
    PlugMover& plug = *Plugs().front();
    empty.plugs.emplace_back(&plug);
    EventRunner::CheckPins();
    EXPECT_EQ(plug.GetGameObject().Parent(), &empty.GetGameObject());
    EXPECT_TRUE(plug.GetComponent<Engine::Rigidbody>()->IsKinematic());
    EXPECT_FALSE(plug.GetComponent<Engine::Collider>()->Enabled());
}

TEST_F(StageTest, TheWinIsDeclaredOnceWhenTheLastStageLeavesWhateverFollows) {
    Start(OneStage({}, {}));
    ASSERT_EQ(Manager().stages.size(), 1u);
    StageController& only = *Manager().stages[0];
    // A payload that is not a stage removes nothing but still tests the win.
    Corvanta::Managers::Events::IntArgs stranger(3);
    Bus().InvokeEvent(EventTypes::StageDropped, &stranger);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 0);
    EXPECT_EQ(Manager().stages.size(), 1u);

    EventRunner::CheckPins();
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_TRUE(Manager().success);
    StageArgs again(&only);
    EventRunner::StageDropped(&again);
    Manager().CheckWin();
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_TRUE(GameState()) << "a win leaves the plugs draggable";
    // A hammer ordered after the win has nothing to strike.
    EventRunner::CrashTime();
    EXPECT_EQ(raised[EventTypes::StageDropped], 3);
}

}  // namespace
}  // namespace GameplayTest
