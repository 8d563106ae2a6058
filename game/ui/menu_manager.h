#pragma once
// Menus and panels: follows the level events and moves the HUD, the win and
// fail panels and the iris through the life of a level.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/core/event_args.h"
#include "game/ui/game_panel.h"
#include "game/ui/panel_manager.h"
#include "game/ui/settings_panel.h"

namespace Corvanta::Managers::Menu {

/// A scene component of the manager scene; owns every panel. The hub calls
/// Initialize once, after the currency and settings stores and before the SDK
/// bridge, the pool, the audio manager and level progression, so the panels'
/// handlers hear each shared event before this one's, and all of them before
/// level progression's.
class MenuManager : public Engine::Component {
public:
    Engine::Handle<GamePanel> gamePanel;
    /// The tutorial and settings panels (optional).
    Engine::Handle<TutorialPanel> tutorialPanel;
    Engine::Handle<LoadingPanel> loadingPanel;
    Engine::Handle<SettingsPanel> settingsPanel;
    Engine::Handle<PanelManager> failPanel;
    Engine::Handle<PanelManager> successPanel;
    /// Wired in the scene; nothing writes to them.
    std::vector<Engine::Handle<Engine::UI::Text>> totalcurrencies;
    /// Sum of the CurrencyEarned amounts since the HUD last came back (the win panel shows it).
    int32_t currencycount = 0;
    /// The current level has been won, or lost.
    bool youWin = false;
    bool gameOver = false;
    bool isInitialized = false;
    /// The level is in play and accepts input; set on LevelStart, cleared on LevelFail, kept after a win.
    bool gamestate = false;
    /// The developer's keys (M earns 150 coins, W wins the level) answer; off
    /// for players (socketfall --debug-keys turns them on).
    bool debugKeys = false;

    /// The HUD, fail and win panels, read-only (a Get prefix, as a method cannot share its type's name).
    Menu::GamePanel* GetGamePanel() const { return gamePanel.Get(); }
    PanelManager* GetFailPanel() const { return failPanel.Get(); }
    PanelManager* GetSuccessPanel() const { return successPanel.Get(); }

    /// Initializes the panels (HUD, tutorial, settings, fail, win, loading) and registers the handlers.
    void Initialize();
    void LevelStart(Events::EventArgs* args);
    /// Hides the settings button; after successPanelAppearTime of game time, HUD out, win panel in
    /// (unless the player has left the level by then).
    void LevelSuccess(Events::EventArgs* args);
    /// Stops input, hides the settings button; after failPanelAppearTime, HUD out,
    /// fail panel in with the fail's reason (the LevelFailArgs payload; none is Unknown).
    void LevelFail(Events::EventArgs* args);
    /// LevelContinue: a lost level goes on (the second chance): input back,
    /// the settings button back, the fail panel out and the HUD in. A fail
    /// panel still waiting to appear for that loss never does. Ignored unless
    /// the level was lost.
    void LevelContinue(Events::EventArgs* args);
    /// Both start PostLevelRestart.
    void LevelFinish(Events::EventArgs* args);
    void LevelRestart(Events::EventArgs* args);
    /// LoadSceneStart: the iris closes (the BoolArgs payload goes on to it); the level change has begun.
    void LoadingStart(Events::EventArgs* args);
    /// LoadSceneFinish: the iris opens, and the settings panel with it if the
    /// focus was lost during the change. Ignored while the level on screen is
    /// being left (a LoadSceneStart came after its LevelStart): that is its
    /// own load finishing late, and the iris keeps closing.
    void LoadingFinish(Events::EventArgs* args);
    /// CurrencyEarned: adds to currencycount and raises CheckBuy.
    void CurrencyGainedInLevel(Events::EventArgs* args);
    /// 0.5 s of real time later: result panels out, HUD in, currencycount 0.
    Engine::Routine PostLevelRestart();
    /// With debugKeys: M earns 150 coins, and W wins the level while it is in
    /// play with no panel over it (never from the pause card, a result panel
    /// or a level change). Esc pauses and resumes (OnEscape). A lost window
    /// focus (minimised, another app in front, a hidden page) pauses.
    void Update() override;
    /// Esc: closes the settings panel when it is open, else opens it while a
    /// level is in play and can be paused; otherwise (a result panel, a level
    /// change) nothing.
    void OnEscape();
    /// A game controller's B: closes the settings panel when it is open (as
    /// its close button does); otherwise nothing. Start does what Esc does.
    void OnBack();
    /// The HUD's settings button: opens the settings panel, but not during a
    /// level change (from LoadSceneStart to LoadSceneFinish), when the press is ignored.
    void OpenSettings();
    /// Between LoadSceneStart and LoadSceneFinish: the level is being left, or the next one is loading.
    bool LevelChanging() const { return levelChanging_; }
    /// The window lost the focus: the sound stops where it is and, while a
    /// level can be paused (its settings button is shown), the settings panel
    /// opens. During a level change (from LoadSceneStart to LoadSceneFinish)
    /// the panel waits for the next level to show: opened under the iris it
    /// would stop the loader's wait and could not be reached.
    void OnFocusLost();
    /// The focus is back: the sound goes on; the game stays paused under the
    /// settings panel until the player closes it (a pause waiting for the
    /// next level still comes).
    void OnFocusGained();

private:
    void ShowResult(bool won);
    /// The level can be paused: the HUD shows its settings button.
    bool CanPause() const;
    /// The level is in play, not won or lost, with no panel over it and no level change under way.
    bool PlayingWithNoPanel() const;
    /// Between LoadSceneStart and LoadSceneFinish.
    bool levelChanging_ = false;
    /// Why the level was last lost.
    Events::FailReason failReason_ = Events::FailReason::Unknown;
    /// Counts the lost levels that went on: a result panel scheduled before one does not come.
    uint32_t continues_ = 0;
    /// The focus was lost during the level change: pause as the next level shows.
    bool pauseWhenShown_ = false;
    /// LoadSceneStart came after the last LevelStart: the level on screen is being left.
    bool leaving_ = false;
    /// Counts LevelStarts: a result panel's delayed appearance belongs to the attempt that ended.
    int attempt_ = 0;
};

}  // namespace Corvanta::Managers::Menu
