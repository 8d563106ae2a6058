#pragma once
// The real game with its loader and iris, taken to a chosen moment of a
// level's life (in play, on a result panel, at each step of a level change)
// and watched frame by frame: what a player does then must always let them
// get back to play.

#include <cmath>

#include "tests/game/gameplay/play_fixture.h"

#include "engine/ui/button.h"
#include "game/core/event_runner.h"
#include "game/ui/game_panel.h"
#include "game/ui/looney_toons_script.h"
#include "game/ui/panel_manager.h"
#include "game/ui/settings_panel.h"

namespace GameplayTest {

using namespace Corvanta::Managers::Menu;

enum class Moment {
    DuringPlay,
    OnTheWinPanel,
    OnTheFailPanel,
    WhileTheIrisCloses,
    AsTheIrisBeginsToCloseOnARestart,
    WhileTheIrisClosesOnARestart,
    WhileTheIrisIsClosed,
    DuringTheLoadWait,
    WhileTheIrisOpens,
};

/// The real game around a two-plug level, taken to a chosen moment of its life and
/// watched frame by frame for a stopped game the player cannot resume and a closed iris.
class LevelMomentTest : public PlayTest {
protected:
    void SetUp() override {
        Boot();
        WaitForIris();
    }
    /// Starts the game on its level; the loader's first second still runs, under an open iris.
    void Boot() {
        resultPanels = true;
        Start(OneStage({{ShapeType::Cube, {-0.9f, 0.0f}}, {ShapeType::Circle, {0.9f, 0.0f}}},
                       {OnShelf(ShapeType::Cube, -0.9f), OnShelf(ShapeType::Circle, 0.9f)}));
        // The win panel is reached with the developer's W key (socketfall --debug-keys).
        Menu().debugKeys = true;
    }

    MenuManager& Menu() { return *Hub().menuManager; }
    SettingsPanel& Settings() { return *Menu().settingsPanel; }
    LooneyToonsScript& Iris() { return *Menu().loadingPanel->looneyToons; }
    float IrisWidth() { return Iris().looneyToonsTransition->Width(); }
    bool IrisOpen() { return IrisWidth() >= Iris()._ltTransitionWidth; }
    bool IrisShut() { return IrisWidth() <= 0.05f * Iris()._ltTransitionWidth; }
    double TimeScale() const { return app->Time().timeScale; }
    /// Faded in, taking presses, and its entrance (if any) played out: a player can press its buttons.
    static bool Settled(PanelManager& panel) {
        if (!panel.GetGameObject().ActiveInHierarchy() || panel.canvasGroup->Alpha() < 1.0f ||
            !panel.canvasGroup->interactable)
            return false;
        const Engine::UI::Animator* animation = nullptr;
        if (auto* win = dynamic_cast<WinPanel*>(&panel)) animation = win->entrance.Get();
        if (auto* fail = dynamic_cast<FailPanel*>(&panel)) animation = fail->entrance.Get();
        if (auto* settings = dynamic_cast<SettingsPanel*>(&panel)) animation = settings->animator.Get();
        return !animation || !animation->Running().IsActive();
    }
    static const Engine::GameObject& Button(PanelManager& panel, const char* name) {
        std::vector<Engine::UI::Button*> buttons;
        panel.GetGameObject().GetComponentsInChildren<Engine::UI::Button>(buttons, true);
        for (auto* button : buttons)
            if (button->GetGameObject().Name() == name) return button->GetGameObject();
        throw std::logic_error(std::string("no button ") + name);
    }
    /// The level is on screen and the player can play it.
    bool InPlay() {
        return TimeScale() == 1.0 && !Settings().IsOpen() && IrisOpen() && Menu().gamestate &&
               !Menu().youWin && !Menu().gameOver;
    }

