// The game's screens rendered as a player sees them (a hidden window, real
// frames), checked for what a player must see: the HUD's texts where the
// layout puts them, the result panels over the level, the iris closing over
// the screen's centre. No pixel goldens: colours may change, meaning must not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/desktop_loop.h"
#include "app/game_session.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/image_io.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/scene_renderer.h"
#include "engine/storage/memory_store.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_renderer.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/time_controller.h"
#include "game/scenes/ui_widgets.h"
#include "game/ui/gamepad_pointer.h"
#include "game/ui/looney_toons_script.h"
#include "game/ui/menu_manager.h"
#include "game/ui/settings_panel.h"

namespace {

using Corvanta::Managers::Events::EventRunner;
using Engine::UI::RectOf;
using Engine::UI::ScreenRect;
namespace Colors = Socketfall::Ui::Colors;
using namespace Corvanta::Managers::Menu;

class Screens : public ::testing::Test {
protected:
    // A window per test, never closed: the GL driver's own allocations then
    // stay reachable when the leak check runs.
    void SetUp() override {
        cl = new Socketfall::CommandLine();
        cl->memoryStore = true;
        cl->seed = 1;
        cl->dataDir = SOCKETFALL_BUILD_DATA;
        auto store = std::make_unique<Engine::MemoryStore>();
        if (startLevel) store->SetInt("Level", startLevel);
        session = new Socketfall::GameSession(*cl, std::move(store));
        window = new Socketfall::DesktopWindow();
        Keep();
        std::string reason;
        if (!window->Open(*session, *cl, true, reason))
            GTEST_SKIP() << "no GL window could be opened here: " << reason;
        Frames(150);  // level 1 loaded behind the iris, the iris open again
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) window->Frame(1.0 / 60.0);
    }
    Engine::Image Shot(const char* name) {
        Engine::Image image = window->Capture();
        // Set to keep the pictures, e.g. for the README.
        if (const char* dir = std::getenv("SOCKETFALL_SCREENS_DIR")) {
            std::string error;
            Engine::WritePng(std::string(dir) + "/" + name + ".png", image.width, image.height, image.rgba,
                             error);
        }
        return image;
    }
    MenuManager& Menu() { return *Corvanta::Managers::MainManager::Instance()->menuManager; }
    // Share of the pixels of `rect` within `tolerance` of `color` (RGB distance).
    static float Share(const Engine::Image& image, const ScreenRect& rect, glm::vec4 color,
                       float tolerance = 0.12f) {
        int hits = 0, total = 0;
        for (int y = int(rect.lowerLeft.y) + 1; y < int(rect.UpperRight().y) - 1; y += 2)
            for (int x = int(rect.lowerLeft.x) + 1; x < int(rect.UpperRight().x) - 1; x += 2) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                ++total;
                hits += glm::length(glm::vec3(image.PixelFromBottom(x, y) - color)) < tolerance;
            }
        return total ? float(hits) / float(total) : 0.0f;
    }
    void Tap(const Engine::GameObject& object) {
        const glm::vec2 at = RectOf(object).Center();
        for (auto type : {Engine::EventType::PointerDown, Engine::EventType::PointerUp}) {
            Engine::Event e;
            e.type = type;
            e.pointer = Engine::PointerEvent{1, at.x, at.y, type == Engine::EventType::PointerDown};
            session->Input().Push(e);
            Frames(1);
        }
    }
    const Engine::GameObject& ButtonOf(PanelManager& panel) {
        return panel.GetGameObject().GetComponentInChildren<Engine::UI::Button>()->GetGameObject();
    }

    /// Levels completed on the save the run starts from.
    int startLevel = 0;
    Socketfall::CommandLine* cl = nullptr;
    Socketfall::GameSession* session = nullptr;
    Socketfall::DesktopWindow* window = nullptr;

private:
    // Every run stays reachable until the process ends (see SetUp).
    struct Kept {
        Socketfall::CommandLine* cl;
        Socketfall::GameSession* session;
        Socketfall::DesktopWindow* window;
    };
    static inline std::vector<Kept>* kept_ = new std::vector<Kept>();

