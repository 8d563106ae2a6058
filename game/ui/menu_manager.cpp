#include "game/ui/menu_manager.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "game/audio/audio_manager.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers::Menu {

using Events::EventTypes;

void MenuManager::Initialize() {
    if (isInitialized) return;
    for (PanelManager* panel :
         {static_cast<PanelManager*>(gamePanel.Get()), static_cast<PanelManager*>(tutorialPanel.Get()),
          static_cast<PanelManager*>(settingsPanel.Get()), failPanel.Get(), successPanel.Get(),
          static_cast<PanelManager*>(loadingPanel.Get())})
        if (panel) panel->Initialize();
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::LevelStart, Events::Bind<&MenuManager::LevelStart>(this), false);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&MenuManager::LevelSuccess>(this), false);
    bus->Register(EventTypes::LevelFail, Events::Bind<&MenuManager::LevelFail>(this), false);
    bus->Register(EventTypes::LevelRestart, Events::Bind<&MenuManager::LevelRestart>(this), false);
    bus->Register(EventTypes::LevelFinish, Events::Bind<&MenuManager::LevelFinish>(this), false);
    bus->Register(EventTypes::LoadSceneStart, Events::Bind<&MenuManager::LoadingStart>(this), false);
    bus->Register(EventTypes::LoadSceneFinish, Events::Bind<&MenuManager::LoadingFinish>(this), false);
    bus->Register(EventTypes::CurrencyEarned, Events::Bind<&MenuManager::CurrencyGainedInLevel>(this), false);
    bus->Register(EventTypes::LevelContinue, Events::Bind<&MenuManager::LevelContinue>(this), false);
    isInitialized = true;
}

void MenuManager::LevelStart(Events::EventArgs*) {
    ++attempt_;
    leaving_ = false;
    gamestate = true;
    youWin = false;
    gameOver = false;
    // A level that rates no win shows no stars from the one before.
    if (auto* win = dynamic_cast<WinPanel*>(successPanel.Get())) win->SetResult({});
}

// A win leaves gamestate alone: plugs stay draggable until the next level.
void MenuManager::LevelSuccess(Events::EventArgs*) {
    Engine::Application::Current().Log().Info("Success");
    if (youWin || gameOver) return;
    youWin = true;
    ShowResult(true);
}

void MenuManager::LevelFail(Events::EventArgs* args) {
    gamestate = false;
    Engine::Application::Current().Log().Info("Fail");
    if (youWin || gameOver) return;
    gameOver = true;
    const auto* fail = dynamic_cast<Events::LevelFailArgs*>(args);
    failReason_ = fail ? fail->reason : Events::FailReason::Unknown;
    ShowResult(false);
}

void MenuManager::LevelContinue(Events::EventArgs*) {
    if (!gameOver) return;
    gameOver = false;
    gamestate = true;
    ++continues_;
    if (Menu::GamePanel* hud = gamePanel.Get()) {
        if (Engine::GameObject* button = hud->settingsButton.Get()) button->SetActive(true);
        hud->Appear(nullptr);
    }
    if (PanelManager* panel = failPanel.Get()) panel->Disappear();
}

// The delay counts game time and is never cancelled; the handle only guards
// against a menu destroyed before it runs out. The stinger sounds here, once
// per level's end, whatever ended it (the last stage, the countdown, a debug key).
void MenuManager::ShowResult(bool won) {
    if (Audio::AudioManager* audio = MainManager::Instance()->audioManager)
        audio->PlayAudio(won ? Audio::AudioID::Win : Audio::AudioID::Fail);
    if (Menu::GamePanel* hud = gamePanel.Get())
        if (Engine::GameObject* button = hud->settingsButton.Get()) button->SetActive(false);
    const EditorGameSettings* settings = MainManager::Instance()->editorGameSettings;
    const float delay =
        settings ? (won ? settings->successPanelAppearTime : settings->failPanelAppearTime) : 1.0f;
    Engine::Handle<MenuManager> self(this);
    Utility::Delayer::Delay(delay, [self, won, round = continues_, reason = failReason_, attempt = attempt_] {
        MenuManager* menu = self.Get();
        if (!menu || menu->continues_ != round) return;
        // The player left the level before its panel came (Restart, Retry): the
        // panel belongs to that attempt and must not come up over the next one.
        if (menu->attempt_ != attempt || menu->levelChanging_) return;
        if (Menu::GamePanel* hud = menu->gamePanel.Get()) hud->Disappear();
        Events::LevelFailArgs fail(reason);
        if (PanelManager* panel = won ? menu->successPanel.Get() : menu->failPanel.Get())
            panel->Appear(won ? nullptr : &fail);
    });
}

void MenuManager::LevelFinish(Events::EventArgs*) {
    StartRoutine(PostLevelRestart());
}

