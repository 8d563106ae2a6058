#pragma once
// The pause screen and the control-scheme hint, built like the result panels:
// stretched objects with a CanvasGroup and their panel, faded in real time.

#include "engine/core/game_object.h"

namespace Corvanta::Managers::Menu {
class SettingsPanel;
class TutorialPanel;
}  // namespace Corvanta::Managers::Menu

namespace Socketfall::Ui {

/// "SettingsPanel": a dimmed screen and a card with the sound, music,
/// vibration and timer switches, the restart button, a close button and the
/// privacy and rating links. Built hidden; the HUD's settings button opens it.
Corvanta::Managers::Menu::SettingsPanel& BuildSettingsPanel(Engine::GameObject& canvas);

/// "TutorialPanel": one hint per control scheme after None (Tap, HoldDown,
/// Swipe, Swerve, HorizontalSwerve), all switched off; the panel switches on
/// the configured one.
Corvanta::Managers::Menu::TutorialPanel& BuildTutorialPanel(Engine::GameObject& canvas);

/// "DragHint", over the HUD `hud`: the hand that shows the first level's
/// first move until a plug is seated.
void BuildDragHint(Engine::GameObject& hud);
/// The game controller's cursor (GamepadPointer), a ringed target, as the canvas's last child,
/// so it is drawn over every panel and the iris; hidden until a pad is used.
void BuildGamepadPointer(Engine::GameObject& canvas);
/// The level's one-line hint under the countdown (HintBanner), hidden until a level with a hint starts.
/// The save's notices to the player, at the top of the screen over every panel.
void BuildNoticeBanner(Engine::GameObject& canvas);
void BuildHintBanner(Engine::GameObject& hud);

}  // namespace Socketfall::Ui
