#include "game/ui/game_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/storage/key_value_store.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/art/icons.h"
#include "game/core/asset_manager.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"
#include "game/economy/currency_manager.h"
#include "game/ui/menu_manager.h"
#include "game/util/calendar_date.h"

namespace Corvanta::Managers::Menu {

using Events::EventTypes;

void IncrementText::SetValue(float from, float to) {
    incrementTween.Kill(false);
    shown_ = from;
    Engine::Handle<IncrementText> self(this);
    auto show = [self](float value) {
        if (!self) return;
        self->shown_ = value;
        if (Engine::UI::Text* text = self->myText.Get())
            text->text = self->before + std::to_string(static_cast<long>(std::trunc(value))) + self->after;
    };
    show(from);
    incrementTween = Engine::TweenFloat(
                         Engine::System<Engine::TweenSystem>(), GetGameObject().Id(),
                         [self] { return self ? self->shown_ : 0.0f; }, show, to, duration)
                         .SetEase(ease)
                         .SetUpdate(true);
}

void CurrencyUI::Initialize(std::shared_ptr<Sprite> currencyIcon, std::string sign, int32_t amount) {
    currencySprite = std::move(currencyIcon);
    currencySign = std::move(sign);
    SetCurrency(amount);
}

std::string ShortAmount(int64_t amount) {
    // The coin pill has room for four digits: a larger balance is told in thousands, millions or
    // billions, cut down (never rounded up), with one decimal while the number is below ten: 12K, 1.2M.
    if (amount > -10000 && amount < 10000) return std::to_string(amount);
    const char* sign = amount < 0 ? "-" : "";
    const uint64_t size = amount < 0 ? uint64_t(0) - uint64_t(amount) : uint64_t(amount);
    static constexpr struct {
        uint64_t unit;
        const char* name;
    } kUnits[] = {{1000000000u, "B"}, {1000000u, "M"}, {1000u, "K"}};
    for (const auto& u : kUnits) {
        if (size < u.unit) continue;
        const uint64_t whole = size / u.unit;
        if (whole >= 10) return sign + std::to_string(whole) + u.name;
        return sign + std::to_string(whole) + "." + std::to_string(size % u.unit * 10 / u.unit) + u.name;
    }
    return std::to_string(amount);
}

void CurrencyUI::ShowAmount(int32_t amount) {
    if (Engine::UI::Text* text = currencyAmountText.Get()) text->text = ShortAmount(amount) + currencySign;
}

void CurrencyUI::SetCurrency(int32_t nextAmount) {
    // A count-up still running aims at a balance that is no longer the stored
    // one (a booster was bought meanwhile): the new amount replaces it.
    if (!incrementRoutine.IsNone()) {
        StopRoutine(incrementRoutine);
        incrementRoutine = {};
    }
    if (nextAmount != currencyAmount) PunchAnimation();
    currencyAmount = nextAmount;
    ShowAmount(nextAmount);
}

void CurrencyUI::PunchAnimation() {
    punchTween.Kill(true);
    Engine::GameObject* node = punchAnimationParent.Get();
    if (!node) return;
    punchTween = Engine::PunchScale(Engine::System<Engine::TweenSystem>(), node->GetTransform(),
                                    glm::vec3(punch), punchDuration, vibrato, 1.0f);
}

void CurrencyUI::SetCurrencyIncremental(int32_t nextAmount) {
    if (!incrementRoutine.IsNone()) StopRoutine(incrementRoutine);
    PunchAnimation();
    incrementRoutine = StartRoutine(MoneyChangeRoutine(nextAmount));
}

// Each step closes the fraction t of the remaining gap, from the value shown.
Engine::Routine CurrencyUI::MoneyChangeRoutine(int32_t nextAmount) {
    auto& time = Engine::Application::Current().Time();
    float t = 0.0f;
    while (t < 1.0f) {
        const float share = std::clamp(t, 0.0f, 1.0f);
        // In 64 bits: a gap near the int limits neither overflows nor rounds past the target.
        const int64_t gap = int64_t{nextAmount} - int64_t{currencyAmount};
        currencyAmount = static_cast<int32_t>(currencyAmount + static_cast<int64_t>(double(gap) * share));
        ShowAmount(currencyAmount);
        t += 2.0f * time.deltaTime;
        co_await Engine::NextFrame();
    }
    incrementRoutine = {};
    SetCurrency(nextAmount);
}

void GamePanel::Initialize() {
    PanelManager::Initialize();
    Appear(nullptr);
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::CurrencySpent, Events::Bind<&GamePanel::SpendMoney>(this), false);
    bus->Register(EventTypes::CurrencyEarned, Events::Bind<&GamePanel::SpendMoney>(this), false);
    bus->Register(EventTypes::LevelFinish, Events::Bind<&GamePanel::LevelRestart>(this), false);
    bus->Register(EventTypes::LevelRestart, Events::Bind<&GamePanel::LevelRestart>(this), false);
    bus->Register(EventTypes::LevelLoaded, Events::Bind<&GamePanel::LevelLoaded>(this), false);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&GamePanel::ClosePanel>(this), false);
    bus->Register(EventTypes::LevelFail, Events::Bind<&GamePanel::ClosePanel>(this), false);
    bus->Register(EventTypes::LevelContinue, Events::Bind<&GamePanel::OpenPanel>(this), false);

    MainManager& hub = *MainManager::Instance();
    const Engine::Template* tmpl = hub.assetManager ? hub.assetManager->GetPrefab("CurrencyUI") : nullptr;
    Engine::GameObject* parent = currencyParent.Get();
    if (!tmpl || !parent) return;
    auto& scenes = Engine::Application::Current().Scenes();
    for (auto& currency : hub.currencyManager->currencies) {
        Engine::GameObject& copy = scenes.Instantiate(*tmpl, *parent);
        auto* counter = copy.GetComponent<CurrencyUI>();
        if (!counter) continue;
        currencyPanels.emplace_back(counter);
        counter->Initialize(currency.currencyImage, currency.currencySign, currency.currencyAmount);
    }
}

