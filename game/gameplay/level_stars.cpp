#include "game/gameplay/level_stars.h"

#include <algorithm>
#include <optional>

#include "engine/core/application.h"
#include "engine/storage/key_value_store.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/time_controller.h"
#include "game/levels/level_records.h"
#include "game/ui/menu_manager.h"
#include "game/ui/panel_manager.h"
#include "game/util/calendar_date.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;
namespace Menu = Corvanta::Managers::Menu;

namespace {
TimeController* Countdown() {
    const MainManager* hub = MainManager::Instance();
    const Menu::MenuManager* menu = hub ? hub->menuManager : nullptr;
    const Menu::GamePanel* hud = menu ? menu->gamePanel.Get() : nullptr;
    Engine::GameObject* timeOut = hud ? hud->TimeOut.Get() : nullptr;
    return timeOut ? timeOut->GetComponent<TimeController>() : nullptr;
}
}  // namespace

void LevelStars::OnSceneLoadComplete() {
    catalogueIndex = MainManager::Instance()->lastLoadedLevelIndex;
    dailyDate.clear();
    if (const auto date = Socketfall::CalendarDate::Parse(MainManager::Instance()->dailyDate))
        dailyDate = date->Compact();
    secondsGiven_ = 0.0f;
    timerWasOff_ = false;
    rated_ = false;
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(Events::EventTypes::LevelSuccess, Events::Bind<&LevelStars::Rate>(this), true);
    bus->Register(Events::EventTypes::LevelContinue, Events::Bind<&LevelStars::Continued>(this), true);
}

void LevelStars::Update() {
    if (rated_ || timerWasOff_) return;
    if (const TimeController* countdown = Countdown(); countdown && !countdown->TimerOn())
        timerWasOff_ = true;
}

void LevelStars::Continued(Events::EventArgs* args) {
    if (const auto* seconds = dynamic_cast<Events::IntArgs*>(args)) secondsGiven_ += float(seconds->value);
}

void LevelStars::Rate(Events::EventArgs*) {
    if (rated_) return;
    rated_ = true;
    const TimeController* countdown = Countdown();
    Menu::WinResult result;
    if (countdown && countdown->TimerOn() && !timerWasOff_) {
        result.rated = true;
        result.secondsUsed =
            std::max(0.0f, TimeController::kAttemptLength + secondsGiven_ - countdown->currentTime);
        result.stars = Socketfall::StarsFor(result.secondsUsed, thresholds);
        result.bestTime = result.secondsUsed;
        std::optional<Socketfall::RecordKeys> keys;
        if (!dailyDate.empty())
            keys = Socketfall::DailyRecordKeys(dailyDate);
        else if (catalogueIndex >= 0)
            keys = Socketfall::CatalogueRecordKeys(catalogueIndex);
        if (keys) {
            const Socketfall::WinRecord record = Socketfall::RecordWin(
                Engine::Application::Current().Store(), *keys, result.stars, result.secondsUsed);
            result.bestTime = record.after.bestTime;
            result.newBestTime = record.newBestTime;
        }
    }
    const Menu::MenuManager* menu = MainManager::Instance()->menuManager;
    if (auto* win = dynamic_cast<Menu::WinPanel*>(menu ? menu->successPanel.Get() : nullptr))
        win->SetResult(result);
}
