#include "game/gameplay/booster_button.h"

#include "engine/services/haptics.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/core/main_manager.h"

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
    const auto* hub = Corvanta::Managers::MainManager::Instance();
    return hub && hub->currencyBalance ? hub->currencyBalance(0) : 0;
}

}  // namespace Boosters
