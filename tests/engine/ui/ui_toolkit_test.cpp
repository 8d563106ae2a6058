// The UI toolkit as a screen uses it: layout that follows the screen, fades
// down the tree, buttons that take presses before the world, the animator.

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/scene/camera_component.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Engine {
namespace {

// Builds small element trees in a real application and checks the rectangles, draw items, clicks
// and scales that come out. Each test gets its own app and scene from SetUp, places objects with
// Element, then either reads UI::RectOf and UI::DrawCanvas directly or pushes pointer events and
// steps the app. Input asks UI::HitTest what lies under a press, and the tweens move only while
// the app steps, so clicks and animation need Step before a check. The screen size is shared state
// outside the app, which is why SetUp sets it every time.
class UiToolkit : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationConfig config;
        config.consoleLog = false;
        // The config is filled in first because the application is constructed from it.
        app = std::make_unique<Application>(config);
        input = &app->AddSystem(std::make_unique<Input>(*app));
        app->AddSystem(std::make_unique<TweenSystem>(*app));  // after Input, as in the session's frame order
        // Connects presses to the UI; the click tests rely on this hook to find the button under
        // the pointer.
        input->SetUiHitTest(UI::HitTest);
        app->Scenes().Register("UI", "", [](Scene&) {});
        scene = &app->Scenes().LoadScene("UI");
        // All expected coordinates below assume this size, whose centre is (250, 500); resetting
        // it here keeps one test's resize out of the next.
        Screen::SetSize(500, 1000);
    }
    // Anchor and pivot are fractions: the anchor picks a point of the parent, or of the screen
    // when parent is null, and the element's pivot lands on that point plus position.
    GameObject& Element(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pivot,
                        glm::vec2 position, glm::vec2 size) {
        GameObject& o = parent ? parent->AddChild(name) : scene->CreateObject(name);
        auto& rect = o.AddComponent<UI::RectTransform>();
        rect.SetAnchor(anchor);
        rect.pivot = pivot;
        rect.anchoredPosition = position;
        rect.size = size;
        return o;
    }
    // Down and up go into separate frames, so the button sees a whole press. The two points may
    // differ, which lets a test release away from where it pressed.
    void Press(glm::vec2 down, glm::vec2 up) {
        Event e;
        e.type = EventType::PointerDown;
        e.pointer = PointerEvent{1, down.x, down.y, true};
        input->Push(e);
        app->Step(1.0 / 60.0);
        e.type = EventType::PointerUp;
        e.pointer = PointerEvent{1, up.x, up.y, false};
        input->Push(e);
        app->Step(1.0 / 60.0);
    }
    // Owns the systems and the scene; the two raw pointers below borrow from it and are good only
    // while it lives.
    std::unique_ptr<Application> app;
    Input* input = nullptr;
    Scene* scene = nullptr;
};

TEST_F(UiToolkit, RectanglesFollowAnchorsPivotsParentsAndTheScreenSize) {
    // The anchor is at (250, 1000) and the offset moves the pivot to (250, 980). Half the width to
    // the left and the full height down gives the lower left corner (100, 880).
    GameObject& panel =
        Element(nullptr, "Panel", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {300.0f, 100.0f});
    // Placed from the panel's lower left corner, so (100, 880) plus (10, 10) gives (110, 890).
    GameObject& label = Element(&panel, "Label", {0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 10.0f}, {50.0f, 20.0f});
    GameObject& fill = panel.AddChild("Fill");
    fill.AddComponent<UI::RectTransform>().Stretch();
    EXPECT_EQ(UI::RectOf(panel).lowerLeft, glm::vec2(100.0f, 880.0f));
    EXPECT_EQ(UI::RectOf(label).lowerLeft, glm::vec2(110.0f, 890.0f));
    EXPECT_EQ(UI::RectOf(fill).size, glm::vec2(300.0f, 100.0f));

    Screen::SetSize(1000, 2000);
    // The pivot is now at (500, 1980), so the corner is (500 - 150, 1980 - 100).
    EXPECT_EQ(UI::RectOf(panel).lowerLeft, glm::vec2(350.0f, 1880.0f)) << "pinned to the top centre";

    // A canvas designed at 1000 x 2000 shown on 500 x 1000 halves everything.
    Screen::SetSize(500, 1000);
    // The factor of 0.5 also applies to the offset of the panel holding the canvas: -20 becomes
    // -10, the pivot sits at (250, 990), and the corner is (250 - 75, 990 - 50).
    panel.AddComponent<UI::Canvas>().referenceResolution = {1000.0f, 2000.0f};
    EXPECT_EQ(UI::RectOf(panel).size, glm::vec2(150.0f, 50.0f));
    EXPECT_EQ(UI::RectOf(panel).lowerLeft, glm::vec2(175.0f, 940.0f));

    // A local scale scales around the pivot (the top centre here).
    panel.GetTransform().SetLocalScale(glm::vec3(2.0f));
    EXPECT_EQ(UI::RectOf(panel).size, glm::vec2(300.0f, 100.0f));
    // The pivot stays at (250, 990) while the size doubles, so the right edge is 250 + 150 and the
    // top does not move.
    EXPECT_EQ(UI::RectOf(panel).UpperRight(), glm::vec2(400.0f, 990.0f));
}