void MenuManager::LevelRestart(Events::EventArgs*) {
    StartRoutine(PostLevelRestart());
}

Engine::Routine MenuManager::PostLevelRestart() {
    co_await Engine::RealSeconds(0.5f);
    if (PanelManager* panel = failPanel.Get()) panel->Disappear();
    if (PanelManager* panel = successPanel.Get()) panel->Disappear();
    if (Menu::GamePanel* hud = gamePanel.Get()) hud->Appear(nullptr);
    currencycount = 0;
}

void MenuManager::LoadingStart(Events::EventArgs* args) {
    levelChanging_ = true;
    leaving_ = true;
    if (LoadingPanel* loading = loadingPanel.Get()) loading->Appear(args);
}

// At start-up the iris is already open while the loader waits out its second,
// so the player can leave the first level (the card's Restart) before that
// second ends. Its LoadSceneFinish then belongs to the level being left:
// opening the iris would stop it closing, and the restart with it.
void MenuManager::LoadingFinish(Events::EventArgs*) {
    if (leaving_) return;
    levelChanging_ = false;
    if (LoadingPanel* loading = loadingPanel.Get()) loading->Disappear();
    // The next level shows: the pause a lost focus asked for during the change comes now.
    if (pauseWhenShown_) {
        pauseWhenShown_ = false;
        if (CanPause()) OpenSettings();
    }
}

void MenuManager::CurrencyGainedInLevel(Events::EventArgs* args) {
    Engine::Application::Current().Log().Info("GAINED");
    if (const auto* currency = dynamic_cast<Events::CurrencyArgs*>(args))
        currencycount += currency->changeAmount;
    Events::EventRunner::CheckBuy();
}

void MenuManager::Update() {
    const Engine::Input* input = Engine::FindSystem<Engine::Input>();
    if (!input || !MainManager::Instance()->eventManager) return;
    if (debugKeys && input->GetKeyDown(Engine::Key::M)) Events::EventRunner::EarnCurrency(0, 150, false);
    // A win from under the pause card or over a result panel would end a level
    // the player is not playing (and the next one, unplayed, on the win panel).
    if (debugKeys && input->GetKeyDown(Engine::Key::W) && PlayingWithNoPanel())
        Events::EventRunner::LevelSuccess();
    // A game controller's Start is its Esc; B is its way back out of the pause card.
    if (input->GetKeyDown(Engine::Key::Escape) || input->GetGamepadButtonDown(Engine::GamepadButton::Start))
        OnEscape();
    if (input->GetGamepadButtonDown(Engine::GamepadButton::B)) OnBack();
    if (input->FocusLostThisFrame()) OnFocusLost();
    if (input->FocusGainedThisFrame()) OnFocusGained();
}

// A press on the cog while the iris closes over the level, or before it opens
// on the next, is ignored: a pause then would stop the loader's wait in game
// time under an iris the player cannot tap through.
void MenuManager::OpenSettings() {
    if (levelChanging_) return;
    if (SettingsPanel* settings = settingsPanel.Get(); settings && !settings->IsOpen()) settings->Open();
}

// Esc (a phone's back button arrives as Esc too) pauses a level in play and
// resumes from the pause card, as the cog and the card's close button do; on
// the win and fail panels, and while the level changes, it does nothing.
void MenuManager::OnEscape() {
    SettingsPanel* settings = settingsPanel.Get();
    if (!settings) return;
    if (settings->IsOpen())
        settings->Exit();
    else if (gamestate && CanPause())
        OpenSettings();
}

void MenuManager::OnBack() {
    if (SettingsPanel* settings = settingsPanel.Get(); settings && settings->IsOpen()) settings->Exit();
}

bool MenuManager::CanPause() const {
    const Menu::GamePanel* hud = gamePanel.Get();
    const Engine::GameObject* button = hud ? hud->settingsButton.Get() : nullptr;
    return button && button->ActiveInHierarchy();
}

bool MenuManager::PlayingWithNoPanel() const {
    const SettingsPanel* settings = settingsPanel.Get();
    return gamestate && !youWin && !gameOver && !levelChanging_ && CanPause() &&
           !(settings && settings->IsOpen());
}

void MenuManager::OnFocusLost() {
    if (Audio::AudioManager* audio = MainManager::Instance()->audioManager) audio->SetOutputPaused(true);
    // Pausing under the iris would stop the loader's wait in game time, and the
    // panel would sit where the player cannot reach it: the change finishes first.
    if (levelChanging_)
        pauseWhenShown_ = true;
    else if (CanPause())
        OpenSettings();
}

void MenuManager::OnFocusGained() {
    if (Audio::AudioManager* audio = MainManager::Instance()->audioManager) audio->SetOutputPaused(false);
}

}  // namespace Corvanta::Managers::Menu