protected:
    void Keep() { kept_->push_back({cl, session, window}); }
};

TEST_F(Screens, TheHudAtALevelsStartShowsTheLevelTheCoinsAndTheCountdownWhereTheLayoutPutsThem) {
    const Engine::Image image = Shot("hud");
    GamePanel& hud = *Menu().GetGamePanel();
    EXPECT_EQ(hud.levelText->text, "Level 1");
    EXPECT_EQ(hud.nextLevelText->text, "2");
    const ScreenRect level = RectOf(hud.levelText->GetGameObject());
    EXPECT_GT(Share(image, level, Colors::kInk, 0.2f), 0.015f) << "the level's text is drawn in its place";
    EXPECT_GT(Share(image, level, Colors::kPill, 0.1f), 0.3f) << "on its pill";
    EXPECT_GT(Share(image, RectOf(*hud.TimeOut), Colors::kInk, 0.2f), 0.04f) << "the countdown's digits";
    EXPECT_GT(
        Share(image, RectOf(hud.currencyPanels[0]->currencyImage->GetGameObject()), Colors::kGold, 0.15f),
        0.2f)
        << "the coin";
    EXPECT_GT(Share(image, RectOf(*hud.settingsButton), Colors::kInk, 0.2f), 0.05f) << "the settings cog";
}

TEST_F(Screens, TheWinPanelCoversTheLevelWithItsCardLevelNumberAndNextButton) {
    EventRunner::LevelSuccess();
    Frames(150);  // the success delay, the HUD out, the panel in, the card settled
    const Engine::Image image = Shot("win");
    auto& win = static_cast<WinPanel&>(*Menu().successPanel);
    EXPECT_EQ(win.levelText->text, "Level 1");
    const ScreenRect card = RectOf(*win.entrance->GetGameObject().FindChild("Title"));
    EXPECT_GT(Share(image, card, Colors::kCard, 0.08f), 0.6f) << "the card hides the level behind it";
    const ScreenRect ribbon = RectOf(win.levelText->GetGameObject());
    EXPECT_GT(Share(image, ribbon, Colors::kWhite, 0.1f), 0.015f) << "the level number's text";
    EXPECT_GT(Share(image, ribbon, Colors::kRibbon, 0.12f), 0.4f) << "on the ribbon";
    EXPECT_GT(Share(image, RectOf(ButtonOf(win)), Colors::kGreen, 0.12f), 0.4f) << "the Next button";
    EXPECT_LT(Share(image, RectOf(*Menu().GetGamePanel()->TimeOut), Colors::kPill, 0.08f), 0.2f)
        << "the HUD has gone";
}

TEST_F(Screens, TheFailPanelShowsTheLevelToRetryAndItsRetryButton) {
    EventRunner::LevelFail();
    Frames(120);
    const Engine::Image image = Shot("fail");
    auto& fail = static_cast<FailPanel&>(*Menu().failPanel);
    EXPECT_EQ(fail.levelText->text, "Level 1");
    const ScreenRect ribbon = RectOf(fail.levelText->GetGameObject());
    EXPECT_GT(Share(image, ribbon, Colors::kWhite, 0.1f), 0.015f);
    EXPECT_GT(Share(image, ribbon, Colors::kOrange, 0.12f), 0.4f);
    EXPECT_GT(Share(image, RectOf(ButtonOf(fail)), Colors::kOrange, 0.12f), 0.4f) << "the Retry button";
}

TEST_F(Screens, TheIrisClosesOverTheScreensCentreBeforeTheNextLevelLoads) {
    EventRunner::LevelSuccess();
    Frames(150);
    Tap(ButtonOf(*Menu().successPanel));
    LooneyToonsScript& iris = *Menu().loadingPanel->looneyToons;
    // Half closed: the hole's diameter is about the screen's height.
    const float height = float(Engine::Screen::Height());
    for (int i = 0; i < 60 && RectOf(iris.GetGameObject()).size.x > height; ++i) Frames(1);
    const Engine::Image half = Shot("iris-half");
    const ScreenRect screen{{0.0f, 0.0f}, {float(half.width), float(half.height)}};
    const ScreenRect corner{{0.0f, 0.0f}, {half.width * 0.08f, half.width * 0.08f}};
    const ScreenRect middle{screen.Center() - glm::vec2(20.0f), glm::vec2(40.0f)};
    EXPECT_GT(Share(half, corner, Colors::kIris, 0.05f), 0.9f) << "the corners are covered";
    EXPECT_LT(Share(half, middle, Colors::kIris, 0.05f), 0.1f) << "the centre still shows through the hole";
    int guard = 0;
    while (iris.looneyToonsTransition->Width() > 0.0f && guard++ < 60) Frames(1);
    const Engine::Image closed = window->Capture();
    EXPECT_GT(Share(closed, middle, Colors::kIris, 0.05f), 0.9f) << "closed: the centre is covered";
}

