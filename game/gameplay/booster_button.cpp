#include "game/gameplay/booster_button.h"

#include "engine/core/application.h"
#include "engine/services/haptics.h"
#include "engine/storage/key_value_store.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;
using Events::EventTypes;

namespace Boosters {

void SetLocked(const Engine::Handle<Engine::UI::Button>& button,
               const Engine::Handle<Engine::GameObject>& lock, bool locked) {
    if (Engine::UI::Button* b = button.Get()) b->interactable = !locked;
    if (Engine::GameObject* l = lock.Get()) l->SetActive(locked);
}

void Pulse(Engine::GameObject& button) {
    Engine::Handle<Engine::GameObject> object(&button);
    Engine::TweenScale(Engine::System<Engine::TweenSystem>(), button.GetTransform(), glm::vec3(1.3f), 0.2f)
        .OnComplete([object] {
            if (Engine::GameObject* o = object.Get())
                Engine::TweenScale(Engine::System<Engine::TweenSystem>(), o->GetTransform(), glm::vec3(1.0f),
                                   0.25f);
        });
}

void Refuse(Engine::GameObject& button) {
    Engine::PunchPosition(Engine::System<Engine::TweenSystem>(), button.GetTransform(),
                          glm::vec3(24.0f, 0.0f, 0.0f), 0.4f, 10, 1.0f)
        .SetUpdate(true);
    Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Failure);
}

int32_t Coins() {
    const auto* hub = MainManager::Instance();
    return hub && hub->currencyBalance ? hub->currencyBalance(0) : 0;
}

int64_t ShownLevel() {
    // Widened: the stored level may be the largest int.
    return static_cast<int64_t>(Corvanta::Managers::LevelProgress::Stored()) + 1;
}

}  // namespace Boosters

void BoosterController::OnSceneLoadComplete() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::CheckBuy, Events::Bind<&BoosterController::CheckBuy>(this), true);
    bus->Register(EventTypes::CurrencySpent, Events::Bind<&BoosterController::CheckBuy>(this), true);
    bus->Register(EventTypes::CurrencyEarned, Events::Bind<&BoosterController::CheckBuy>(this), true);
    if (const auto done = DoneEvent())
        bus->Register(*done, Events::Bind<&BoosterController::Finish>(this), true);
    running = false;
    const bool unlocked = Unlocked();
    if (Engine::GameObject* tag = PriceTag.Get()) tag->SetActive(unlocked);
    if (Engine::GameObject* tag = LevelTag.Get()) tag->SetActive(!unlocked);
    Boosters::SetLocked(BuyButton, Lock, true);
    ShowHint();
    CheckBuy(nullptr);
}

bool BoosterController::Unlocked() const {
    return Boosters::ShownLevel() >= def.unlockLevel;
}

// The hint greets the booster on the level it arrives on, then fades.
void BoosterController::ShowHint() {
    Engine::GameObject* hint = Hint.Get();
    if (!hint) return;
    const bool show = !def.hint.empty() && Boosters::ShownLevel() == def.unlockLevel;
    // A retry soon after the level began starts the greeting over.
    Engine::System<Engine::TweenSystem>().KillTarget(hint->Id());
    hint->SetActive(show);
    auto* group = hint->GetComponent<Engine::UI::CanvasGroup>();
    if (!show || !group) return;
    group->SetAlpha(1.0f);
    Engine::Handle<Engine::UI::CanvasGroup> h(group);
    Engine::TweenFloat(
        Engine::System<Engine::TweenSystem>(), hint->Id(), [h] { return h ? h->Alpha() : 0.0f; },
        [h](float a) {
            if (h) h->SetAlpha(a);
        },
        0.0f, 0.6f)
        .SetDelay(kHintTime);
}

void BoosterController::CheckBuy(Events::EventArgs*) {
    const float delay = CheckDelay();
    if (delay <= 0.0f) {
        TestAvailability();
        return;
    }
    Engine::Handle<BoosterController> self(this);
    Corvanta::Utility::Delayer::Delay(delay, [self] {
        if (BoosterController* button = self.Get()) button->TestAvailability();
    });
}

void BoosterController::TestAvailability() {
    if (Unlocked() && Boosters::Coins() >= def.price) {
        if (!running) Boosters::SetLocked(BuyButton, Lock, false);
    } else {
        Boosters::SetLocked(BuyButton, Lock, true);
    }
}

// The booster starts only once its price is paid, and only with something to
// act on: a press in the moment before the availability test has seen a
// lower balance, or one with nothing to do, costs nothing.
void BoosterController::Press() {
    if (running) return;
    if (!Unlocked() || Boosters::Coins() < def.price || !HasTarget()) {
        Boosters::Refuse(GetGameObject());
        return;
    }
    running = true;
    Boosters::SetLocked(BuyButton, Lock, true);
    Boosters::Pulse(GetGameObject());
    if (!Events::EventRunner::SpendCurrency(0, def.price, false)) {
        running = false;
        Boosters::Refuse(GetGameObject());
        CheckBuy(nullptr);
        return;
    }
    Begin();
}

void BoosterController::Finish(Events::EventArgs*) {
    running = false;
    CheckBuy(nullptr);
}

void BoosterController::PlaySound() const {
    if (auto* audio = MainManager::Instance()->audioManager) audio->PlayAudio(def.sound);
}
