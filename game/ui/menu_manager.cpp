#include "game/ui/menu_manager.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers::Menu {

using Events::EventTypes;

void MenuManager::Initialize() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::LevelStart, Events::Bind<&MenuManager::LevelStart>(this), false);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&MenuManager::LevelSuccess>(this), false);
    bus->Register(EventTypes::LevelFail, Events::Bind<&MenuManager::LevelFail>(this), false);
}

void MenuManager::LevelStart(Events::EventArgs*) {
    gamestate = true;
    youWin = false;
    gameOver = false;
}

// A win leaves gamestate alone: plugs stay draggable until the next level.
void MenuManager::LevelSuccess(Events::EventArgs*) {
    Engine::Application::Current().GetLog().Info("Success");
    if (youWin || gameOver) return;
    youWin = true;
    ContinueAfterPanel(true);
}

void MenuManager::LevelFail(Events::EventArgs*) {
    gamestate = false;
    Engine::Application::Current().GetLog().Info("Fail");
    if (youWin || gameOver) return;
    gameOver = true;
    ContinueAfterPanel(false);
}

void MenuManager::ContinueAfterPanel(bool won) {
    const EditorGameSettings* settings = MainManager::Instance()->editorGameSettings;
    const float delay =
        settings ? (won ? settings->successPanelAppearTime : settings->failPanelAppearTime) : 1.0f;
    Engine::Handle<MenuManager> self(this);
    Utility::Delayer::Delay(delay, [self, won] {
        if (!self.IsValid()) return;
        if (won)
            Events::EventRunner::LevelFinish();
        else
            Events::EventRunner::LevelRestart();
    });
}

void MenuManager::Update() {
    const Engine::Input* input = Engine::FindSystem<Engine::Input>();
    if (!input || !MainManager::Instance()->eventManager) return;
    if (input->GetKeyDown(Engine::Key::M)) Events::EventRunner::EarnCurrency(0, 150, false);
    if (input->GetKeyDown(Engine::Key::W)) Events::EventRunner::LevelSuccess();
}

}  // namespace Corvanta::Managers::Menu
