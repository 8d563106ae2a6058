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
    /// The level is lost: input stops.
    void LevelFail(Events::EventArgs* args);

    GamePanel gamePanel;
    /// The level is in play and accepts input; set on LevelStart, cleared on LevelFail, kept after a win.
    bool gamestate = false;
};

}  // namespace Corvanta::Managers::Menu