TEST_F(Screens, TheCogOpensTheSettingsCardOverTheDimmedLevelWithEachSwitchShowingItsState) {
    Tap(*Menu().GetGamePanel()->settingsButton);
    Frames(30);
    SettingsPanel& settings = *Menu().settingsPanel;
    Tap(settings.soundToggle->GetGameObject());
    Frames(40);  // the knob has slid
    const Engine::Image image = Shot("settings");
    const auto track = [](const Corvanta::Extensions::HXToggle& t) { return RectOf(t.GetGameObject()); };
    const auto knob = [](const Corvanta::Extensions::HXToggle& t) { return RectOf(t.icon->GetGameObject()); };
    EXPECT_GT(Share(image, track(*settings.musicToggle), Colors::kGreen, 0.12f), 0.3f) << "music on: green";
    EXPECT_LT(Share(image, track(*settings.soundToggle), Colors::kGreen, 0.12f), 0.05f) << "sound off: grey";
    EXPECT_LT(knob(*settings.soundToggle).Center().x, track(*settings.soundToggle).Center().x)
        << "the off knob sits left";
    EXPECT_GT(knob(*settings.musicToggle).Center().x, track(*settings.musicToggle).Center().x);
    EXPECT_GT(Share(image, knob(*settings.musicToggle), Colors::kWhite, 0.08f), 0.5f) << "a white knob";
    const ScreenRect corner{{0.0f, 0.0f}, {image.width * 0.08f, image.width * 0.08f}};
    EXPECT_LT(Share(image, corner, Colors::kCard, 0.15f), 0.05f) << "the level behind is dimmed";
}

