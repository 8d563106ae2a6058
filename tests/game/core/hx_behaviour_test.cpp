/*
 * Checks how HXBehaviour::Initialize collects components from the loaded scenes and calls their
 * load hooks in priority order. The fixture keeps two scenes loaded and adds test components that
 * write their tag to a journal, so the journal shows which hooks ran and in what order. Other
 * tests cover a hook that throws, the collection after a scene is unloaded, and the log switch,
 * which starts off again with each new application.
 */
#include <stdexcept>

#include "game/core/hx_behaviour.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::Game::HXBehaviour;

namespace {

class LevelPart : public HXBehaviour {
public:
    // priorityLevel belongs to the base class, so it is assigned in the body; a member initializer
    // list cannot name it.
    LevelPart(Journal* journal, std::string tag, int priority, bool fail = false)
        : journal_(journal), tag_(std::move(tag)), fail_(fail) {
        priorityLevel = priority;
    }
    void OnSceneLoadComplete() override {
        // Recorded before the throw, so a failing hook still shows up in the journal.
        journal_->push_back(tag_);
        if (fail_) throw std::runtime_error("hook failed");
    }

private:
    Journal* journal_;
    std::string tag_;
    bool fail_;
};

class SceneInitialization : public ::testing::Test {
protected:
    void SetUp() override {
        app.Log().SetCapture(true);
        app.Scenes().Register("ManagerScene", "", [](Engine::Scene&) {});
        app.Scenes().Register("Level1", "", [](Engine::Scene&) {});
        app.Scenes().LoadScene("ManagerScene");
        // Additive loading keeps ManagerScene loaded beside Level1, so parts can be placed in
        // either.
        app.Scenes().LoadScene("Level1", Engine::LoadSceneMode::Additive);
    }
    LevelPart& Add(const char* scene, const std::string& tag, int priority, bool fail = false) {
        return app.Scenes().Find(scene)->CreateObject(tag).AddComponent<LevelPart>(&journal, tag, priority,
                                                                                   fail);
    }
    // Must outlive app, whose components keep a pointer to it; members are destroyed in reverse
    // order of declaration.
    Journal journal;
    SessionApp app{QuietConfig()};
};

// Parts are added as 5, -1, 0 across two scenes, so neither creation order nor scene order could
// give the expected -1, 0, 5.
TEST_F(SceneInitialization, RunsHooksOfAllLoadedScenesInAscendingPriority) {
    Add("Level1", "five", 5);
    Add("ManagerScene", "minusOne", -1);
    Add("Level1", "zero", 0);
    HXBehaviour::Initialize();
    EXPECT_EQ(journal, (Journal{"minusOne", "zero", "five"}));
    ASSERT_EQ(HXBehaviour::SceneMonos().size(), 3u);
    EXPECT_EQ(HXBehaviour::SceneMonos()[0]->priorityLevel, -1);
    EXPECT_EQ(HXBehaviour::SceneMonos()[2]->priorityLevel, 5);
}

// Covers three ways to be inactive: the object itself, a parent above it, and the component alone.
// Distinct priorities fix the expected order.
TEST_F(SceneInitialization, InactiveComponentsAreInitializedToo) {
    Add("Level1", "hidden", 1).GetGameObject().SetActive(false);
    auto& parent = app.Scenes().Find("Level1")->CreateObject("Closed");
    parent.SetActive(false);
    parent.AddChild("child").AddComponent<LevelPart>(&journal, "child", 2);
    auto& disabled = Add("Level1", "disabled", 3);
    disabled.SetEnabled(false);
    HXBehaviour::Initialize();
    EXPECT_EQ(journal, (Journal{"hidden", "child", "disabled"}));
}

TEST_F(SceneInitialization, NoComponentsLeavesTheCollectionEmpty) {
    Add("Level1", "old", 0);
    HXBehaviour::Initialize();
    app.Scenes().UnloadScene("Level1");
    // The second run has to rebuild the collection, since the component found by the first was
    // destroyed with its scene.
    HXBehaviour::Initialize();
    EXPECT_TRUE(HXBehaviour::SceneMonos().empty());
}

TEST_F(SceneInitialization, FailingHookStopsTheComponentsAfterIt) {
    Add("Level1", "first", 0);
    Add("Level1", "broken", 1, true);
    Add("Level1", "last", 2);
    // The exception leaves Initialize at priority 1, so the part with priority 2 is never called.
    EXPECT_THROW(HXBehaviour::Initialize(), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"first", "broken"}));
}

TEST_F(SceneInitialization, LoggingWritesOneLinePerComponentWithItsPriority) {
    Add("Level1", "Countdown", 3);
    HXBehaviour::Initialize();
    EXPECT_TRUE(app.Log().Captured().empty());  // off unless switched on

    HXBehaviour::setLog(true);
    HXBehaviour::Initialize();
    ASSERT_EQ(app.Log().Captured().size(), 1u);
    const std::string& line = app.Log().Captured()[0];
    // rfind with position 0 can match only at the start of the line, which makes this a prefix
    // check.
    EXPECT_EQ(line.rfind("Initializing :... Countdown", 0), 0u) << line;
    EXPECT_NE(line.find("LevelPart"), std::string::npos) << line;
    const std::string tail = "-Priority:3";
    // Guards the subtraction below, which would wrap around for a line shorter than the tail.
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
}

TEST(SceneInitializationState, LoggingSwitchBelongsToTheRunningApplication) {
    {
        Engine::Application run(QuietConfig());
        HXBehaviour::setLog(true);
        EXPECT_TRUE(HXBehaviour::LoggingOn());
    }
    // Created only after the inner scope has destroyed the first application, so a switch left on
    // there would show up here.
    Engine::Application next(QuietConfig());
    EXPECT_FALSE(HXBehaviour::LoggingOn());
    EXPECT_TRUE(HXBehaviour::SceneMonos().empty());
}

}  // namespace
