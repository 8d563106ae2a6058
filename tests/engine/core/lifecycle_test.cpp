#include <gtest/gtest.h>

#include <algorithm>

#include "core_test_support.h"

using namespace Engine;
using namespace EngineTest;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        app.Scenes().Register("Main", "Scenes/Main.scene", [](Scene&) {});
        scene = &app.Scenes().LoadScene("Main");
    }
    Journal journal;  // outlives the application, whose teardown still writes to it
    Application app{QuietConfig()};
    Scene* scene = nullptr;
};

TEST_F(Lifecycle, HooksRunInOrderAndStartPrecedesFirstUpdate) {
    GameObject& obj = scene->CreateObject("A");
    obj.AddComponent<Recorder>(&journal);
    EXPECT_EQ(journal, (Journal{"Awake", "OnEnable"}));
    app.Step(1.0 / 60);
    app.Step(1.0 / 60);
    EXPECT_EQ(journal, (Journal{"Awake", "OnEnable", "Start", "Update", "Update"}));
    obj.SetActive(false);
    app.Scenes().Destroy(obj);
    app.Step(1.0 / 60);
    EXPECT_EQ(journal.back(), "OnDestroy");
    EXPECT_EQ(journal[journal.size() - 2], "OnDisable");
}

TEST_F(Lifecycle, BuiltTreeAwakesParentsBeforeChildrenOnceTheBuildIsOver) {
    app.Scenes().Register("Built", "", [this](Scene& s) {
        GameObject& root = s.CreateObject("Root");
        root.AddComponent<Recorder>(&journal, "root");
        GameObject& child = root.AddChild("Child");
        child.AddComponent<Recorder>(&journal, "child");
        // Nothing may run while the builder is still wiring fields.
        EXPECT_TRUE(journal.empty());
    });
    app.Scenes().LoadScene("Built", LoadSceneMode::Additive);
    EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitForActivationAndStopUpdating) {
    GameObject& obj = scene->CreateObject("A");
    obj.SetActive(false);
    auto& rec = obj.AddComponent<Recorder>(&journal);
    app.Step(0.1);
    EXPECT_TRUE(journal.empty());
    obj.SetActive(true);
    app.Step(0.1);
    EXPECT_EQ(journal, (Journal{"Awake", "OnEnable", "Start", "Update"}));
    obj.SetActive(false);
    app.Step(0.1);
    EXPECT_EQ(rec.updates, 1);
    EXPECT_EQ(journal.back(), "OnDisable");
}

TEST_F(Lifecycle, DeferredDestroyKeepsObjectUntilFrameEndImmediateFreesAtOnce) {
    GameObject& a = scene->CreateObject("A");
    GameObject& b = scene->CreateObject("B");
    Handle<GameObject> ha(&a), hb(&b);
    auto& child = b.AddChild("BChild").AddComponent<Recorder>(&journal);
    Handle<Component> hc(&child);

    app.Scenes().Destroy(a);
    EXPECT_TRUE(ha.IsValid());
    EXPECT_TRUE(a.IsDestroyRequested());
    app.Scenes().DestroyImmediate(b);
    EXPECT_FALSE(hb.IsValid());
    EXPECT_FALSE(hc.IsValid()) << "children and their components go with their parent";
    app.Step(0.016);
    EXPECT_FALSE(ha.IsValid());
    EXPECT_EQ(scene->RootCount(), 0u);
}

TEST_F(Lifecycle, DestroyingAnotherObjectFromUpdateIsSafe) {
    struct Killer : Component {
        Handle<GameObject> victim;
        void Update() override {
            if (auto* v = victim.Get()) Application::Current().Scenes().DestroyImmediate(*v);
        }
    };
    // The victim comes after the killer in the frame's walk, so it must be skipped.
    auto& killer = scene->CreateObject("Killer").AddComponent<Killer>();
    GameObject& victim = scene->CreateObject("Victim");
    auto& rec = victim.AddComponent<Recorder>(&journal);
    (void)rec;
    killer.victim = &victim;
    app.Step(0.016);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Update"), 0);
    EXPECT_EQ(journal.back(), "OnDestroy");
}

TEST_F(Lifecycle, SetParentKeepsWorldPositionAndRejectsCycles) {
    GameObject& parent = scene->CreateObject("P");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& child = scene->CreateObject("C");
    child.GetTransform().SetPosition({12, 4, 0});
    child.SetParent(&parent, true);
    EXPECT_NEAR(child.GetTransform().Position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(child.GetTransform().Position().y, 4.0f, 1e-5f);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 1.0f, 1e-5f);
    EXPECT_EQ(scene->RootCount(), 1u);
    EXPECT_THROW(parent.SetParent(&child), std::logic_error);
}

TEST(Application, EachApplicationStartsFromACleanSlate) {
    struct Counter {
        int value = 0;
    };
    {
        Application first(QuietConfig());
        first.Statics<Counter>().value = 5;
    }
    Application second(QuietConfig());
    EXPECT_EQ(second.Statics<Counter>().value, 0);
}