// A game controller's cursor: a ringed target, white inside, over the level
// and over the pause card; its fill turns purple while A holds the plug it carries.
TEST_F(Screens, TheGamepadCursorShowsOverTheLevelAndThePauseCardAndFillsWhileACarriesAPlug) {
    const auto pad = [this](Engine::EventType type, Engine::GamepadButton button) {
        Engine::Event e;
        e.type = type;
        e.gamepad.button = button;
        session->Input().Push(e);
    };
    const auto stick = [this](glm::vec2 value) {
        for (auto [axis, v] : {std::pair{Engine::GamepadAxis::LeftX, value.x},
                               std::pair{Engine::GamepadAxis::LeftY, value.y}}) {
            Engine::Event e;
            e.type = Engine::EventType::GamepadAxisMotion;
            e.gamepad.axis = axis;
            e.gamepad.value = v;
            session->Input().Push(e);
        }
    };
    const auto steerTo = [&](glm::vec2 target) {
        for (int i = 0; i < 600; ++i) {
            const glm::vec2 d = target - session->Input().Gamepad().Position();
            if (glm::length(d) < 3.0f) break;
            stick(glm::vec2(d.x, -d.y) / glm::length(d) * std::clamp(glm::length(d) / 60.0f, 0.45f, 1.0f));
            Frames(1);
        }
        stick(glm::vec2(0.0f));
        Frames(1);
    };
    auto* view = Corvanta::Managers::MainManager::Instance()
                     ->menuManager->GetGameObject()
                     .GetComponentInChildren<GamepadPointer>(true);
    ASSERT_NE(view, nullptr);
    const auto ring = [&] { return RectOf(view->ring->GetGameObject()); };
    // A patch of the fill between the dot in its middle and the rim.
    const auto ringEdge = [&] {
        const ScreenRect r = ring();
        return ScreenRect{r.Center() + glm::vec2(r.size.x * 0.2f, -r.size.y * 0.08f), r.size * 0.16f};
    };

    pad(Engine::EventType::GamepadButtonDown, Engine::GamepadButton::DpadUp);
    Frames(1);
    pad(Engine::EventType::GamepadButtonUp, Engine::GamepadButton::DpadUp);
    Frames(2);
    ASSERT_TRUE(view->pointer->ActiveSelf());
    Engine::Image image = Shot("gamepad");
    EXPECT_GT(Share(image, ringEdge(), Colors::kWhite, 0.1f), 0.5f) << "a white target where A presses";
    EXPECT_LT(glm::distance(ring().Center(), session->Input().Gamepad().Position()), 2.0f);

    const PlugMover* plug = nullptr;
    for (const PlugMover* p : session->App().Scenes().FindObjectsOfType<PlugMover>()) plug = p;
    ASSERT_NE(plug, nullptr);
    const glm::vec3 at = Engine::CameraComponent::Main()->WorldToScreenPoint(plug->GetTransform().Position());
    steerTo({at.x, at.y});
    pad(Engine::EventType::GamepadButtonDown, Engine::GamepadButton::A);
    Frames(2);
    steerTo({at.x + 60.0f, at.y + 160.0f});
    Frames(10);
    image = Shot("gamepad-carrying");
    EXPECT_GT(Share(image, ringEdge(), Colors::kRibbon, 0.12f), 0.5f) << "filled while A holds";
    const glm::vec3 now =
        Engine::CameraComponent::Main()->WorldToScreenPoint(plug->GetTransform().Position());
    EXPECT_GT(now.y - at.y, 100.0f) << "the plug is carried up off the shelf";
    pad(Engine::EventType::GamepadButtonUp, Engine::GamepadButton::A);
    Frames(2);

    pad(Engine::EventType::GamepadButtonDown, Engine::GamepadButton::Start);
    Frames(1);
    pad(Engine::EventType::GamepadButtonUp, Engine::GamepadButton::Start);
    Frames(40);
    ASSERT_TRUE(Menu().settingsPanel->IsOpen());
    image = Shot("gamepad-paused");
    EXPECT_GT(Share(image, ringEdge(), Colors::kWhite, 0.1f), 0.5f) << "over the card too";
}

// Relaxed mode, switched through the settings card as a player does: the HUD
// shows nothing of the clock, and all of it comes back with the timer.
TEST_F(Screens, WithTheTimerSwitchedOffTheHudShowsNothingOfTheClockUntilItIsSwitchedOn) {
    SettingsPanel& settings = *Menu().settingsPanel;
    const auto switchTimer = [&] {
        Tap(*Menu().GetGamePanel()->settingsButton);
        Frames(30);
        Tap(settings.timerToggle->GetGameObject());
        Frames(20);
        Tap(*settings.card.Get()->FindChild("CloseButton"));
        Frames(40);  // the card gone, the game running again
    };
    const ScreenRect clock = RectOf(*Menu().GetGamePanel()->TimeOut);
    const Engine::Image timed = window->Capture();
    ASSERT_GT(Share(timed, clock, Colors::kPill, 0.08f), 0.3f) << "the countdown's pill";
    ASSERT_GT(Share(timed, clock, Colors::kSoftInk, 0.15f), 0.01f) << "the clock icon";
    switchTimer();
    ASSERT_FALSE(settings.timerToggle->value);
    const Engine::Image relaxed = Shot("relaxed");
    EXPECT_LT(Share(relaxed, clock, Colors::kPill, 0.08f), 0.02f) << "no pill";
    EXPECT_LT(Share(relaxed, clock, Colors::kSoftInk, 0.15f), 0.002f) << "no lone clock icon";
    EXPECT_LT(Share(relaxed, clock, Colors::kInk, 0.2f), 0.002f) << "no digits";
    switchTimer();
    ASSERT_TRUE(settings.timerToggle->value);
    const Engine::Image back = window->Capture();
    EXPECT_GT(Share(back, clock, Colors::kPill, 0.08f), 0.3f) << "the pill is back";
    EXPECT_GT(Share(back, clock, Colors::kSoftInk, 0.15f), 0.01f) << "and its clock";
}

