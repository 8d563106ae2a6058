/*
 * Feeds hand-made events to the input system and checks what a frame reports about the mouse,
 * touches, keys, focus and a gamepad cursor. Events are pushed first and take effect in the next
 * app.Step, so queries such as GetMouseButtonDown describe that one step. A press becomes a ray
 * through a camera function, is cast into the physics world and reaches the probes on the object
 * it hits; the release goes to the same object wherever it happens. Probes write to a journal
 * whose exact text and order the tests compare. The gamepad tests reuse that scene and send their
 * presses down the same path.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/shape_colliders.h"

namespace Engine {
namespace {

// The expected travel of the gamepad cursor is derived from this step length through kStep.
constexpr double kFrame = 0.02;

ApplicationConfig Quiet() {
    ApplicationConfig config;
    config.seeded = true;
    config.consoleLog = false;
    return config;
}

// The default for pressed suits presses and drags. Up passes false, and so does the hovering mouse
// move that takes over from the gamepad.
Event Pointer(EventType type, int id, float x, float y, bool pressed = true) {
    Event e;
    e.type = type;
    e.pointer = PointerEvent{id, x, y, pressed};
    return e;
}
Event Down(int id, float x, float y) {
    return Pointer(EventType::PointerDown, id, x, y);
}
Event Move(int id, float x, float y) {
    return Pointer(EventType::PointerMove, id, x, y);
}
Event Up(int id, float x, float y) {
    return Pointer(EventType::PointerUp, id, x, y, false);
}
Event KeyEvt(EventType type, Key key, bool repeat = false) {
    Event e;
    e.type = type;
    e.key = KeyEvent{key, repeat};
    return e;
}

// Journals the presses its object hears as "Down 50,50 #0 Plug".
struct PressProbe : Component {
    // Not owned. Whoever adds the probe sets it before any press can arrive, because Note uses it
    // without a null check.
    std::vector<std::string>* journal = nullptr;
    bool destroyOnDown = false;
    // Positions are cut to whole pixels to keep the expected strings simple. The name comes from
    // the event's pressed object, not from the probe's own object, so a wrong target in the event
    // would show in the journal.
    void Note(const char* what, const PointerEventData& e) {
        journal->push_back(std::string(what) + " " + std::to_string(int(e.position.x)) + "," +
                           std::to_string(int(e.position.y)) + " #" + std::to_string(e.pointerId) + " " +
                           (e.pressed ? e.pressed->Name() : "?"));
    }
    void OnPointerDown(const PointerEventData& e) override {
        Note("Down", e);
        // The note must come first: destroying the object also destroys this probe, so no member
        // may be touched afterwards.
        if (destroyOnDown) Application::Current().Scenes().DestroyImmediate(GetGameObject());
    }
    void OnPointerUp(const PointerEventData& e) override { Note("Up", e); }
};

// A 100 x 100 pixel view of the plane z = 0, ten pixels a metre, centred on
// the origin, looking down +z from z = -10.
PointerRay OrthoCamera(glm::vec2 pixel) {
    // Pixel (50, 50) gives x = y = 0, where Plug stands, and (80, 80) gives 3, where Other stands.
    // Pixel (10, 90) gives (-4, 4), which is empty space.
    return {glm::vec3(pixel.x / 10.0f - 5.0f, pixel.y / 10.0f - 5.0f, -10.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
}

class InputScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder is empty because SetUp creates the objects itself and keeps pointers to
        // them.
        app.Scenes().Register("Level", "", [](Scene&) {});
        scene = &app.Scenes().LoadScene("Level");
        input.SetScreenRay(OrthoCamera);
        plug = &MakeTarget("Plug", {0.0f, 0.0f, 0.0f});
        // A socket trigger in front of the plug must not catch the press.
        GameObject& socket = scene->CreateObject("Socket");
        socket.GetTransform().SetPosition({0.0f, 0.0f, -2.0f});
        auto& trigger = socket.AddComponent<SphereCollider>();
        trigger.isTrigger = true;
        socket.AddComponent<PressProbe>().journal = &journal;
        MakeTarget("Other", {3.0f, 3.0f, 0.0f});
        app.Step(kFrame);
    }

    // The box is one metre wide by default, so a target covers about ten pixels: Plug reaches from
    // 45 to 55 on both axes.
    GameObject& MakeTarget(std::string name, glm::vec3 at) {
        GameObject& o = scene->CreateObject(std::move(name));
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>();
        o.AddComponent<PressProbe>().journal = &journal;
        return o;
    }

    // Pushes the events in the order given, then runs one step. With no events it is an idle
    // frame, which the tests use to see one-frame answers clear.
    void Frame(std::initializer_list<Event> events = {}) {
        for (const Event& e : events) input.Push(e);
        app.Step(kFrame);
    }

    // Declared before app so that it is destroyed after it: the probes inside the application
    // point here. The two systems come after app because their initialisers need it.
    std::vector<std::string> journal;
    Application app{Quiet()};
    PhysicsSystem& physics = app.AddSystem(std::make_unique<PhysicsSystem>(app));
    Input& input = app.AddSystem(std::make_unique<Input>(app));
    // Both pointers are filled by SetUp and refer to objects the application owns.
    Scene* scene = nullptr;
    GameObject* plug = nullptr;
};

TEST_F(InputScene, PressDragAndReleaseElsewhereReachTheSameObject) {
    plug->AddComponent<PressProbe>().journal = &journal;  // every component hears it
    Frame({Down(kMousePointerId, 50, 50)});
    EXPECT_EQ(journal, (std::vector<std::string>{"Down 50,50 #0 Plug", "Down 50,50 #0 Plug"}));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.PressedObject(), plug);

    // Two moves in one frame leave the pointer at the later one, (85, 85), which is the corner of
    // Other at 3.5 m.
    Frame({Move(kMousePointerId, 70, 60), Move(kMousePointerId, 85, 85)});
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.MousePosition(), glm::vec2(85, 85));
    EXPECT_EQ(journal.size(), 2u) << "dragging over Other tells nobody";

    journal.clear();
    // The receiver was fixed by the press, so Plug hears this release although the pointer is now
    // over Other.
    Frame({Up(kMousePointerId, 85, 85)});
    EXPECT_EQ(journal, (std::vector<std::string>{"Up 85,85 #0 Plug", "Up 85,85 #0 Plug"}));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.PressedObject(), nullptr);

    Frame();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    journal.clear();
    Frame({Down(kMousePointerId, 10, 90), Up(kMousePointerId, 10, 90)});
    EXPECT_TRUE(journal.empty()) << "a press on empty space reaches nothing";
}

TEST_F(InputScene, PressAndReleaseWithinOneFrameBothRegisterInOrder) {
    // Down and up are remembered separately from the held state. After this frame both edges are
    // true while the button no longer counts as held.
    Frame({Down(kMousePointerId, 50, 50), Move(kMousePointerId, 52, 50), Up(kMousePointerId, 52, 50)});
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(journal, (std::vector<std::string>{"Down 50,50 #0 Plug", "Up 52,50 #0 Plug"}));
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST_F(InputScene, FirstFingerIsThePointerAndTouchesTrackEveryFinger) {
    // Touch ids start at 1 in these tests; the mouse pointer shows up as #0 in the journal.
    Frame({Down(1, 50, 50)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Finger 1 goes from x = 50 to 55, which gives the delta of (5, 0). Finger 2 lands on Other
    // but sends it no press, as the journal check further down confirms.
    Frame({Down(2, 80, 80), Move(1, 55, 50)});
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 0));
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.MousePosition(), glm::vec2(55, 50)) << "the second finger does not steer the pointer";
    EXPECT_EQ(input.PrimaryPointerId(), 1);

    // Lifting the second finger leaves the button held, because the button belongs to the primary
    // finger. A lifted finger stays listed for this frame with the phase Ended.
    Frame({Up(2, 80, 80)});
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Ended);
    Frame({Up(1, 20, 20)});
    // Finger 2 has now dropped out of the list, and finger 1 remains for the one frame in which it
    // ended.
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"Down 50,50 #1 Plug", "Up 20,20 #1 Plug"}));

    // A tap inside one frame is seen beginning, then ending on the next frame.
    Frame({Down(3, 10, 10), Up(3, 10, 10)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // The end was held back for a frame. Reporting it together with the press would have hidden
    // the Began phase from code that reads one phase per frame.
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputScene, UiHitTestTakesPressesItClaimsAwayFromTheWorld) {
    std::vector<glm::vec2> asked;
    GameObject& button = scene->CreateObject("Button");
    std::vector<std::string> buttonJournal;
    // A journal of its own lets the test tell a press the button heard from one that slipped
    // through to the world.
    button.AddComponent<PressProbe>().journal = &buttonJournal;
    // Returning an object claims the press for it; returning null lets the press go on to the ray
    // cast. With the limit at 40, (50, 50) is claimed and (50, 10) is not.
    input.SetUiHitTest([&](glm::vec2 p) -> GameObject* {
        asked.push_back(p);
        return p.y > 40.0f ? &button : nullptr;  // a panel over the top of the screen
    });
    Frame({Down(kMousePointerId, 50, 50)});
    EXPECT_TRUE(input.GetMouseButtonDown(0)) << "the press still counts as input";
    EXPECT_EQ(input.PressedObject(), &button);
    Frame({Up(kMousePointerId, 60, 50)});
    EXPECT_TRUE(journal.empty()) << "the plug behind the button hears nothing";
    EXPECT_EQ(buttonJournal, (std::vector<std::string>{"Down 50,50 #0 Button", "Up 60,50 #0 Button"}));
    EXPECT_EQ(asked, std::vector<glm::vec2>{glm::vec2(50, 50)}) << "only presses are hit-tested";

    // Shifting the ray by 40 pixels makes (50, 10) look at (50, 50), so a press below the panel
    // can hit Plug. The journal still shows the unshifted screen position.
    input.SetScreenRay([](glm::vec2 p) { return OrthoCamera(p + glm::vec2(0, 40)); });
    Frame({Down(kMousePointerId, 50, 10), Up(kMousePointerId, 50, 10)});
    EXPECT_EQ(journal, (std::vector<std::string>{"Down 50,10 #0 Plug", "Up 50,10 #0 Plug"}));
}

TEST_F(InputScene, PressedObjectDestroyedBeforeOrDuringItsPressIsSafe) {
    Handle<GameObject> pressed(plug);
    Frame({Down(kMousePointerId, 50, 50)});
    // The object goes away between press and release. The release then has nobody to tell, but the
    // button state must still clear.
    app.Scenes().DestroyImmediate(*plug);
    Frame({Up(kMousePointerId, 50, 50)});
    EXPECT_EQ(journal, std::vector<std::string>{"Down 50,50 #0 Plug"});
    EXPECT_FALSE(input.GetMouseButton(0));

    journal.clear();
    GameObject& other = *scene->FindRoot("Other");
    other.GetComponent<PressProbe>()->destroyOnDown = true;
    // Added after the destroying probe, so it would be the next to hear the press if delivery went
    // on over the destroyed object.
    other.AddComponent<PressProbe>().journal = &journal;
    Frame({Down(kMousePointerId, 80, 80), Up(kMousePointerId, 0, 0)});
    EXPECT_EQ(journal, std::vector<std::string>{"Down 80,80 #0 Other"})
        << "its sibling and the release are skipped";
    EXPECT_EQ(scene->FindRoot("Other"), nullptr);
}

// Each row is one frame: the events pushed before it, then the expected answers after it. An idle
// frame keeps a key held, a repeat is not a new press, and a press and release in one frame show
// both edges but no hold. The rows depend on one another and must keep their order.
TEST(InputKeys, KeysRegisterDownHeldAndUpPerFrame) {
    Application app{Quiet()};
    Input& input = app.AddSystem(std::make_unique<Input>(app));
    struct Expect {
        std::vector<Event> events;
        bool down, held, up;
    };
    const std::vector<Expect> frames = {
        {{KeyEvt(EventType::KeyDown, Key::Space)}, true, true, false},
        {{}, false, true, false},
        {{KeyEvt(EventType::KeyDown, Key::Space, true)}, false, true, false},
        {{KeyEvt(EventType::KeyUp, Key::Space)}, false, false, true},
        {{}, false, false, false},
        {{KeyEvt(EventType::KeyDown, Key::Space), KeyEvt(EventType::KeyUp, Key::Space)}, true, false, true},
        {{}, false, false, false},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        for (const Event& e : frames[i].events) input.Push(e);
        app.Step(kFrame);
        EXPECT_EQ(input.GetKeyDown(Key::Space), frames[i].down);
        EXPECT_EQ(input.GetKey(Key::Space), frames[i].held);
        EXPECT_EQ(input.GetKeyUp(Key::Space), frames[i].up);
        EXPECT_FALSE(input.GetKey(Key::A));
    }
    // The global lookup must return the very instance that was added to the application.
    EXPECT_EQ(&System<Input>(), &input);

    // A platform's queue is drained the same way at the frame start.
    std::vector<Event> platformQueue = {KeyEvt(EventType::KeyDown, Key::A)};
    // Returning false ends the draining for this frame. The handler removes the event it hands
    // out, since otherwise the queue would never become empty.
    input.SetEventSource([&](Event& out) {
        if (platformQueue.empty()) return false;
        out = platformQueue.front();
        platformQueue.erase(platformQueue.begin());
        return true;
    });
    app.Step(kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::A));
}

TEST(InputFocus, LosingAndRegainingTheFocusShowsForOneFrameEachAndOnceOnly) {
    Application app{Quiet()};
    Input& input = app.AddSystem(std::make_unique<Input>(app));
    auto focus = [](EventType type) {
        Event e;
        e.type = type;
        return e;
    };
    // Focus is assumed until an event says otherwise.
    EXPECT_TRUE(input.HasFocus());
    // Minimising after losing the focus reports the loss once.
    input.Push(focus(EventType::FocusLost));
    input.Push(focus(EventType::FocusLost));
    app.Step(kFrame);
    EXPECT_FALSE(input.HasFocus());
    EXPECT_TRUE(input.FocusLostThisFrame());
    // A step without events clears the one-frame answer, while the lasting state stays unfocused.
    app.Step(kFrame);
    EXPECT_FALSE(input.FocusLostThisFrame());
    EXPECT_FALSE(input.HasFocus());
    input.Push(focus(EventType::FocusGained));
    app.Step(kFrame);
    EXPECT_TRUE(input.HasFocus());
    EXPECT_TRUE(input.FocusGainedThisFrame());
    app.Step(kFrame);
    EXPECT_FALSE(input.FocusGainedThisFrame());
}

// Only the type and button are set; the axis and value keep their defaults.
Event Pad(EventType type, GamepadButton button) {
    Event e;
    e.type = type;
    e.gamepad.button = button;
    return e;
}
// The tests use values from -1 to 1. On LeftY a negative value means the stick is pushed up, which
// raises the pointer's y.
Event Stick(GamepadAxis axis, float value) {
    Event e;
    e.type = EventType::GamepadAxisMotion;
    e.gamepad.axis = axis;
    e.gamepad.value = value;
    return e;
}

// The pad's cursor on the same 100 x 100 view: A presses where it stands and
// the stick drags, through the mouse's pointer path.
class GamepadScene : public InputScene {
protected:
    void SetUp() override {
        InputScene::SetUp();
        // The size gives the cursor its starting point, the centre at (50, 50), and its limit, the
        // last pixel at 99.
        input.SetScreenSize([] { return glm::vec2(100.0f); });
    }
    /// Full-stick frames move 0.8 x 100 px/s x 0.02 s = 1.6 px.
    static constexpr float kStep = GamepadCursor::kSpeed * 100.0f * float(kFrame);
};

TEST_F(GamepadScene, APressesWhereTheCursorIsAndTheStickDragsWhatItHolds) {
    EXPECT_FALSE(input.Gamepad().Visible()) << "no cursor before the pad is used";
    Frame({Pad(EventType::GamepadButtonDown, GamepadButton::A)});
    EXPECT_TRUE(input.Gamepad().Visible());
    EXPECT_EQ(journal, std::vector<std::string>{"Down 50,50 #0 Plug"}) << "from the screen's centre";
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetGamepadButtonDown(GamepadButton::A));

    // Both axes at full would be longer than a full push, so the length is limited to 1: each axis
    // moves 1.6 / sqrt(2), about 1.13 pixels, in this frame.
    Frame({Stick(GamepadAxis::LeftX, 1.0f), Stick(GamepadAxis::LeftY, -1.0f)});
    const glm::vec2 diagonal = glm::vec2(1.0f, 1.0f) / std::sqrt(2.0f) * kStep;
    EXPECT_NEAR(input.MousePosition().x, 50.0f + diagonal.x, 1e-3f);
    EXPECT_NEAR(input.MousePosition().y, 50.0f + diagonal.y, 1e-3f) << "the stick pushed up moves up";
    // No new stick events are needed, because an axis keeps its last value. 200 frames would carry
    // the cursor about 226 pixels, far past the edge.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(input.MousePosition(), glm::vec2(99.0f)) << "the cursor stays on the screen";
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.PressedObject(), plug);

    Frame({Stick(GamepadAxis::LeftX, 0.0f), Stick(GamepadAxis::LeftY, 0.0f),
           Pad(EventType::GamepadButtonUp, GamepadButton::A)});
    EXPECT_EQ(journal, (std::vector<std::string>{"Down 50,50 #0 Plug", "Up 99,99 #0 Plug"}));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetGamepadButtonDown(GamepadButton::A));
}

TEST_F(GamepadScene, TheStickAndTheDpadMoveTheCursorAsTheirCaseSays) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        glm::vec2 moved;
    };
    // The travel beyond the dead zone is stretched to run from 0 to 1, so motion starts gently at
    // its edge. The result is then squared for the speed: half of the stretched range gives a
    // quarter of full speed.
    const float slight = (0.6f - GamepadCursor::kDeadZone) / (1.0f - GamepadCursor::kDeadZone);
    const std::vector<Case> cases = {
        {"a resting stick off centre", {Stick(GamepadAxis::LeftX, 0.15f)}, glm::vec2(0.0f)},
        {"a stick pushed part way, slower than full",
         {Stick(GamepadAxis::LeftX, -0.6f)},
         glm::vec2(-slight * slight * kStep, 0.0f)},
        {"the d-pad down",
         {Pad(EventType::GamepadButtonDown, GamepadButton::DpadDown)},
         glm::vec2(0.0f, -kStep)},
        {"the d-pad over the stick",
         {Stick(GamepadAxis::LeftX, 1.0f), Pad(EventType::GamepadButtonDown, GamepadButton::DpadLeft)},
         glm::vec2(-kStep, 0.0f)},
    };
    // Start brings the pad into use without pressing anything in the scene, so the journal can
    // stay empty to the end of the test.
    Frame({Pad(EventType::GamepadButtonDown, GamepadButton::Start)});
    EXPECT_TRUE(input.GetGamepadButtonDown(GamepadButton::Start));
    Frame({Pad(EventType::GamepadButtonUp, GamepadButton::Start)});
    EXPECT_FALSE(input.GetGamepadButtonDown(GamepadButton::Start));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one cursor, so they compare distances and not places. The position is
        // read before the idle frame, which means a drift left over from the previous case would
        // also show.
        const glm::vec2 before = input.Gamepad().Position();
        Frame(std::initializer_list<Event>{});
        for (const Event& e : c.events) input.Push(e);
        Frame();
        EXPECT_NEAR(input.Gamepad().Position().x - before.x, c.moved.x, 1e-3f);
        EXPECT_NEAR(input.Gamepad().Position().y - before.y, c.moved.y, 1e-3f);
        EXPECT_EQ(input.MousePosition(), input.Gamepad().Position()) << "it moves the pointer too";
        // Everything let go again.
        Frame({Stick(GamepadAxis::LeftX, 0.0f), Pad(EventType::GamepadButtonUp, GamepadButton::DpadDown),
               Pad(EventType::GamepadButtonUp, GamepadButton::DpadLeft)});
    }
    EXPECT_TRUE(journal.empty()) << "moving presses nothing";
}

TEST_F(GamepadScene, ATapWithinOneFrameStillPressesAndTheMouseTakingOverPutsTheCursorAway) {
    Frame({Pad(EventType::GamepadButtonDown, GamepadButton::A),
           Pad(EventType::GamepadButtonUp, GamepadButton::A)});
    EXPECT_EQ(journal, (std::vector<std::string>{"Down 50,50 #0 Plug", "Up 50,50 #0 Plug"}));

    journal.clear();
    // This press is still held when the mouse moves in the next frame.
    Frame({Pad(EventType::GamepadButtonDown, GamepadButton::A)});
    Frame({Pointer(EventType::PointerMove, kMousePointerId, 20, 20, false)});
    EXPECT_FALSE(input.Gamepad().Visible());
    EXPECT_EQ(journal, (std::vector<std::string>{"Down 50,50 #0 Plug", "Up 50,50 #0 Plug"}))
        << "what the pad held is let go where it was";
    EXPECT_FALSE(input.GetMouseButton(0));
    // The mouse's arrival already ended this press at (50, 50). The late button event must neither
    // send a second release nor bring the cursor back.
    Frame({Pad(EventType::GamepadButtonUp, GamepadButton::A)});
    EXPECT_EQ(journal.size(), 2u) << "the release of a press already let go does nothing";
    EXPECT_FALSE(input.Gamepad().Visible());
}

}  // namespace
}  // namespace Engine