TEST_F(UiToolkit, AlphaMultipliesDownTheTreeAndIsClamped) {
    GameObject& panel = Element(nullptr, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300.0f, 100.0f});
    auto& outer = panel.AddComponent<UI::CanvasGroup>();
    outer.SetAlpha(0.5f);
    GameObject& inner = Element(&panel, "Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100.0f, 50.0f});
    inner.AddComponent<UI::CanvasGroup>().SetAlpha(0.5f);
    auto& text = inner.AddComponent<UI::Text>();
    text.text = "Level 3";
    UiList list;
    UI::DrawCanvas(list);
    // ASSERT rather than EXPECT, since indexing an empty list on the next line would be undefined.
    // The text is the one item because the panel has only a group.
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_FLOAT_EQ(list.Items()[0].color.a, 0.25f);

    // Out-of-range values are clamped when set, so Alpha reads back 1 and 0 rather than 7 and -1.
    outer.SetAlpha(7.0f);
    EXPECT_EQ(outer.Alpha(), 1.0f);
    outer.SetAlpha(-1.0f);
    EXPECT_EQ(outer.Alpha(), 0.0f);
    list.Clear();
    UI::DrawCanvas(list);
    EXPECT_TRUE(list.Items().empty()) << "a transparent branch draws nothing";
}

TEST_F(UiToolkit, ImagesDrawTheirFillAndTheIrisPaintsAroundItsHole) {
    GameObject& bar = Element(nullptr, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200.0f, 20.0f});
    bar.AddComponent<UI::Image>().fillAmount = 0.25f;
    GameObject& iris = Element(nullptr, "Iris", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100.0f, 300.0f});
    iris.AddComponent<UI::Image>().invert = true;
    UiList list;
    UI::DrawCanvas(list);
    ASSERT_EQ(list.Items().size(), 2u);
    // A quarter of the 200 width is drawn, with the height untouched.
    EXPECT_EQ(list.Items()[0].size, glm::vec2(50.0f, 20.0f));
    const UiItem& hole = list.Items()[1];
    EXPECT_EQ(hole.kind, UiItem::Kind::Hole);
    EXPECT_EQ(hole.size, glm::vec2(100.0f)) << "a circle of the smaller side";
    EXPECT_EQ(hole.coverSize, glm::vec2(500.0f, 1000.0f)) << "the rest of the screen is covered";

    // The freeze's frost: a rounded rectangular hole just inside the screen, fading into it.
    iris.SetActive(false);
    // With the iris inactive, the bar stays item 0 and the frost becomes item 1.
    GameObject& frost = Element(nullptr, "Frost", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {});
    frost.GetComponent<UI::RectTransform>()->Stretch();
    // On a stretched element, size is added to the parent's size: 500 - 60 by 1000 - 60 gives 440
    // x 940.
    frost.GetComponent<UI::RectTransform>()->size = glm::vec2(-60.0f);
    auto& ice = frost.AddComponent<UI::Image>();
    ice.invert = ice.rectangularHole = true;
    ice.cornerRadius = 900.0f;
    ice.holeSoftness = 40.0f;
    list.Clear();
    UI::DrawCanvas(list);
    ASSERT_EQ(list.Items().size(), 2u);
    const UiItem& rim = list.Items()[1];
    EXPECT_EQ(rim.size, glm::vec2(440.0f, 940.0f)) << "the hole is the element's rectangle";
    // The requested 900 is cut to 440 / 2.
    EXPECT_FLOAT_EQ(rim.radius, 220.0f) << "corners no rounder than half the shorter side";
    EXPECT_FLOAT_EQ(rim.softness, 40.0f);
    // The hole grows to 1500 x 2000 around the centre, past every screen edge, so only the bar is
    // left to draw.
    frost.GetComponent<UI::RectTransform>()->size = glm::vec2(1000.0f);
    list.Clear();
    UI::DrawCanvas(list);
    EXPECT_EQ(list.Items().size(), 1u) << "a hole holding the whole screen paints nothing";
}