    /// One frame, watching for what must never last: a stopped game whose
    /// pause the player cannot see and close, and a closed iris.
    void Watch() {
        Step();
        const bool stuck = TimeScale() == 0.0 && !(Settings().IsOpen() && IrisOpen());
        stuckFrames_ = stuck ? stuckFrames_ + 1 : 0;
        shutFrames_ = IrisShut() ? shutFrames_ + 1 : 0;
        longestStuck = std::max(longestStuck, stuckFrames_);
        longestShut = std::max(longestShut, shutFrames_);
        sawPause = sawPause || Settings().IsOpen();
    }
    void WatchSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0)); ++i) Watch();
    }
    void WatchUntil(EventTypes type, int count) {
        for (int i = 0; i < 600 && raised[type] < count; ++i) Watch();
        ASSERT_EQ(raised[type], count) << Corvanta::Managers::Events::EventTypeName(type);
    }
    void WatchUntilSettled(PanelManager& panel) {
        for (int i = 0; i < 600 && !Settled(panel); ++i) Watch();
        ASSERT_TRUE(Settled(panel)) << panel.GetGameObject().Name();
    }
    void Tap(const Engine::GameObject& element) {
        const glm::vec2 at = Engine::UI::RectOf(element).Center();
        Pointer(Engine::EventType::PointerDown, at);
        Watch();
        Pointer(Engine::EventType::PointerUp, at);
        Watch();
    }
    void Key(Engine::Key key) {
        Engine::Event e;
        e.type = Engine::EventType::KeyDown;
        e.key.key = key;
        input->Push(e);
        Watch();
        e.type = Engine::EventType::KeyUp;
        input->Push(e);
        Watch();
    }
    void Focus(bool gained) {
        Engine::Event e;
        e.type = gained ? Engine::EventType::FocusGained : Engine::EventType::FocusLost;
        input->Push(e);
    }
    /// Wins with the debug key and waits for the win panel.
    void ToTheWinPanel() {
        Key(Engine::Key::W);
        WatchUntilSettled(*Menu().successPanel);
    }
    /// From the win panel, the next button; then until the iris has closed.
    void NextUntilTheIrisHasClosed() {
        ToTheWinPanel();
        Tap(Button(*Menu().successPanel, "NextButton"));
        WatchUntil(EventTypes::LevelFinish, 1);
    }

    void ReachTheMoment(Moment moment) {
        switch (moment) {
            case Moment::DuringPlay:
                break;
            case Moment::OnTheWinPanel:
                ToTheWinPanel();
                break;
            case Moment::OnTheFailPanel:
                // The countdown running out.
                Corvanta::Managers::Events::EventRunner::LevelFail();
                WatchUntilSettled(*Menu().failPanel);
                break;
            case Moment::WhileTheIrisCloses:
                ToTheWinPanel();
                Tap(Button(*Menu().successPanel, "NextButton"));
                WatchSeconds(0.2);
                ASSERT_EQ(raised[EventTypes::LevelFinish], 0);
                break;
            case Moment::AsTheIrisBeginsToCloseOnARestart:
                Tap(*Menu().gamePanel->settingsButton);
                WatchUntilSettled(Settings());
                Tap(Button(Settings(), "RestartButton"));
                ASSERT_EQ(raised[EventTypes::LoadSceneStart], 1);
                break;
            case Moment::WhileTheIrisClosesOnARestart:
                Tap(*Menu().gamePanel->settingsButton);
                WatchUntilSettled(Settings());
                Tap(Button(Settings(), "RestartButton"));
                WatchSeconds(0.2);
                ASSERT_EQ(raised[EventTypes::LevelRestart], 0);
                break;
            case Moment::WhileTheIrisIsClosed:
                NextUntilTheIrisHasClosed();
                WatchSeconds(0.1);
                break;
            case Moment::DuringTheLoadWait:
                NextUntilTheIrisHasClosed();
                WatchSeconds(0.6);
                // The HUD is back with its cog behind the closed iris; the loader still waits.
                ASSERT_TRUE(Menu().gamePanel->settingsButton->ActiveInHierarchy());
                ASSERT_TRUE(IrisShut());
                ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 1);
                break;
            case Moment::WhileTheIrisOpens:
                NextUntilTheIrisHasClosed();
                WatchUntil(EventTypes::LoadSceneFinish, 2);
                WatchSeconds(0.1);
                ASSERT_FALSE(IrisOpen());
                break;
        }
    }

    /// As a player back at the screen: closes the settings panel once it can
    /// be seen, presses the result panels' buttons, until the level is in play.
    void PlayOn() {
        for (int i = 0; i < 10 * 60 && !InPlay(); ++i) {
            if (Settings().IsOpen() && Settled(Settings()) && IrisOpen())
                Tap(Button(Settings(), "CloseButton"));
            else if (Settled(*Menu().successPanel))
                Tap(Button(*Menu().successPanel, "NextButton"));
            else if (Settled(*Menu().failPanel))
                Tap(Button(*Menu().failPanel, "RetryButton"));
            else
                Watch();
        }
    }

    int longestStuck = 0, longestShut = 0;
    bool sawPause = false;

private:
    int stuckFrames_ = 0, shutFrames_ = 0;
};

}  // namespace GameplayTest
