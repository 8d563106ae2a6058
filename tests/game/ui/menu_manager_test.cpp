// The menus through a level's end, on the game's real canvas: the result
// panels after their delays, the buttons pressed with the pointer, the iris
// raising LevelFinish or LevelRestart only once closed, the HUD coming back.

#include "tests/game/game_test_support.h"

#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_renderer.h"
#include "game/core/event_runner.h"
#include "game/scenes/template_library.h"
#include "game/ui/game_panel.h"
#include "game/ui/looney_toons_script.h"

namespace GameTest {
namespace {

using Corvanta::Managers::Events::EventRunner;
using namespace Corvanta::Managers::Menu;

// Runs the menus on the real canvas one frame at a time: tests raise game events or push pointer
// and key input, then step and look at the panels. What the menus raise in return is kept twice,
// as counts per type in raised and as names in order. Both start filling after Boot, so they
// already hold LevelLoaded and what followed from it when a test body begins. Tests that compare
// the exact sequence therefore clear order first.
class MenuFlow : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        realCanvas = true;
        // At 60 frames a second these delays are 90 frames for the win panel and 30 for the fail
        // panel; the frame counts stepped in the tests below are picked around them.
        editorGameSettings.successPanelAppearTime = 1.5f;
        editorGameSettings.failPanelAppearTime = 0.5f;
        assetManager.prefabData.push_back({"CurrencyUI", Socketfall::FindTemplate("CurrencyUI")});
        input = &app->System<Engine::Input>();
        // Pointer input reaches a button through this hit test against the canvas, so a tap goes
        // to whatever lies on top at that point.
        input->SetUiHitTest(Engine::UI::HitTest);
        Boot();
        // Installed after Boot so that start-up events stay out of the counts.
        Bus().SetRaiseObserver([this](EventTypes type, EventArgs*) {
            ++raised[type];
            order.emplace_back(Corvanta::Managers::Events::EventTypeName(type));
        });
        Bus().InvokeEvent(EventTypes::LevelLoaded, nullptr);  // level progression raises LevelStart
        Step(30);                                             // the HUD has faded in
    }
    // Counts whole lines that match exactly; each comparison adds 1 or 0.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : app->Log().Captured()) n += l == line;
        return n;
    }
    // Press and release go into separate frames, so at least one frame sees the key held down.
    void Key(Engine::Key key) {
        Engine::Event e;
        e.type = Engine::EventType::KeyDown;
        e.key.key = key;
        input->Push(e);
        e.type = Engine::EventType::KeyUp;
        Step();
        input->Push(e);
        Step();
    }
    // A tap where a player would tap: the centre of the element on screen.
    void Tap(const Engine::GameObject& object) {
        // The point is read once, before the press, so the release lands on the same spot even if
        // the press starts moving the element. A tap costs two frames, which the frame counts in
        // the tests have to allow for.
        const glm::vec2 at = Engine::UI::RectOf(object).Center();
        for (auto type : {Engine::EventType::PointerDown, Engine::EventType::PointerUp}) {
            Engine::Event e;
            e.type = type;
            e.pointer = Engine::PointerEvent{1, at.x, at.y, type == Engine::EventType::PointerDown};
            input->Push(e);
            Step();
        }
    }
    // Takes the first button found under the panel. The panel must have one, as the result is
    // dereferenced without a check.
    const Engine::GameObject& ButtonOf(PanelManager& panel) {
        return panel.GetGameObject().GetComponentInChildren<Engine::UI::Button>()->GetGameObject();
    }
    MenuManager& Menu() { return *Hub().menuManager; }
    GamePanel& Hud() { return *Menu().gamePanel; }
    Engine::Input* input = nullptr;
    // Looking up a type that was never raised gives 0, which is what the checks for events that
    // must not happen rely on.
    std::map<EventTypes, int> raised;
    std::vector<std::string> order;
};