TEST_F(UiToolkit, AButtonClicksOnReleaseInsideAndKeepsThePressFromWhatIsBehind) {
    GameObject& backdrop = Element(nullptr, "Backdrop", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500.0f, 1000.0f});
    backdrop.AddComponent<UI::Image>().raycastTarget = true;
    // Centred on the screen, it spans x 150 to 350 and y 460 to 540; (260, 510) is inside and
    // (250, 900) is not. Being created after the backdrop puts it on top.
    GameObject& object = Element(nullptr, "Next", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200.0f, 80.0f});
    auto& button = object.AddComponent<UI::Button>();
    int clicks = 0;
    // Captures a local by reference, so no click may be delivered after the test body ends.
    button.onClick = [&] { ++clicks; };

    EXPECT_EQ(UI::HitTest({250.0f, 500.0f}), &object) << "the topmost element takes the press";
    EXPECT_EQ(UI::HitTest({10.0f, 10.0f}), &backdrop);
    Press({250.0f, 500.0f}, {260.0f, 510.0f});
    EXPECT_EQ(clicks, 1);
    Press({250.0f, 500.0f}, {250.0f, 900.0f});
    EXPECT_EQ(clicks, 1) << "released outside: no click";
    Press({250.0f, 900.0f}, {250.0f, 500.0f});
    EXPECT_EQ(clicks, 1) << "pressed elsewhere, released over it: no click";

    button.interactable = false;
    Press({250.0f, 500.0f}, {250.0f, 500.0f});
    // The count stays at the 1 from the first press.
    EXPECT_EQ(clicks, 0 + 1) << "not interactable";
    button.interactable = true;
    auto& group = object.AddComponent<UI::CanvasGroup>();
    group.interactable = false;
    Press({250.0f, 500.0f}, {250.0f, 500.0f});
    EXPECT_EQ(clicks, 1) << "a group above that is not interactable";
    // Not interactable still stops the press at the button; only clearing this flag lets the hit
    // test reach the backdrop.
    group.blocksRaycasts = false;
    EXPECT_EQ(UI::HitTest({250.0f, 500.0f}), &backdrop) << "presses pass through the group";
    backdrop.SetActive(false);
    EXPECT_EQ(UI::HitTest({250.0f, 500.0f}), nullptr) << "nothing of the UI: the press is the world's";
}

TEST_F(UiToolkit, APressedButtonLooksPressedAndAClickCanPunchIt) {
    GameObject& object = Element(nullptr, "Retry", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200.0f, 80.0f});
    // Starts at full white so that any pressed tint shows as a red value below 1.
    object.AddComponent<UI::Image>().color = glm::vec4(1.0f);
    auto& button = object.AddComponent<UI::Button>();
    button.punchOnClick = true;
    Event e;
    e.type = EventType::PointerDown;
    e.pointer = PointerEvent{1, 250.0f, 500.0f, true};
    input->Push(e);
    app->Step(1.0 / 60.0);
    UiList list;
    UI::DrawCanvas(list);
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_LT(list.Items()[0].color.r, 1.0f);
    EXPECT_LT(list.Items()[0].size.x, 200.0f);
    e.type = EventType::PointerUp;
    input->Push(e);
    app->Step(1.0 / 60.0);
    app->Time().timeScale = 0.0f;  // the punch runs on the real clock
    // Lands partway through the punch, when the scale must be off 1; the longer step after it runs
    // past the end, where the scale must be back to exactly 1.
    app->Step(0.05);
    EXPECT_NE(object.GetTransform().LocalScale().x, 1.0f);
    app->Step(0.5);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 1.0f);
}

TEST_F(UiToolkit, AnimatorParametersStartTheirStatesTweens) {
    GameObject& object = Element(nullptr, "Overlay", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100.0f, 100.0f});
    auto& anim = object.AddComponent<UI::Animator>();
    anim.AddState("Open", [](GameObject& o) {
        // The tween is returned to the animator, which lets it stop the tween when another state
        // takes over.
        return TweenScale(System<TweenSystem>(), o.GetTransform(), glm::vec3(2.0f), 0.5f);
    });
    anim.AddState("Closed", [](GameObject& o) {
        return TweenScale(System<TweenSystem>(), o.GetTransform(), glm::vec3(1.0f), 0.5f);
    });
    std::vector<int> frames;
    anim.AddFrameState("Hit", 3, 0.1f, [&](GameObject&, int i) { frames.push_back(i); });
    anim.AddBoolTransition("OpenFreeze", true, "Open");
    anim.AddBoolTransition("OpenFreeze", false, "Closed");
    anim.AddTrigger("Hit", "Hit");

    app->Time().timeScale = 0.0f;
    anim.SetBool("OpenFreeze", true);
    EXPECT_EQ(anim.CurrentState(), "Open");
    // 40 frames are about 0.67 s, enough to finish the 0.5 s tween.
    for (int i = 0; i < 40; ++i) app->Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, 2.0f) << "real time: runs while paused";
    anim.SetBool("OpenFreeze", true);
    EXPECT_EQ(anim.CurrentState(), "Open") << "no change, no transition";
    anim.SetBool("OpenFreeze", false);
    // Only 0.1 s of the 0.5 s closing tween runs, so the trigger interrupts it between scale 2 and
    // 1.
    app->Step(0.1);
    anim.SetTrigger("Hit");
    EXPECT_EQ(anim.CurrentState(), "Hit");
    const float interrupted = object.GetTransform().LocalScale().x;
    // 0.5 s covers the three 0.1 s frames and leaves time to show that they do not repeat and that
    // the scale stays put.
    for (int i = 0; i < 30; ++i) app->Step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().x, interrupted) << "the closing tween was stopped";
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));
    // An unknown trigger is ignored and leaves the state alone, even after the frames have run
    // out.
    anim.SetTrigger("NoSuchTrigger");
    EXPECT_EQ(anim.CurrentState(), "Hit");
    EXPECT_TRUE(anim.GetBool("OpenFreeze") == false);
}

}  // namespace
}  // namespace Engine
