#include <gtest/gtest.h>

#include "core_test_support.h"

using namespace Engine;
using namespace EngineTest;

namespace {
struct Marker : Component {
    int value = 0;
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        auto& sm = app.Scenes();
        sm.Register("Manager", "Scenes/Manager.scene",
                    [](Scene& s) { s.CreateObject("Hub").AddComponent<Marker>(); });
        sm.Register("Level1", "Scenes/Levels/Level1.scene", [](Scene& s) {
            GameObject& root = s.CreateObject("Level");
            root.AddComponent<Marker>().value = 1;
            GameObject& hidden = root.AddChild("Hidden");
            hidden.AddComponent<Marker>().value = 2;
            hidden.SetActive(false);
        });
    }
    Application app{QuietConfig()};
};
}  // namespace

TEST_F(Scenes, AdditiveAndSingleLoads) {
    auto& sm = app.Scenes();
    sm.LoadScene("Manager");
    sm.LoadScene("Scenes/Levels/Level1.scene", LoadSceneMode::Additive);
    ASSERT_EQ(sm.SceneCount(), 2u);
    EXPECT_EQ(sm.ActiveScene()->Name(), "Manager");
    EXPECT_EQ(sm.Find("Level1"), sm.Find("Scenes/Levels/Level1.scene"));
    sm.LoadScene("Level1", LoadSceneMode::Single);
    ASSERT_EQ(sm.SceneCount(), 1u);
    EXPECT_EQ(sm.ActiveScene()->Name(), "Level1");
    EXPECT_THROW(sm.LoadScene("Nowhere"), std::invalid_argument);
}

TEST_F(Scenes, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    auto& sm = app.Scenes();
    sm.LoadScene("Manager");
    sm.LoadScene("Level1", LoadSceneMode::Additive);
    EXPECT_EQ(sm.FindObjectsOfType<Marker>().size(), 2u);
    auto all = sm.FindObjectsOfType<Marker>(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]->value, 2);
    EXPECT_EQ(sm.FindObjectOfType<Marker>()->value, 0) << "scenes are searched in load order";
}

TEST_F(Scenes, AsyncOperationsCompleteOnTheNextFrame) {
    auto& sm = app.Scenes();
    sm.LoadScene("Manager");
    auto load = sm.LoadSceneAsync("Level1");
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(sm.SceneCount(), 1u);
    app.Step(0.016);
    ASSERT_TRUE(load->isDone);
    EXPECT_EQ(load->scene, sm.Find("Level1"));
    Handle<Marker> marker(sm.FindObjectsOfType<Marker>().back());
    auto unload = sm.UnloadSceneAsync("Level1");
    EXPECT_TRUE(marker.IsValid());
    app.Step(0.016);
    EXPECT_TRUE(unload->isDone);
    EXPECT_FALSE(marker.IsValid());
    EXPECT_TRUE(sm.UnloadSceneAsync("Level1")->isDone) << "unloading what is not loaded is done at once";
}

TEST_F(Scenes, TemplatesMakeFreshCopiesAndObjectsMoveBetweenScenes) {
    auto& sm = app.Scenes();
    sm.LoadScene("Manager");
    Scene& level = sm.LoadScene("Level1", LoadSceneMode::Additive);
    int built = 0;
    Template coin{"Coin", [&built] {
                      ++built;
                      auto obj = std::make_unique<GameObject>("Coin");
                      obj->AddComponent<Marker>().value = 7;
                      return obj;
                  }};
    GameObject& a = sm.Instantiate(coin);
    GameObject& b = sm.Instantiate(coin, &level);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a.GetScene(), sm.Find("Manager"));
    sm.MoveGameObjectToScene(a, level);
    EXPECT_EQ(a.GetScene(), &level);
    EXPECT_EQ(level.RootCount(), 3u);
}

namespace {
struct Shape : Component {};
struct Round : Shape {};
struct Ball : Round {};
struct Square : Shape {};
struct Named {
    virtual ~Named() = default;
    int tag = 7;
};
// Component second among the bases: a cast must move the pointer.
struct Badge : Named, Component {};
}  // namespace

// A component's type is remembered after the first look; every later look at
// that type, and at its bases, must still give the same answers.
TEST_F(Scenes, ComponentLooksByTypeGiveTheSameAnswersEveryTime) {
    Scene& scene = app.Scenes().LoadScene("Manager");
    GameObject& root = scene.CreateObject("Shapes");
    root.AddComponent<Ball>();
    root.AddComponent<Square>();
    Badge& badge = root.AddChild("Badge").AddComponent<Badge>();
    root.AddChild("Round").AddComponent<Round>();
    for (int look = 0; look < 3; ++look) {
        std::vector<Shape*> shapes;
        root.GetComponentsInChildren(shapes);
        EXPECT_EQ(shapes.size(), 3u);
        std::vector<Round*> rounds;
        root.GetComponentsInChildren(rounds);
        EXPECT_EQ(rounds.size(), 2u);
        EXPECT_NE(root.GetComponent<Ball>(), nullptr);
        EXPECT_EQ(root.FindChild("Round")->GetComponent<Ball>(), nullptr);
        EXPECT_EQ(root.GetComponent<Square>(), dynamic_cast<Square*>(&root.ComponentAt(1)));
        EXPECT_EQ(root.GetComponentInChildren<Badge>(), &badge);
        ASSERT_NE(root.GetComponentInChildren<Named>(), nullptr);
        EXPECT_EQ(root.GetComponentInChildren<Named>()->tag, 7);
        EXPECT_EQ(app.Scenes().FindObjectsOfType<Marker>().size(), 1u);
    }
}
