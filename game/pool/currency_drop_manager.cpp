#include "game/pool/currency_drop_manager.h"

#include "engine/scene/camera_component.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/pool/pooling_manager.h"

namespace Corvanta::Managers {

void CurrencyDropManager::FlyCurrency(glm::vec3 flyPosition, int32_t increasingAmount,
                                      int32_t currencyElementId) {
    // The reward is collected with a chime as its coin sets off; it clinks as it lands.
    if (auto* audio = MainManager::Instance()->audioManager) audio->PlayAudio(Audio::AudioID::Collect);
    Engine::GameObject& icon = MainManager::Instance()->poolingManager->GetGameObjectById(PoolID::Currency);
    icon.GetTransform().SetLocalScale(glm::vec3(1.0f));
    glm::vec3 start = counterPoint;
    if (Engine::CameraComponent* camera = Engine::CameraComponent::Main()) {
        const glm::vec3 screen = camera->WorldToScreenPoint(flyPosition);
        start = {screen.x, screen.y, 0.0f};
    }
    icon.GetTransform().SetLocalPosition(start);
    // The tween targets the icon, so a destroyed icon drops it and credits nothing.
    Engine::Handle<Engine::GameObject> iconHandle(&icon);
    Engine::TweenLocalPosition(Engine::Tweens(), icon.GetTransform(), counterPoint, kFlyTime)
        .OnComplete([iconHandle, currencyElementId, increasingAmount] {
            if (Engine::GameObject* arrived = iconHandle.Get()) arrived->SetActive(false);
            if (auto* audio = MainManager::Instance()->audioManager) audio->PlayAudio(Audio::AudioID::Coin);
            Events::EventRunner::EarnCurrency(currencyElementId, increasingAmount, false);
        });
    Events::EventRunner::CheckBuy();
}

}  // namespace Corvanta::Managers
