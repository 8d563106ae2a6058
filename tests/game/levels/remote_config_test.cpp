/*
 * Checks that remote variables are fetched once at initialization and again at each level load,
 * and that a variable without a remote source keeps its authored value.
 */
#include "tests/game/game_test_support.h"

#include "game/levels/remote_config.h"

namespace GameTest {
namespace {

using Corvanta::Managers::RemoteConfigGetter;
using Corvanta::Managers::ScriptableVariable;

// Counts fetches in place of contacting a remote source.
struct CountingVariable : ScriptableVariable {
    int fetches = 0;
    void GetFromRemote() override { ++fetches; }
};

class RemoteConfig : public HubTest {};

TEST_F(RemoteConfig, FetchesOnInitializeAndAtEveryLevelLoadKeepingAuthoredValues) {
    Boot();
    auto& getter = app->Scenes().ActiveScene()->CreateObject("Remote").AddComponent<RemoteConfigGetter>();
    auto counting = std::make_shared<CountingVariable>();
    auto flag = std::make_shared<Corvanta::Managers::BoolVariable>();
    flag->value = true;
    // The null entry must be skipped, not dereferenced.
    getter.variables = {counting, flag, nullptr};
    getter.Initialize();
    EXPECT_EQ(counting->fetches, 1);
    Corvanta::Managers::Events::LevelLoadedArgs args(0, 1, false, false, true);
    Bus().InvokeEvent(EventTypes::LevelLoaded, &args);
    // The payload is not needed: one fetch from Initialize and one from each event make three.
    Bus().InvokeEvent(EventTypes::LevelLoaded, nullptr);
    EXPECT_EQ(counting->fetches, 3);
    EXPECT_TRUE(flag->value) << "no remote source: the authored value stays";
}

}  // namespace
}  // namespace GameTest
