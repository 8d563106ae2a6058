#include "game/gameplay/time_freeze.h"

#include "engine/core/application.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/booster_button.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;
using Events::EventTypes;

void TimeFreezeController::Begin() {
    PlaySound();
    Events::EventRunner::TimeFreeze();
}

std::optional<EventTypes> TimeFreezeController::DoneEvent() const {
    return EventTypes::TimeUnfreeze;
}

void FreezeVolumeController::Start() {
    if (!globalVolume) globalVolume = GetGameObject().GetComponent<Engine::PostProcessVolume>();
}

void FreezeVolumeController::OnSceneLoadComplete() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::TimeFreeze, Events::Bind<&FreezeVolumeController::Freeze>(this), true);
    bus->Register(EventTypes::TimeUnfreeze, Events::Bind<&FreezeVolumeController::Unfreeze>(this), true);
}

void FreezeVolumeController::Freeze(Events::EventArgs*) {
    Engine::Handle<FreezeVolumeController> self(this);
    Glide(kPeak, kLeg).SetId(kTweenId).OnComplete([self] {
        if (self) self->Breathe();
    });
}

void FreezeVolumeController::Breathe() {
    Engine::Handle<FreezeVolumeController> self(this);
    Glide(kLow, kLeg).SetId(kTweenId).OnComplete([self] {
        if (self) self->Freeze(nullptr);
    });
}

void FreezeVolumeController::Unfreeze(Events::EventArgs*) {
    Engine::System<Engine::TweenSystem>().Kill(std::string_view(kTweenId), false);
    Glide(0.0f, kFadeOut);
}

Engine::TweenHandle FreezeVolumeController::Glide(float target, float seconds) {
    Engine::Handle<FreezeVolumeController> self(this);
    return Engine::TweenFloat(
        Engine::System<Engine::TweenSystem>(), GetGameObject().Id(),
        [self] { return self ? self->freezeAmount : 0.0f; },
        [self](float v) {
            if (!self) return;
            self->freezeAmount = v;
            self->ChangeVignetteValue(v);
        },
        target, seconds);
}

void FreezeVolumeController::ChangeVignetteValue(float newValue) {
    Engine::PostProcessVolume* volume = globalVolume.Get();
    if (volume && volume->hasVignette) volume->vignetteIntensity = newValue;
}

void FreezeEffectController::OnSceneLoadComplete() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::TimeFreeze, Events::Bind<&FreezeEffectController::TimeFreeze>(this), true);
    bus->Register(EventTypes::TimeUnfreeze, Events::Bind<&FreezeEffectController::TimeUnFreeze>(this), true);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&FreezeEffectController::TimeUnFreeze>(this), true);
    bus->Register(EventTypes::LevelFail, Events::Bind<&FreezeEffectController::TimeUnFreeze>(this), true);
}

void FreezeEffectController::TimeFreeze(Events::EventArgs*) {
    if (Engine::UI::Animator* anim = freezeanim.Get()) anim->SetBool("OpenFreeze", true);
}

void FreezeEffectController::TimeUnFreeze(Events::EventArgs*) {
    Engine::Application::Current().Log().Info("UNFREEZE");
    if (Engine::UI::Animator* anim = freezeanim.Get()) anim->SetBool("OpenFreeze", false);
}