void GamePanel::SpendMoney(Events::EventArgs* cData) {
    const auto* args = dynamic_cast<Events::CurrencyArgs*>(cData);
    if (!args) return;
    const auto& currencies = MainManager::Instance()->currencyManager->currencies;
    const auto i = static_cast<size_t>(args->currencyId);
    if (args->currencyId < 0 || i >= currencies.size() || i >= currencyPanels.size()) return;
    CurrencyUI* counter = currencyPanels[i].Get();
    if (!counter) return;
    if (args->addIncrementally)
        counter->SetCurrencyIncremental(currencies[i].currencyAmount);
    else
        counter->SetCurrency(currencies[i].currencyAmount);
}

void GamePanel::LevelRestart(Events::EventArgs*) {
    restartCooldown = true;
}

void GamePanel::HandleDaily() {
    MainManager* hub = MainManager::Instance();
    if (restartCooldown || !hub->dailyDate.empty() || (hub->menuManager && hub->menuManager->youWin)) return;
    restartCooldown = true;
    hub->dailyDate = Socketfall::CalendarDate::Today().Iso();
    Events::EventRunner::LoadSceneStart(false);
}

void GamePanel::LevelLoaded(Events::EventArgs*) {
    if (Engine::GameObject* bottom = bottompanel.Get()) bottom->SetActive(true);
    // Widened: the stored level may be the largest int, and the shown numbers are one and two more.
    const int64_t level = LevelProgress::Stored();
    const MainManager& hub = *MainManager::Instance();
    const bool daily = !hub.dailyDate.empty();
    // A daily level stands outside the numbered progression: its name, and the calendar for the next number.
    if (Engine::UI::Text* text = levelText.Get()) {
        if (levelTextSize_ <= 0.0f) levelTextSize_ = text->fontSize;
        // "Daily 31 Dec" in the room of "Level 12".
        text->fontSize = daily ? levelTextSize_ * 0.78f : levelTextSize_;
        text->text = daily ? hub.dailyName : "Level " + std::to_string(level + 1);
    }
    if (Engine::UI::Text* text = nextLevelText.Get())
        text->text = daily ? Socketfall::Art::Icons::kCalendar : std::to_string(level + 2);
    if (Engine::GameObject* button = settingsButton.Get()) button->SetActive(true);
    if (Engine::GameObject* button = dailyButton.Get()) button->SetActive(!daily);
    restartCooldown = false;
    const auto& currencies = MainManager::Instance()->currencyManager->currencies;
    for (size_t i = 0; i < currencies.size() && i < currencyPanels.size(); ++i)
        if (CurrencyUI* counter = currencyPanels[i].Get()) counter->SetCurrency(currencies[i].currencyAmount);
}

void GamePanel::ClosePanel(Events::EventArgs*) {
    if (Engine::GameObject* bottom = bottompanel.Get()) bottom->SetActive(false);
}

void GamePanel::OpenPanel(Events::EventArgs*) {
    if (Engine::GameObject* bottom = bottompanel.Get()) bottom->SetActive(true);
}

}  // namespace Corvanta::Managers::Menu
