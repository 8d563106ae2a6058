#pragma once
// The pause panel with the player's switches, and the hint shown before a
// level begins for the game's control scheme.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/animator.h"
#include "game/core/controller_type.h"
#include "game/ui/hx_controls.h"
#include "game/ui/panel_manager.h"

namespace Corvanta::Managers::Menu {

/// The settings panel: opening it pauses the game (the time scale glides to
/// 0 over 0.3 s of real time and OnPause is raised), closing it resumes.
/// Everything on it animates in real time. The menu manager initializes it.
/// Main thread only.
class SettingsPanel : public PanelManager {
public:
    /// Plays "Open" and "Close" on layer 0 (optional).
    Engine::Handle<Engine::UI::Animator> animator;
    /// The white card with the switches and the close button.
    Engine::Handle<Engine::GameObject> card;
    Engine::Handle<Extensions::HXToggle> soundToggle;
    Engine::Handle<Extensions::HXToggle> musicToggle;
    Engine::Handle<Extensions::HXToggle> vibToggle;
    /// Relaxed mode: the countdown shown and able to lose the level (optional).
    Engine::Handle<Extensions::HXToggle> timerToggle;

    /// The base, then the switches show the settings store's flags. Does not show the panel.
    void Initialize() override;
    /// Fades in, plays "Open", glides the time scale to 0 and raises OnPause.
    void Open();
    /// Fades out, plays "Close", glides the time scale back to 1 and raises OnResume.
    void Exit();
    /// Raises OnRestartClick and LoadSceneStart(false) (the iris closes, then the level restarts), then Exit.
    /// After a win (the level was won while the card was up) it only closes the card: the win stands.
    void Restart();
    /// Opened and not yet asked to close.
    bool IsOpen() const { return open_; }

    void OnSoundChange(bool value);
    void OnMusicChange(bool value);
    /// Stores the flag (which announces it), announces it again and switches the haptics.
    void OnVibrationChange(bool value);
    void OnTimerChange(bool value);
    /// Their actions are empty.
    void Privacy() {}
    void Rating() {}

private:
    bool open_ = false;
};

/// The hint of the configured control scheme, shown from start-up until the
/// first LevelStart and from each LevelFinish or LevelRestart until the next.
class TutorialPanel : public PanelManager {
public:
    /// One hint per ControllerType after None, in the enumeration's order.
    std::vector<Engine::Handle<Engine::GameObject>> tutorialPanels;
    /// The index of the hint shown; -1 for none.
    int32_t tutorialId = -1;

    /// The scheme of the game-settings asset (Swerve when there is none).
    InputSystem::ControllerType controllerType() const;
    /// The base, the bus handlers, the scheme's hint switched on, and the fade in.
    void Initialize() override;

private:
    void Hide(Events::EventArgs* args);
    void Show(Events::EventArgs* args);
};

}  // namespace Corvanta::Managers::Menu