TEST_F(MenuFlow, AWinShowsTheWinPanelAfterItsDelayAndNextGoesOnOnlyOnceTheIrisHasClosed) {
    EventRunner::LevelSuccess();
    EventRunner::LevelSuccess();
    EXPECT_EQ(Count("Success"), 2) << "every win is logged";
    EXPECT_TRUE(Menu().gamestate) << "plugs stay draggable after a win";
    EXPECT_FALSE(Hud().settingsButton->ActiveSelf()) << "the settings button goes at once";
    EXPECT_FALSE(Hud().bottompanel->ActiveSelf()) << "and the boosters' panel";
    // 85 frames is about 1.42 s, just short of the 1.5 s delay; the 10 frames after it bring the
    // total to 95, just past it.
    Step(85);
    EXPECT_FALSE(Menu().successPanel->GetGameObject().ActiveSelf()) << "not before successPanelAppearTime";
    Step(10);
    PanelManager& win = *Menu().successPanel;
    ASSERT_TRUE(win.GetGameObject().ActiveSelf());
    Step(30);
    EXPECT_EQ(win.canvasGroup->Alpha(), 1.0f);
    EXPECT_TRUE(win.canvasGroup->interactable);
    EXPECT_FALSE(Hud().GetGameObject().ActiveSelf()) << "the HUD faded out";
    EXPECT_EQ(store->GetInt("Level"), 2) << "level progression counts each win raised";
    EXPECT_EQ(static_cast<WinPanel&>(win).levelText->text, "Level 2") << "the stored level: the one just won";
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0) << "nothing goes on by itself";
    // Five more seconds without input: the panel waits for the player however long that takes.
    Step(300);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0);

    // Drops the names gathered since SetUp so that the comparison sees what the tap alone raised.
    order.clear();
    Tap(ButtonOf(win));
    EXPECT_EQ(order, std::vector<std::string>{"LoadSceneStart"});
    Step(20);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0) << "the iris is still closing";
    // Counts the frames beyond the 20 already stepped until LevelFinish arrives: 0.45 s is 27
    // frames, so about 7 are expected. The cap of 60 ends the loop if the event never comes, and
    // the sum then lands far outside the tolerance of 2.
    int frames = 0;
    while (raised[EventTypes::LevelFinish] == 0 && frames++ < 60) Step();
    EXPECT_NEAR(20 + frames, 0.45 * 60, 2) << "the iris closes over the loading panel's appearTime";
    EXPECT_EQ(raised[EventTypes::LevelFinish], 1);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 0);
    EXPECT_EQ(Menu().loadingPanel->looneyToons->looneyToonsTransition->Width(), 0.0f) << "closed";
    // 27 frames is 0.45 s, still inside the half second's wait. The 40 after it pass the end of
    // the wait and leave time for the HUD's fade.
    Step(27);
    EXPECT_FALSE(Hud().GetGameObject().ActiveSelf()) << "0.5 s of real time before the HUD comes back";
    Step(40);
    EXPECT_TRUE(Hud().GetGameObject().ActiveSelf());
    EXPECT_EQ(Hud().canvasGroup->Alpha(), 1.0f);
    EXPECT_FALSE(win.GetGameObject().ActiveSelf());
}

TEST_F(MenuFlow, ALossShowsTheFailPanelAndRetryRestartsBehindTheClosedIrisEvenWhilePaused) {
    EventRunner::LevelFail();
    EXPECT_FALSE(Menu().gamestate);
    // A win raised after the loss must not bring up a second result panel.
    EventRunner::LevelSuccess();
    Step(30);
    EXPECT_TRUE(Menu().failPanel->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Menu().successPanel->GetGameObject().ActiveSelf()) << "the first ending's panel only";
    Step(30);
    // The fail panel shows the stored number plus one, because a lost level has not been counted
    // yet. The win panel shows the stored number as it is, since the win has already raised it.
    EXPECT_EQ(static_cast<FailPanel&>(*Menu().failPanel).levelText->text,
              "Level " + std::to_string(store->GetInt("Level") + 1));
    EXPECT_EQ(Count("Fail"), 1);

    app->Time().timeScale = 0.0f;  // fades and the iris count real time
    Tap(ButtonOf(*Menu().failPanel));
    // 40 frames cover the 27 the iris needs to close; the next 40 cover the half second before the
    // HUD returns and its fade.
    Step(40);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 1);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0);
    Step(40);
    EXPECT_TRUE(Hud().GetGameObject().ActiveSelf()) << "the HUD is back after a restart";
    EXPECT_FALSE(Menu().failPanel->GetGameObject().ActiveSelf());
    // The loader brings the level back (LevelStart), then its second is over.
    Bus().InvokeEvent(EventTypes::LevelLoaded, nullptr);
    EventRunner::LoadSceneFinish();
    Step(40);
    const auto& iris = *Menu().loadingPanel->looneyToons;
    EXPECT_EQ(iris.looneyToonsTransition->Width(), iris._ltTransitionWidth) << "open again";
}