// Pill-coloured pixels on the row through the clock's centre, across twice its width.
int PillWidth(const Engine::Image& image, const ScreenRect& clock) {
    const int y = int(clock.Center().y);
    int width = 0;
    for (int x = int(clock.lowerLeft.x - clock.size.x * 0.5f);
         x < int(clock.UpperRight().x + clock.size.x * 0.5f); ++x)
        if (x >= 0 && x < image.width &&
            glm::length(glm::vec3(image.PixelFromBottom(x, y) - Colors::kPill)) < 0.08f)
            ++width;
    return width;
}

// The last ten seconds as a player sees them: red digits and clock icon on the
// pill, which swells with each tick; a freeze brings the calm colours back.
TEST_F(Screens, InTheLastTenSecondsTheClockIsRedAndSwellsWithEachTick) {
    GamePanel& hud = *Menu().GetGamePanel();
    auto& countdown = *hud.TimeOut->GetComponent<TimeController>();
    const ScreenRect clock = RectOf(*hud.TimeOut);
    const Engine::Image calm = window->Capture();
    Tap(*hud.TimeOut);  // the first touch starts the clock
    ASSERT_TRUE(countdown.started);
    // Nobody looks at the first 111 seconds: they run undrawn, in the longest frames.
    auto& scene = session->App().System<Engine::SceneRenderer>();
    Engine::Renderer* drawing = scene.GetRenderer();
    scene.SetRenderer(nullptr);
    while (countdown.currentTime > 8.6f) window->Frame(1.0 / 3.0);
    scene.SetRenderer(drawing);
    while (countdown.currentTime > 7.98f) Frames(1);
    Frames(4);  // the tick for 00:07 came three frames ago: the clock mid-swell
    const Engine::Image red = Shot("low-time");
    EXPECT_EQ(hud.TimeOut->GetComponent<TimeController>()->countdownText->text, "00:07");
    EXPECT_GT(Share(red, clock, Colors::kAlarm, 0.2f), 0.04f) << "red digits and icon";
    EXPECT_LT(Share(red, clock, Colors::kInk, 0.2f), 0.002f) << "no calm digits left";
    EXPECT_LT(Share(red, clock, Colors::kSoftInk, 0.15f), 0.002f) << "no calm icon left";
    EXPECT_GT(PillWidth(red, clock), PillWidth(calm, clock) * 21 / 20) << "the pill has swollen";
    Frames(25);
    EXPECT_NEAR(PillWidth(window->Capture(), clock), PillWidth(calm, clock), 2) << "and settled again";

    EventRunner::TimeFreeze();
    Frames(10);
    const Engine::Image frozen = window->Capture();
    EXPECT_GT(Share(frozen, clock, Colors::kInk, 0.2f), 0.02f) << "a freeze calms the digits";
    EXPECT_LT(Share(frozen, clock, Colors::kAlarm, 0.2f), 0.002f);
}

}  // namespace

