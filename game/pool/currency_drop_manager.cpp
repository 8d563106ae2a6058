#include "game/pool/currency_drop_manager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/application.h"
#include "engine/scene/camera_component.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_manager.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/economy/currency_manager.h"
#include "game/pool/pooling_manager.h"
#include "game/ui/game_panel.h"
#include "game/ui/menu_manager.h"

namespace Corvanta::Managers {

namespace {

// The HUD counter of `currencyId`; throws when the HUD has none.
Menu::CurrencyUI& Counter(int32_t currencyId) {
    Menu::MenuManager* menu = MainManager::Instance()->menuManager;
    Menu::GamePanel* hud = menu ? menu->GetGamePanel() : nullptr;
    if (!hud || currencyId < 0 || static_cast<size_t>(currencyId) >= hud->currencyPanels.size() ||
        !hud->currencyPanels[static_cast<size_t>(currencyId)])
        throw std::out_of_range("the HUD has no currency counter " + std::to_string(currencyId));
    return *hud->currencyPanels[static_cast<size_t>(currencyId)];
}

glm::vec2 ScreenPointOf(glm::vec3 world) {
    if (Engine::CameraComponent* camera = Engine::CameraComponent::Main()) {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    return {0.0f, 0.0f};
}

// Pins a UI element's pivot to a screen point of its parent's rectangle.
void PlaceAtScreenPoint(Engine::GameObject& element, glm::vec2 screen) {
    auto* rect = element.GetComponent<Engine::UI::RectTransform>();
    Engine::GameObject* parent = element.Parent();
    if (!rect || !parent) return;
    const Engine::UI::Placement where = Engine::UI::PlacementOf(*parent);
    rect->SetAnchor({0.0f, 0.0f});
    const glm::vec2 scale = glm::max(where.scale, glm::vec2(1e-6f));
    rect->anchoredPosition = (screen - where.rect.lowerLeft) / scale;
}

}  // namespace

void CurrencyDropManager::HookLevelEnd() {
    // Level end and restart pull every pooled object back: credit what flies first.
    if (hooked_) return;
    auto* bus = MainManager::Instance()->eventManager.get();
    if (!bus) return;
    hooked_ = true;
    bus->Register(Events::EventTypes::LevelFinish, Events::Bind<&CurrencyDropManager::CreditInFlight>(this),
                  false);
    bus->Register(Events::EventTypes::LevelRestart, Events::Bind<&CurrencyDropManager::CreditInFlight>(this),
                  false);
}

void CurrencyDropManager::FlyCurrency(glm::vec3 flyPosition, int32_t increasingAmount,
                                      int32_t currencyElementId) {
    // A coin with no counter to fly to is never owed.
    Counter(currencyElementId);
    FlyOwed(Owe(increasingAmount, currencyElementId), flyPosition);
}

uint64_t CurrencyDropManager::Owe(int32_t increasingAmount, int32_t currencyElementId) {
    HookLevelEnd();
    wallet_ = MainManager::Instance()->currencyManager;
    const uint64_t id = nextId_++;
    flights_.push_back({{}, {}, increasingAmount, currencyElementId, id});
    return id;
}

void CurrencyDropManager::FlyOwed(uint64_t id, glm::vec3 flyPosition) {
    auto owed = std::find_if(flights_.begin(), flights_.end(), [id](const Flight& f) { return f.id == id; });
    if (owed == flights_.end() || owed->icon.IsValid()) return;
    const int32_t currencyElementId = owed->currencyId;
    Menu::CurrencyUI& counter = Counter(currencyElementId);
    // The reward is collected with a chime as its coin sets off; it clinks as it lands.
    if (auto* audio = MainManager::Instance()->audioManager) audio->PlayAudio(Audio::AudioID::Collect);
    Engine::GameObject& icon = MainManager::Instance()->poolingManager->GetGameObjectById(PoolID::Currency);
    icon.GetTransform().SetLocalScale(glm::vec3(1.0f));
    Engine::Handle<Engine::GameObject> iconHandle(&icon);
    Utility::Delayer::Delay(0.1f, [iconHandle] {
        if (Engine::GameObject* o = iconHandle.Get()) o->GetTransform().SetLocalScale(glm::vec3(1.0f));
    });
    const glm::vec2 start = ScreenPointOf(flyPosition);
    if (auto* look = icon.GetComponent<Engine::UI::Image>())
        if (Engine::UI::Image* coin = counter.currencyImage.Get()) {
            look->color = coin->color;
            look->circle = coin->circle;
        }
    icon.SetParent(&counter.GetGameObject(), true);
    PlaceAtScreenPoint(icon, start);

    // The target is read every frame, so the coin lands wherever the layout
    // puts the counter, even if the screen changes while it flies.
    Engine::Handle<Engine::GameObject> target = counter.flyCurrencyTargetTransform;
    if (!target) target = Engine::Handle<Engine::GameObject>(&counter.GetGameObject());
    auto progress = std::make_shared<float>(0.0f);
    Engine::Handle<CurrencyDropManager> self(this);
    Engine::TweenHandle tween =
        Engine::TweenFloat(
            Engine::System<Engine::TweenSystem>(), icon.Id(), [progress] { return *progress; },
            [progress, iconHandle, target, start](float t) {
                *progress = t;
                Engine::GameObject* o = iconHandle.Get();
                const Engine::GameObject* aim = target.Get();
                if (!o || !aim) return;
                PlaceAtScreenPoint(*o, glm::mix(start, Engine::UI::RectOf(*aim).Center(), t));
            },
            1.0f, kFlyTime)
            .OnComplete([self, id] {
                if (self) self->Arrive(id);
            });
    // Found again: switching the pooled icon on runs its hooks, which may start other rewards.
    owed = std::find_if(flights_.begin(), flights_.end(), [id](const Flight& f) { return f.id == id; });
    if (owed != flights_.end()) {
        owed->icon = iconHandle;
        owed->tween = tween;
    }
    Events::EventRunner::CheckBuy();
}

void CurrencyDropManager::Arrive(uint64_t id) {
    auto it = std::find_if(flights_.begin(), flights_.end(), [id](const Flight& f) { return f.id == id; });
    if (it == flights_.end()) return;
    const Flight flight = *it;
    flights_.erase(it);
    if (Engine::GameObject* icon = flight.icon.Get()) icon->SetActive(false);
    if (auto* audio = MainManager::Instance()->audioManager) audio->PlayAudio(Audio::AudioID::Coin);
    // The counter counts up to the new balance as the coin lands in it.
    Events::EventRunner::EarnCurrency(flight.currencyId, flight.amount, true);
}

int32_t CurrencyDropManager::AmountInFlight() const {
    int32_t sum = 0;
    for (const Flight& f : flights_) sum += f.amount;
    return sum;
}

void CurrencyDropManager::CreditInFlight(Events::EventArgs*) {
    std::vector<Flight> flying;
    flying.swap(flights_);
    for (const Flight& flight : flying) {
        flight.tween.Kill(false);
        if (Engine::GameObject* icon = flight.icon.Get()) icon->SetActive(false);
        Events::EventRunner::EarnCurrency(flight.currencyId, flight.amount, false);
    }
}

void CurrencyDropManager::OnDestroy() {
    // The bus may already be gone: the balance is changed and stored directly.
    std::vector<Flight> owed;
    owed.swap(flights_);
    if (!wallet_) return;
    for (const Flight& flight : owed) {
        flight.tween.Kill(false);
        // This runs while the application is torn down: a throw would end the process.
        try {
            wallet_->At(flight.currencyId).Earn(flight.amount);
        } catch (const std::exception& e) {
            if (Engine::Application* app = Engine::Application::CurrentOrNull()) {
                try {
                    app->Log().Warning("a reward of " + std::to_string(flight.amount) +
                                       " still on its way at the close was not saved: " + e.what());
                } catch (...) {
                }
            }
        }
    }
}

void CurrencyDropManager::CurrencyText(glm::vec3 position, int32_t increasingAmount,
                                       int32_t currencyElementId, float targetScale) {
    Engine::GameObject& label =
        MainManager::Instance()->poolingManager->GetGameObjectById(PoolID::CurrencyText);
    auto* text = label.GetComponent<CurrencyDropText>();
    label.GetTransform().SetLocalScale(glm::vec3(0.0f));
    const glm::vec2 start = ScreenPointOf(position);
    if (text && text->TargetText) text->TargetText->text = "+" + std::to_string(increasingAmount);
    Menu::CurrencyUI& counter = Counter(currencyElementId);
    label.SetParent(&counter.GetGameObject(), true);
    PlaceAtScreenPoint(label, start);
    Engine::Handle<Engine::GameObject> handle(&label);
    Engine::TweenScale(Engine::System<Engine::TweenSystem>(), label.GetTransform(), glm::vec3(targetScale),
                       0.5f)
        .SetEase(Engine::Ease::OutBack, 5.0f)
        .OnComplete([handle, currencyElementId, increasingAmount] {
            Events::EventRunner::EarnCurrency(currencyElementId, increasingAmount, false);
            Utility::Delayer::Delay(0.1f, [handle] {
                Engine::GameObject* o = handle.Get();
                if (!o || !o->ActiveSelf()) return;
                Engine::TweenScale(Engine::System<Engine::TweenSystem>(), o->GetTransform(), glm::vec3(0.0f),
                                   0.3f)
                    .SetEase(Engine::Ease::InSine)
                    .OnComplete([handle] {
                        if (Engine::GameObject* done = handle.Get()) done->SetActive(false);
                    });
            });
        });
}

void CurrencyDropManager::CurrencyDropElement(Managers::CurrencyDropElement look, glm::vec3 startPosition,
                                              float targetScale, int32_t increasingAmount,
                                              int32_t currencyElementId, bool flyCurrency,
                                              float currencyEndDelay, float jumpPower, float jumpTime) {
    Engine::GameObject& element = MainManager::Instance()->poolingManager->GetGameObjectById(
        PoolID::CurrencyDropElement, startPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f));
    auto* controller = element.GetComponent<CurrencyDropElementController>();
    if (!controller) throw std::logic_error("the pooled drop element has no CurrencyDropElementController");
    controller->GetCurrencyDropElement(look, startPosition, targetScale, increasingAmount, currencyEndDelay,
                                       flyCurrency, currencyElementId, jumpPower, jumpTime);
}

void CurrencyDropElementController::SetCurrencyDropElement(CurrencyDropElement look) {
    for (size_t i = 0; i < dropElements.size(); ++i)
        if (Engine::GameObject* child = dropElements[i].Get())
            child->SetActive(static_cast<int32_t>(i) == static_cast<int32_t>(look));
}

void CurrencyDropElementController::GetCurrencyDropElement(CurrencyDropElement look, glm::vec3 startPosition,
                                                           float, int32_t increasingAmount,
                                                           float currencyEndDelay, bool flyCurrency,
                                                           int32_t currencyElementId, float jumpPower,
                                                           float jumpTime) {
    currencyEndDelay_ = currencyEndDelay;
    flyCurrency_ = flyCurrency;
    increasingAmount_ = increasingAmount;
    currencyElementId_ = currencyElementId;
    if (scaleTween.IsActive()) scaleTween.Complete();
    if (jumpTween.IsActive()) jumpTween.Complete();
    if (timerId_ >= 0) Utility::Delayer::CancelDelay(timerId_);
    timerId_ = -1;
    SetCurrencyDropElement(look);
    Engine::Transform& t = GetTransform();
    t.SetLocalScale(glm::vec3(0.0f));
    t.SetPosition(startPosition);
    Engine::Random& rng = Engine::Application::Current().Rng();
    t.SetRotation(glm::angleAxis(glm::radians(rng.Value() * 170.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    scaleTween = Engine::TweenScale(Engine::System<Engine::TweenSystem>(), t, glm::vec3(1.0f), 0.1f)
                     .SetEase(Engine::Ease::OutSine);
    const glm::vec3 landing{startPosition.x + rng.Range(-1.5f, 1.5f), 0.0f,
                            startPosition.z + rng.Range(-1.5f, 1.5f)};
    Engine::Handle<CurrencyDropElementController> self(this);
    jumpTween =
        Engine::JumpPosition(Engine::System<Engine::TweenSystem>(), t, landing, jumpPower, 1, jumpTime)
            .OnComplete([self] {
                if (!self) return;
                self->timerId_ = Utility::Delayer::Delay(self->currencyEndDelay_, [self] {
                    if (!self) return;
                    self->timerId_ = -1;
                    const glm::vec3 at = self->GetTransform().Position();
                    CurrencyDropManager* drops = MainManager::Instance()->currencyDropManager;
                    if (drops) {
                        if (self->flyCurrency_)
                            drops->FlyCurrency(at, self->increasingAmount_, self->currencyElementId_);
                        else
                            drops->CurrencyText(at, self->increasingAmount_, self->currencyElementId_, 0.75f);
                    }
                    self->GetGameObject().SetActive(false);
                });
            });
}

void CurrencyDropElementController::OnDisable() {
    if (timerId_ >= 0) Utility::Delayer::CancelDelay(timerId_);
    timerId_ = -1;
}

}  // namespace Corvanta::Managers