TEST_F(MenuFlow, OpeningTheIrisMidCloseCancelsTheLevelChangeAndASecondCloseReplacesTheFirst) {
    LooneyToonsScript& iris = *Menu().loadingPanel->looneyToons;
    // The second argument picks the event raised once the iris is shut: true gives LevelFinish,
    // false gives LevelRestart. The iris is opened 10 frames into a close of 30, and the 60 frames
    // after that run well past the moment the first close would have ended.
    iris.CloseTheCircle(0.5f, true);
    Step(10);
    iris.OpenTheCircle(0.2f);
    Step(60);
    EXPECT_EQ(raised[EventTypes::LevelFinish] + raised[EventTypes::LevelRestart], 0);
    iris.CloseTheCircle(0.5f, true);
    Step(10);
    // This close takes over 10 frames into the other one. Only its own event may arrive, so a
    // single level change follows even when two were asked for.
    iris.CloseTheCircle(0.2f, false);
    Step(60);
    EXPECT_EQ(raised[EventTypes::LevelFinish], 0);
    EXPECT_EQ(raised[EventTypes::LevelRestart], 1);
}

TEST_F(MenuFlow, CountersJumpWithAPunchOrCountUpAndTheWinPanelCountsTheLevelsCoins) {
    ASSERT_EQ(Hud().currencyPanels.size(), 1u);
    CurrencyUI& coins = *Hud().currencyPanels[0];
    EXPECT_EQ(coins.currencyAmountText->text, "0");
    // With true as the last argument the figure counts up over several frames; with false, as
    // further down, it jumps to the new total within the call.
    EventRunner::EarnCurrency(0, 40, true);
    EXPECT_EQ(coins.currencyAmountText->text, "0") << "the first step leaves the value shown";
    Step(3);
    EXPECT_NE(coins.punchAnimationParent->GetTransform().LocalScale().x, 1.0f) << "punching";
    Step(7);
    // Ten frames in, the count must be strictly between its ends, which shows that it climbs
    // instead of jumping late.
    const int midway = coins.currencyAmount;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 40);
    Step(40);
    EXPECT_EQ(coins.currencyAmountText->text, "40");
    EventRunner::EarnCurrency(0, 150, false);
    EXPECT_EQ(coins.currencyAmountText->text, "190") << "a jump, no count-up";
    EXPECT_EQ(Menu().currencycount, 190);

    EventRunner::LevelSuccess();
    // 95 frames bring the win panel up after its 90-frame delay, and 60 more let its coin counter
    // finish. The expected sum is 40 + 150, both earned in this level.
    Step(95 + 60);
    auto& win = static_cast<WinPanel&>(*Menu().successPanel);
    EXPECT_EQ(win.coinsText->myText->text, "+190") << "counted up in real time";
}

