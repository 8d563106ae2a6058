#pragma once
// Menus and panels: follows the level events and shows the HUD, win and fail panels.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/event_args.h"

namespace Corvanta::Managers::Menu {

/// The game panel's parts other managers reach.
struct GamePanel {
    /// The countdown's object; the level flow switches it back on at every load.
    Engine::Handle<Engine::GameObject> TimeOut;
};

/// A scene component of the manager scene.
class MenuManager : public Engine::Component {
public:
    /// Registers the level handlers (without the automatic-unregistration flag).
    void Initialize();
    /// The level is in play: plugs may be dragged.
    void LevelStart(Events::EventArgs* args);
    /// The level is won: after the configured delay the game goes on to the next level.
    void LevelSuccess(Events::EventArgs* args);
    /// The level is lost: input stops; after the configured delay the level starts again.
    void LevelFail(Events::EventArgs* args);
    /// Debug keys: M earns 150 coins, W wins the level.
    void Update() override;

    GamePanel gamePanel;
    /// The level is in play and accepts input; set on LevelStart, cleared on LevelFail, kept after a win.
    bool gamestate = false;
    /// The level has ended in a win or a loss; a second ending changes nothing but the log line.
    bool youWin = false;
    bool gameOver = false;

private:
    /// Until the win and fail panels exist, their button is pressed for the
    /// player when the panel would have appeared: on after a win, again after a loss.
    void ContinueAfterPanel(bool won);
};

}  // namespace Corvanta::Managers::Menu
