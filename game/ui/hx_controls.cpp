#include "game/ui/hx_controls.h"

#include "engine/core/game_object.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/main_manager.h"

namespace Corvanta::Extensions {

void HXToggle::ShowState() {
    if (Engine::UI::Image* knob = icon.Get()) knob->color = value ? activeSprite.color : passiveSprite.color;
    if (Engine::UI::Image* back = track.Get()) back->color = value ? trackOnColor : trackOffColor;
}

void HXToggle::Setup(bool isEnabled, std::function<void(bool)> callback) {
    value = isEnabled;
    ShowState();
    transition.Kill(false);
    if (Engine::UI::Image* knob = icon.Get())
        if (auto* rect = knob->GetComponent<Engine::UI::RectTransform>())
            rect->SetAnchoredPosition(value ? enabledPosition : disablePosition);
    onValueChanged = std::move(callback);
}

void HXToggle::OnPointerDown(const Engine::PointerEventData&) {}

void HXToggle::OnPointerUp(const Engine::PointerEventData&) {
    value = !value;
    ShowState();
    MoveKnob(value ? enabledPosition : disablePosition);
    if (Managers::MainManager* hub = Managers::MainManager::Instance(); hub && hub->audioManager)
        hub->audioManager->PlayAudio(Managers::Audio::AudioID::Button);
    // A copy: the callback may replace the stored one.
    const std::function<void(bool)> callback = onValueChanged;
    if (callback) callback(value);
}

void HXToggle::MoveKnob(glm::vec2 position) {
    transition.Kill(false);
    Engine::UI::Image* knob = icon.Get();
    if (!knob) return;
    auto* rect = knob->GetComponent<Engine::UI::RectTransform>();
    if (!rect) return;
    // The tween targets the knob's object, so a destroyed knob drops it.
    Engine::Handle<Engine::UI::RectTransform> target(rect);
    transition = Engine::TweenVector2(
                     Engine::Tweens(), knob->GetGameObject().Id(),
                     [target] { return target ? target->AnchoredPosition() : glm::vec2(0.0f); },
                     [target](glm::vec2 p) {
                         if (target) target->SetAnchoredPosition(p);
                     },
                     position, transitionDuration)
                     .SetEase(ease)
                     .SetUpdate(true);
}

void HXButton::OnClicking() {
    if (Managers::MainManager* hub = Managers::MainManager::Instance(); hub && hub->audioManager)
        hub->audioManager->PlayAudio(Managers::Audio::AudioID::Button);
}

}  // namespace Corvanta::Extensions
