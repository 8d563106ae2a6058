#pragma once
// Menus and panels: follows the level events and shows the HUD, win and fail panels.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace Corvanta::Managers::Menu {

/// The game panel's parts other managers reach.
struct GamePanel {
    /// The countdown's object; the level flow switches it back on at every load.
    Engine::Handle<Engine::GameObject> TimeOut;
};

/// A scene component of the manager scene.
class MenuManager : public Engine::Component {
public:
    void Initialize();
    GamePanel gamePanel;
};

}  // namespace Corvanta::Managers::Menu
