#include "game/ui/panel_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/storage/key_value_store.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/art/icons.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"
#include "game/ui/game_panel.h"
#include "game/ui/looney_toons_script.h"
#include "game/ui/menu_manager.h"
#include "game/util/calendar_date.h"

namespace Corvanta::Managers::Menu {

namespace {
// Widened: the stored level may be the largest int, and the shown number is one more.
int64_t StoredLevel() {
    return LevelProgress::Stored();
}
bool DailyPlaying() {
    const MainManager* hub = MainManager::Instance();
    return hub && !hub->dailyDate.empty();
}
}  // namespace

void PanelManager::Initialize() {
    canvasGroup = GetComponent<Engine::UI::CanvasGroup>();
}

void PanelManager::Appear(Events::EventArgs*) {
    StopAppearDisappearCoroutine();
    GetGameObject().SetActive(true);
    appearDisappearCoroutine = StartRoutine(AppearRoutine());
}

void PanelManager::Disappear() {
    if (!GetGameObject().ActiveSelf()) return;
    StopAppearDisappearCoroutine();
    // A panel on its way out takes no more presses: one meant for what it uncovers would press its buttons.
    if (Engine::UI::CanvasGroup* group = canvasGroup.Get()) {
        group->blocksRaycasts = false;
        group->interactable = false;
    }
    appearDisappearCoroutine = StartRoutine(DisappearRoutine());
}

void PanelManager::StopAppearDisappearCoroutine() {
    if (appearDisappearCoroutine.IsNone()) return;
    StopRoutine(appearDisappearCoroutine);
    appearDisappearCoroutine = {};
}

// A time of 0 makes the step unbounded; the clamped alpha then fills in one step.
Engine::Routine PanelManager::AppearRoutine() {
    Engine::UI::CanvasGroup* group = canvasGroup.Get();
    if (!group) co_return;
    auto& time = Engine::Application::Current().Time();
    while (canvasGroup && canvasGroup->Alpha() < 1.0f) {
        const float step = appearTime > 0.0f ? time.unscaledDeltaTime / appearTime : 1.0f;
        canvasGroup->SetAlpha(canvasGroup->Alpha() + step);
        co_await Engine::NextFrame();
    }
    if (!canvasGroup) co_return;
    canvasGroup->blocksRaycasts = true;
    canvasGroup->interactable = true;
    appearDisappearCoroutine = {};
}

Engine::Routine PanelManager::DisappearRoutine() {
    if (!canvasGroup) co_return;
    auto& time = Engine::Application::Current().Time();
    while (canvasGroup && canvasGroup->Alpha() > 0.0f) {
        const float step = disappearTime > 0.0f ? time.unscaledDeltaTime / disappearTime : 1.0f;
        canvasGroup->SetAlpha(canvasGroup->Alpha() - step);
        co_await Engine::NextFrame();
    }
    if (!canvasGroup) co_return;
    canvasGroup->blocksRaycasts = false;
    canvasGroup->interactable = false;
    appearDisappearCoroutine = {};
    GetGameObject().SetActive(false);
}

void LoadingPanel::Appear(Events::EventArgs* args) {
    const auto* finish = dynamic_cast<Events::BoolArgs*>(args);
    if (LooneyToonsScript* iris = looneyToons.Get())
        iris->CloseTheCircle(appearTime, finish && finish->value);
}

void LoadingPanel::Disappear() {
    if (LooneyToonsScript* iris = looneyToons.Get()) iris->OpenTheCircle(disappearTime);
}

void LoadingPanel::Close() {
    GetGameObject().SetActive(false);
}

void WinPanel::Appear(Events::EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    const bool daily = DailyPlaying();
    if (Engine::UI::Text* text = levelText.Get())
        text->text = daily ? MainManager::Instance()->dailyName : "Level " + std::to_string(StoredLevel());
    if (Engine::UI::Text* text = titleText.Get()) text->text = daily ? "Daily Complete!" : "Level Complete!";
    if (Engine::UI::Text* text = dailyLabel.Get()) text->text = daily ? "Retry" : "Daily";
    if (Engine::UI::Text* icon = dailyIcon.Get())
        icon->text = daily ? Socketfall::Art::Icons::kRedo : Socketfall::Art::Icons::kCalendar;
    if (Engine::UI::Animator* animator = entrance.Get()) animator->SetTrigger("Appear");
    if (IncrementText* coins = coinsText.Get()) {
        const MenuManager* menu = MainManager::Instance()->menuManager;
        coins->SetValue(0.0f, float(menu ? menu->currencycount : 0));
    }
    if (Engine::UI::Text* text = timeText.Get()) {
        if (!result_.rated)
            text->text = "Timer off: no stars";
        else if (result_.newBestTime)
            text->text = "New best time: " + Seconds(result_.secondsUsed) + "!";
        else
            text->text = "Time " + Seconds(result_.secondsUsed) + "     Best " +
                         Seconds(result_.bestTime.value_or(0.0f));
    }
    PopStars();
}

// The earned stars pop in one after another once the card has come in; in
// real time, as the panel fades, and each tween goes with its star's object.
void WinPanel::PopStars() {
    auto& tweens = Engine::System<Engine::TweenSystem>();
    const int earned = result_.rated ? std::clamp(result_.stars, 0, 3) : 0;
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject* fill = starFills[static_cast<size_t>(i)].Get();
        if (!fill) continue;
        tweens.KillTarget(fill->Id());
        fill->GetTransform().SetLocalScale(glm::vec3(0.0f));
        fill->SetActive(i < earned);
        if (i >= earned) continue;
        Engine::TweenScale(tweens, fill->GetTransform(), glm::vec3(1.0f), starPopTime)
            .SetEase(Engine::Ease::OutBack)
            .SetDelay(firstStarDelay + starInterval * float(i))
            .SetUpdate(true);
    }
}

