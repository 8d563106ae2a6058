// The object pool hands out its prepared objects oldest first, grows when it
// runs dry, and takes everything back at a level's end.

#include "tests/game/gameplay/play_fixture.h"

#include "game/core/event_runner.h"
#include "game/pool/pooling_manager.h"

namespace GameplayTest {
namespace {

using Corvanta::Managers::PoolID;

class PoolTest : public PlayTest {
protected:
    // The smallest playable level is enough, since the pool is filled when the hub starts.
    void SetUp() override {
        Start(OneStage({{ShapeType::Cube, {0.0f, 0.0f}}}, {OnShelf(ShapeType::Cube, 0.0f)}));
    }
    Corvanta::Managers::PoolingManager& Pool() { return *Hub().poolingManager; }
};

TEST_F(PoolTest, RequestsBeyondTheFillGrowThePoolAndEveryObjectComesBackWhenSwitchedOff) {
    const size_t prepared = Pool().QueuedCount(PoolID::Currency);
    ASSERT_GE(prepared, 1u);
    std::vector<Engine::GameObject*> out;
    // Runs one time more than the queue holds, so the last request has to create an object.
    for (size_t i = 0; i <= prepared; ++i)
        out.push_back(&Pool().GetGameObjectById(PoolID::Currency, glm::vec3(1, 2, 3)));
    EXPECT_EQ(Pool().QueuedCount(PoolID::Currency), 0u);
    for (Engine::GameObject* o : out) {
        EXPECT_TRUE(o->ActiveSelf());
        EXPECT_EQ(o->GetTransform().Position(), glm::vec3(1, 2, 3));
    }
    // Switching an object off is what returns it to the queue, so the order here decides that
    // `out.front()` is handed out next. The extra object stays, leaving the pool one larger.
    for (Engine::GameObject* o : out) o->SetActive(false);
    EXPECT_EQ(Pool().QueuedCount(PoolID::Currency), prepared + 1);
    // The oldest comes out first.
    EXPECT_EQ(&Pool().GetGameObjectById(PoolID::Currency), out.front());
}

TEST_F(PoolTest, ALevelRestartSwitchesOffWhatIsShowingAndBringsMovedObjectsHome) {
    Engine::GameObject& poke = Pool().GetGameObjectById(PoolID::Poke, glm::vec3(0.0f));
    Engine::GameObject& stage = Stages().front()->GetGameObject();
    // Moved under the stage, so the parent check below shows a real return to the pool and not a
    // parent that never changed.
    poke.SetParent(&stage, true);
    // The checks follow without a frame being stepped: the pool takes its objects back during the
    // event call.
    Corvanta::Managers::Events::EventRunner::LevelRestart();
    EXPECT_FALSE(poke.ActiveSelf());
    EXPECT_EQ(poke.Parent(), Pool().poolParent.Get());
}

// Prepared objects can still be handed out without a table row; only creating a new one needs it,
// so the exception comes once the queue is empty.
TEST_F(PoolTest, APoolWithoutARowCannotGrow) {
    Corvanta::Managers::Pool::ScriptablePooling empty;
    Pool().poolingData = &empty;
    while (Pool().QueuedCount(PoolID::Hammer) > 0) Pool().GetGameObjectById(PoolID::Hammer);
    EXPECT_THROW(Pool().GetGameObjectById(PoolID::Hammer), std::runtime_error);
}

}  // namespace
}  // namespace GameplayTest