namespace {

// Mean brightness (0..1) of a square patch in from the lower-left corner.
float CornerBrightness(const Engine::Image& image) {
    float sum = 0.0f;
    int n = 0;
    for (int y = 2; y < 42; ++y)
        for (int x = 2; x < 42; ++x, ++n) {
            const glm::vec4 p = image.PixelFromBottom(x, y);
            sum += (p.r + p.g + p.b) / 3.0f;
        }
    return sum / float(n);
}

// The ends of level 1 (three stars within 10 s, two within 20 s) with a
// countdown run in long frames: the win panel with the stars a win of each
// pace earns, gold where earned and grey where not; the fail panel with the
// second chance beside Retry.
class ResultScreens : public Screens {
protected:
    void StartTheClock() {
        const glm::vec2 sky{float(Engine::Screen::Width()) * 0.5f, float(Engine::Screen::Height()) * 0.35f};
        for (auto type : {Engine::EventType::PointerDown, Engine::EventType::PointerUp}) {
            Engine::Event e;
            e.type = type;
            e.pointer = Engine::PointerEvent{1, sky.x, sky.y, type == Engine::EventType::PointerDown};
            session->Input().Push(e);
            Frames(1);
        }
    }
    void Seconds(float seconds) {
        for (int i = 0; i < int(seconds * 3.0f); ++i) window->Frame(1.0 / 3.0);
    }
};

class WinStars : public ResultScreens, public ::testing::WithParamInterface<std::pair<float, int>> {};

TEST_P(WinStars, TheWinPanelShowsTheEarnedStarsInGoldAndTheOthersGrey) {
    const auto [seconds, stars] = GetParam();
    StartTheClock();
    Seconds(seconds);
    EventRunner::EarnCurrency(0, 20, false);  // what level 1's two plugs pay
    EventRunner::LevelSuccess();
    Frames(230);  // the success delay, the card in, the stars popped
    const Engine::Image image =
        Shot(("win-" + std::to_string(stars) + (stars == 1 ? "-star" : "-stars")).c_str());
    auto& win = static_cast<WinPanel&>(*Menu().successPanel);
    ASSERT_EQ(win.Result().stars, stars);
    for (int i = 0; i < 3; ++i) {
        const Engine::GameObject& slot = *win.starFills[size_t(i)]->Parent();
        const float gold = Share(image, RectOf(slot), Colors::kGold, 0.12f);
        if (i < stars)
            EXPECT_GT(gold, 0.2f) << "star " << i << " earned: gold";
        else
            EXPECT_LT(gold, 0.01f) << "star " << i << " not earned: grey";
    }
    EXPECT_GT(Share(image, RectOf(win.timeText->GetGameObject()), Colors::kSoftInk, 0.2f), 0.01f)
        << "the time line under the coins";
}

INSTANTIATE_TEST_SUITE_P(Paces, WinStars,
                         ::testing::Values(std::pair{4.0f, 3}, std::pair{14.0f, 2}, std::pair{25.0f, 1}),
                         [](const auto& info) { return std::to_string(info.param.second) + "Stars"; });

TEST_F(ResultScreens, TheFailPanelOffersTheSecondChanceWithItsPriceBesideRetry) {
    EventRunner::EarnCurrency(0, 150, false);
    StartTheClock();
    Seconds(121.0f);
    Frames(120);  // the fail delay, the card in
    const Engine::Image image = Shot("fail-second-chance");
    auto& fail = static_cast<FailPanel&>(*Menu().failPanel);
    ASSERT_TRUE(fail.SecondChanceOffered());
    const ScreenRect chance = RectOf(fail.secondChanceButton->GetGameObject());
    const ScreenRect retry = RectOf(fail.retryRect->GetGameObject());
    EXPECT_GT(Share(image, chance, Colors::kGreen, 0.12f), 0.35f) << "the green +20 s";
    EXPECT_GT(Share(image, retry, Colors::kOrange, 0.12f), 0.35f) << "Retry beside it";
    EXPECT_LT(chance.UpperRight().x, retry.lowerLeft.x) << "side by side";
    EXPECT_GT(Share(image, RectOf(fail.secondChancePrice->GetGameObject()), Colors::kInk, 0.2f), 0.02f)
        << "its price";
    // Short of the price (the coins spent elsewhere): the button dims under its padlock.
    ASSERT_TRUE(EventRunner::SpendCurrency(0, 100, false));
    Frames(2);
    const Engine::Image locked = Shot("fail-second-chance-locked");
    EXPECT_LT(Share(locked, chance, Colors::kGreen, 0.12f), 0.05f) << "no longer bright green";
    EXPECT_GT(Share(locked, RectOf(fail.secondChancePrice->GetGameObject()), Colors::kInk, 0.2f), 0.02f)
        << "the price still reads";
}

class BoosterScreens : public Screens {
protected:
    // A level of three stages, so a hammer leaves the level in play.
    BoosterScreens() { startLevel = 5; }
    Engine::GameObject& Booster(const char* name) {
        const Engine::GameObject& bottom = *Menu().GetGamePanel()->bottompanel;
        for (size_t i = 0; i < bottom.ChildCount(); ++i)
            if (Engine::GameObject* button = bottom.Child(i).FindChild(name)) return *button;
        throw std::logic_error(std::string("no booster button ") + name);
    }
};

class MagnetScreens : public BoosterScreens {
protected:
    // Level 8, past the magnet's level: three tiles, all to be bought.
    MagnetScreens() { startLevel = 7; }
};

// The bottom row in portrait: three tiles in their colours, each whole on
// screen, the middle one under the shelf; then a pulled plug mid-flight.
TEST_F(MagnetScreens, TheRowShowsThreeTilesAndThePulledPlugArcsOverTheShelf) {
    EventRunner::EarnCurrency(0, 1000, false);
    Frames(30);
    const Engine::Image row = Shot("boosters");
    const auto& bottom = *Menu().GetGamePanel()->bottompanel;
    ASSERT_EQ(bottom.ChildCount(), 3u);
    const glm::vec4 faces[] = {
        {0.40f, 0.78f, 1.0f, 1.0f}, {0.94f, 0.31f, 0.43f, 1.0f}, {1.0f, 0.60f, 0.26f, 1.0f}};
    for (size_t i = 0; i < 3; ++i) {
        const ScreenRect tile = RectOf(bottom.Child(i));
        EXPECT_GE(tile.lowerLeft.x, 0.0f);
        EXPECT_LE(tile.lowerLeft.x + tile.size.x, float(row.width));
        EXPECT_GT(Share(row, tile, faces[i], 0.12f), 0.3f) << "tile " << i << "'s face";
    }
    Tap(Booster("magnetButton"));
    Frames(18);  // half the flight
    Shot("magnet");
    const auto pulls = Engine::Application::Current().Scenes().FindObjectsOfType<DetectionPoint>(false);
    int closed = 0;
    for (const DetectionPoint* socket : pulls) closed += socket->closed ? 1 : 0;
    EXPECT_EQ(closed, 1) << "one socket took the pulled plug";
}

TEST_F(BoosterScreens, TheFreezeDarkensTheCornersIcilyAndShowsTheDrainingSlider) {
    EventRunner::EarnCurrency(0, 300, false);  // what the M debug key gives
    Frames(30);
    const Engine::Image before = Shot("freeze-before");
    Tap(Booster("freezeButton"));
    Frames(90);  // the vignette at its peak after one second
    const Engine::Image image = Shot("freeze");
    EXPECT_LT(CornerBrightness(image), CornerBrightness(before) - 0.02f)
        << "the vignette darkens the corners";
    const glm::vec4 corner = image.PixelFromBottom(6, 6);
    EXPECT_GT(corner.b, corner.r) << "towards ice blue";
    const auto& hud = *Menu().GetGamePanel();
    const Engine::GameObject& slider = *hud.TimeOut->FindChild("FreezeSlider");
    ASSERT_TRUE(slider.ActiveInHierarchy());
    EXPECT_GT(Share(image, RectOf(slider), Colors::kFreeze, 0.15f), 0.3f) << "the slider's blue fill";
}

TEST_F(BoosterScreens, TheHammerIsSeenMidStrikeOverTheStage) {
    EventRunner::EarnCurrency(0, 300, false);
    Frames(30);
    Tap(Booster("hammerButton"));
    Frames(88);  // 1.47 s: the head swinging down on the stage, just before the poof
    const Engine::Image image = Shot("hammer");
    const Engine::GameObject* hammer = nullptr;
    for (auto* o : Engine::Application::Current().Scenes().FindObjectsOfType<Engine::UI::Animator>(false))
        if (o->GetGameObject().Name() == "Pivot") hammer = &o->GetGameObject();
    ASSERT_NE(hammer, nullptr) << "the pooled hammer is out";
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    const glm::vec3 head = camera->WorldToScreenPoint(hammer->FindChild("HitPos")->GetTransform().Position());
    const ScreenRect around{{head.x - 30.0f, head.y - 30.0f}, {60.0f, 60.0f}};
    EXPECT_GT(Share(image, around, {0.95f, 0.55f, 0.25f, 1.0f}, 0.3f), 0.3f)
        << "the orange head where it strikes";
}

}  // namespace
