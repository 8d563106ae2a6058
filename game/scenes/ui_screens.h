#pragma once
// The game's screens, one builder each: the HUD, the win and fail panels and
// the iris. Every number a designer may want to change sits in the layout
// table at the top of its builder.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace Corvanta::Managers::Menu {
class MenuManager;
}

namespace Socketfall::Ui {

/// Builds "Canvas" in `scene`: the MenuManager with its HUD, win, fail,
/// tutorial, settings and loading panels (drawn in that order, the iris on
/// top), wired as the scene data of the menus; the HUD's settings cog opens
/// the settings panel. Returns the canvas object.
///
/// The booster row waits for its buttons: GamePanel::bottompanel, whose
/// children "BoosterSlot0" (left) and "BoosterSlot1" (right) are empty
/// 210-pixel squares. A new panel is built like the result panels: a
/// stretched object with a CanvasGroup and its PanelManager, added before the
/// loading panel so the iris stays on top.
Engine::GameObject& BuildCanvas(Engine::Scene& scene);

/// The coin counter of the HUD (the "CurrencyUI" template): a pill with a
/// coin and the amount, holding a CurrencyUI.
std::unique_ptr<Engine::GameObject> MakeCurrencyCounter();

}  // namespace Socketfall::Ui