std::string WinPanel::Seconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(std::max(seconds, 0.0f)));
    return text;
}

void WinPanel::HandleNextLevel() {
    Disappear();
    Events::EventRunner::LoadSceneStart(true);
}

void WinPanel::HandleDaily() {
    MainManager* hub = MainManager::Instance();
    if (hub->dailyDate.empty()) hub->dailyDate = Socketfall::CalendarDate::Today().Iso();
    Disappear();
    Events::EventRunner::LoadSceneStart(false);
}

int32_t FailPanel::SecondChancePrice() {
    const EditorGameSettings* settings = MainManager::Instance()->editorGameSettings;
    return settings ? settings->secondChancePrice : EditorGameSettings{}.secondChancePrice;
}

int32_t FailPanel::SecondChanceSeconds() {
    const EditorGameSettings* settings = MainManager::Instance()->editorGameSettings;
    return settings ? settings->secondChanceSeconds : EditorGameSettings{}.secondChanceSeconds;
}

void FailPanel::Initialize() {
    PanelManager::Initialize();
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(Events::EventTypes::CurrencyEarned, Events::Bind<&FailPanel::CheckBuy>(this), false);
    bus->Register(Events::EventTypes::CurrencySpent, Events::Bind<&FailPanel::CheckBuy>(this), false);
    bus->Register(Events::EventTypes::CheckBuy, Events::Bind<&FailPanel::CheckBuy>(this), false);
    bus->Register(Events::EventTypes::LevelLoaded, Events::Bind<&FailPanel::NewAttempt>(this), false);
    ShowOffer(false);
}

void FailPanel::Appear(Events::EventArgs* eventArgs) {
    PanelManager::Appear(eventArgs);
    const bool daily = DailyPlaying();
    if (Engine::UI::Text* text = levelText.Get())
        text->text =
            daily ? MainManager::Instance()->dailyName : "Level " + std::to_string(StoredLevel() + 1);
    if (Engine::GameObject* leave = leaveDailyButton.Get()) leave->SetActive(daily);
    if (Engine::UI::Animator* animator = entrance.Get()) animator->SetTrigger("Appear");
    // Another way of losing (or a loss raised without saying why) gets no
    // second chance: it would not answer what went wrong.
    const auto* fail = dynamic_cast<Events::LevelFailArgs*>(eventArgs);
    ShowOffer(fail && fail->reason == Events::FailReason::TimeUp && !used_);
}

void FailPanel::ShowOffer(bool shown) {
    offered_ = shown && secondChanceButton.IsValid();
    if (Engine::UI::Button* button = secondChanceButton.Get()) button->GetGameObject().SetActive(offered_);
    if (Engine::UI::RectTransform* retry = retryRect.Get())
        retry->anchoredPosition.x = offered_ ? retryBesideX : 0.0f;
    if (!offered_) return;
    if (Engine::UI::Text* label = secondChanceLabel.Get())
        label->text = "+" + std::to_string(SecondChanceSeconds()) + " s";
    if (Engine::UI::Text* price = secondChancePrice.Get()) price->text = std::to_string(SecondChancePrice());
    CheckBuy(nullptr);
}

// The currency store hears every change first, so the balance read here is the new one.
void FailPanel::CheckBuy(Events::EventArgs*) {
    const MainManager* hub = MainManager::Instance();
    const int32_t coins = hub->currencyBalance ? hub->currencyBalance(0) : 0;
    const bool locked = coins < SecondChancePrice();
    if (Engine::UI::Button* button = secondChanceButton.Get()) button->interactable = offered_ && !locked;
    if (Engine::GameObject* lock = secondChanceLock.Get()) lock->SetActive(offered_ && locked);
}

void FailPanel::NewAttempt(Events::EventArgs*) {
    used_ = false;
    ShowOffer(false);
}

// The press is checked against the balance again: the lock may not have seen
// a change made in the same frame.
void FailPanel::HandleSecondChance() {
    if (!offered_ || used_) return;
    if (!Events::EventRunner::SpendCurrency(0, SecondChancePrice(), false)) {
        CheckBuy(nullptr);
        return;
    }
    // The button stays in its place, no longer pressable, while the panel fades out.
    used_ = true;
    offered_ = false;
    CheckBuy(nullptr);
    Disappear();
    Events::EventRunner::LevelContinue(SecondChanceSeconds());
}

void FailPanel::HandleRestartButton() {
    Disappear();
    Events::EventRunner::LoadSceneStart(false);
}

void FailPanel::HandleLeaveDaily() {
    if (!DailyPlaying()) return;
    Disappear();
    Events::EventRunner::LoadSceneStart(true);
}

}  // namespace Corvanta::Managers::Menu