// A balance of any size stays inside its pill on the HUD: the text, measured in the game's own
// face at the size the canvas draws it, ends before the pill's right edge.
TEST_F(MenuFlow, ABigBalanceIsShortenedToFitItsPill) {
    std::string error;
    const auto font = Engine::Font::Load(SOCKETFALL_BUILD_DATA "fonts/Comfortaa-Bold.ttf", error);
    ASSERT_NE(font, nullptr) << error;
    ASSERT_EQ(Hud().currencyPanels.size(), 1u);
    CurrencyUI& coins = *Hud().currencyPanels[0];
    // Four digits are shown in full and shortening starts at 10000. Digits are cut off, not
    // rounded: 999999 gives 999K and 1290000 gives 1.2M. One decimal stays while the figure before
    // the unit has a single digit, so 1.0M but 12M. The last balance is the lowest int32, written
    // as a subtraction because 2147483648 does not fit an int.
    const struct {
        int32_t balance;
        const char* shown;
    } cases[] = {{0, "0"},
                 {9999, "9999"},
                 {10000, "10K"},
                 {12345, "12K"},
                 {999999, "999K"},
                 {1000000, "1.0M"},
                 {1290000, "1.2M"},
                 {12345678, "12M"},
                 {999999999, "999M"},
                 {2147483647, "2.1B"},
                 {-50, "-50"},
                 {-2147483647 - 1, "-2.1B"}};
    const Engine::UI::ScreenRect pill = Engine::UI::RectOf(*coins.punchAnimationParent);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        coins.SetCurrency(c.balance);
        Step();
        const Engine::GameObject& amount = coins.currencyAmountText->GetGameObject();
        EXPECT_EQ(coins.currencyAmountText->text, c.shown);
        const Engine::UI::Placement at = Engine::UI::PlacementOf(amount);
        // The font size is in canvas units while the rectangles are on screen, so it is multiplied
        // by the placement's scale before measuring: size 30 at scale 2 is measured at 60.
        const float width =
            font->Measure(coins.currencyAmountText->text, coins.currencyAmountText->fontSize * at.scale.y).x;
        EXPECT_LE(at.rect.lowerLeft.x + width, pill.UpperRight().x) << c.shown << " runs out of its pill";
    }
}

TEST_F(MenuFlow, HudShowsTheLevelAndTheNextOne) {
    // The store counts levels finished, so 6 means the seventh is being played and the eighth
    // comes next. The HUD takes up the new number when LevelLoaded is raised again.
    store->SetInt("Level", 6);
    Bus().InvokeEvent(EventTypes::LevelLoaded, nullptr);
    EXPECT_EQ(Hud().levelText->text, "Level 7");
    EXPECT_EQ(Hud().nextLevelText->text, "8");
    EXPECT_TRUE(Hud().settingsButton->ActiveSelf());
}

TEST_F(MenuFlow, PanelFadesFollowTheirEdgeCases) {
    PanelManager& win = *Menu().successPanel;
    win.Disappear();
    EXPECT_TRUE(win.appearDisappearCoroutine.IsNone()) << "an inactive panel ignores Disappear";
    // Starts the fade-in from its end value, so there is nothing left to fade and the panel must
    // accept presses straight away.
    win.canvasGroup->SetAlpha(1.0f);
    win.Appear(nullptr);
    EXPECT_TRUE(win.canvasGroup->interactable) << "already opaque: done in the first step";
    win.Disappear();
    // Five frames leave the fade-out unfinished. Appear then has to carry on from a partial alpha
    // without snapping to either end, and presses stay off until the fade is complete.
    Step(5);
    win.Appear(nullptr);
    EXPECT_GT(win.canvasGroup->Alpha(), 0.0f);
    EXPECT_LT(win.canvasGroup->Alpha(), 1.0f);
    EXPECT_FALSE(win.canvasGroup->interactable) << "the fade-out stopped the presses at its start";
    Step(60);
    EXPECT_TRUE(win.canvasGroup->interactable) << "back once fully shown";
    // With no fade time the alpha is 0 as soon as the call returns, while the object is checked
    // for being inactive only after the next frame.
    win.disappearTime = 0.0f;
    win.Disappear();
    EXPECT_EQ(win.canvasGroup->Alpha(), 0.0f);
    Step();
    EXPECT_FALSE(win.GetGameObject().ActiveSelf());
}

TEST_F(MenuFlow, DebugKeysEarnCoinsAndWin) {
    // The keys are switched on for this test: M adds 150 coins, which reach the store under
    // Currency0, and W raises an ordinary win, which level progression counts from 0 to 1.
    Menu().debugKeys = true;
    Key(Engine::Key::M);
    EXPECT_EQ(store->GetInt("Currency0"), 150);
    Key(Engine::Key::W);
    EXPECT_EQ(raised[EventTypes::LevelSuccess], 1);
    EXPECT_EQ(store->GetInt("Level"), 1);
}

}  // namespace
}  // namespace GameTest
