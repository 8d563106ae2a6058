#include "game/gameplay/time_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_manager.h"
#include "game/core/delayer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/economy/settings_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/settings_panel.h"

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;
using Events::EventTypes;

void TimeController::Awake() {
    Set(nullptr);
}

void TimeController::OnSceneLoadComplete() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::TimeFreeze, Events::Bind<&TimeController::TimeFreeze>(this), true);
    // The level's end is noted before TimeDelayStop runs, so that very call does not resume.
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&TimeController::LevelEnded>(this), true);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&TimeController::TimeDelayStop>(this), true);
    bus->Register(EventTypes::LevelFail, Events::Bind<&TimeController::LevelEnded>(this), true);
    bus->Register(EventTypes::LevelFail, Events::Bind<&TimeController::TimeDelayStop>(this), true);
    // Leaving the level (Next, Retry, Restart) ends its freeze while the freeze's
    // listeners are still registered, so the frost and the vignette go with it.
    bus->Register(EventTypes::LoadSceneStart, Events::Bind<&TimeController::LevelLeft>(this), true);
    bus->Register(EventTypes::LevelRestart, Events::Bind<&TimeController::Set>(this), true);
    bus->Register(EventTypes::LoadSceneFinish, Events::Bind<&TimeController::Set>(this), true);
    bus->Register(EventTypes::LevelContinue, Events::Bind<&TimeController::Continue>(this), true);
}

// Relaxed mode: with the stored "TimerOn" off the countdown is hidden and stands still.
bool TimeController::TimerOn() const {
    const MainManager* hub = MainManager::Instance();
    return !hub || !hub->settingsManager || hub->settingsManager->TimerOn();
}

// The whole countdown goes with the timer: the pill, its clock icon and digits,
// and a freeze's bar and sparks, all drawn under the group on this object.
void TimeController::ShowTimer(bool shown) {
    shown_ = shown;
    if (Engine::UI::CanvasGroup* group = timerGroup.Get()) group->SetAlpha(shown ? 1.0f : 0.0f);
}

void TimeController::Update() {
    const float dt = Engine::Application::Current().Time().deltaTime;
    const bool timerOn = TimerOn();
    if (timerOn != shown_) ShowTimer(timerOn);
    const Engine::Input* input = Engine::FindSystem<Engine::Input>();
    // Once the level has ended nothing starts or runs the clock again: a press
    // after a win, or time running out behind the win panel, must not fail it.
    if (input && input->GetMouseButtonDown(0)) {
        // A first press that bought a freeze (a quick tap clicks before this
        // runs) leaves the clock to start when the freeze ends.
        if (!clicked && !ended_ && !freezemomment) LevelStart(nullptr);
        clicked = true;
    }
    if (freezemomment)
        if (Engine::UI::Slider* slider = freezeSlider.Get()) slider->SetValue(slider->Value() - dt);
    RefreshWarning();
    // Relaxed mode: the clock stands still and never runs out.
    if (!started || ended_ || !timerOn) return;
    if (currentTime > kFailThreshold) {
        currentTime -= dt;
        UpdateCountdownText();
        RefreshWarning();
        TickOnNewSecond();
    } else {
        Stop();
        Events::EventRunner::LevelFail(Events::FailReason::TimeUp);
        currentTime = 0.0f;
        started = false;
        SetText("00:00");
    }
}

void TimeController::Set(Events::EventArgs*) {
    if (freezemomment) TimeDelayStop(nullptr);
    started = false;
    clicked = false;
    ended_ = false;
    currentTime = kAttemptLength;
    tickedSecond_ = INT32_MAX;
    ShowWarning(false);
    UpdateCountdownText();
}

void TimeController::LevelStart(Events::EventArgs*) {
    started = true;
    currentTime = kAttemptLength;
    UpdateCountdownText();
}

void TimeController::LevelStarted() {
    currentTime = kAttemptLength;
    started = true;
}

// A finished level stops the clock, so a won level keeps showing the time it was won with.
void TimeController::LevelEnded(Events::EventArgs*) {
    ended_ = true;
    started = false;
}

// Nothing runs the clock while the iris closes over the level being left.
void TimeController::LevelLeft(Events::EventArgs*) {
    LevelEnded(nullptr);
    if (freezemomment) TimeDelayStop(nullptr);
}

void TimeController::CancelFreezeEnd() {
    if (freezeEnd_ >= 0) Corvanta::Utility::Delayer::CancelDelay(freezeEnd_);
    freezeEnd_ = -1;
}

void TimeController::TimeFreeze(Events::EventArgs*) {
    if (Engine::UI::Slider* slider = freezeSlider.Get()) {
        slider->GetGameObject().SetActive(true);
        slider->SetValue(kFreezeLength);
    }
    freezemomment = true;
    ShowWarning(false);
    if (Engine::UI::UIParticleEffect* fx = FreezeFX.Get()) fx->Play();
    started = false;
    // The end belongs to this freeze: a freeze ended early (level end, restart)
    // cancels it, so it can never cut a later freeze short.
    CancelFreezeEnd();
    Engine::Handle<TimeController> self(this);
    freezeEnd_ = Corvanta::Utility::Delayer::Delay(kFreezeLength, [self] {
        TimeController* countdown = self.Get();
        if (!countdown) return;
        countdown->freezeEnd_ = -1;
        countdown->TimeDelayStop(nullptr);
    });
    Pulse();
}

// A freeze that ends before the attempt's first press does not start the clock:
// the countdown of an attempt always starts at the player's first touch.
void TimeController::TimeDelayStop(Events::EventArgs*) {
    CancelFreezeEnd();
    if (Engine::UI::UIParticleEffect* fx = FreezeFX.Get()) fx->Stop();
    freezemomment = false;
    if (Engine::UI::Slider* slider = freezeSlider.Get()) slider->GetGameObject().SetActive(false);
    Events::EventRunner::TimeUnFreeze();
    if (!ended_ && clicked) started = true;
    Pulse();
}

// The attempt goes on from where the player stood: already touched, so the clock runs at once.
void TimeController::Continue(Events::EventArgs* args) {
    const auto* seconds = dynamic_cast<Events::IntArgs*>(args);
    if (!seconds || !ended_ || currentTime > kFailThreshold) return;
    GetGameObject().SetActive(true);
    ended_ = false;
    clicked = true;
    started = true;
    currentTime = static_cast<float>(seconds->value);
    UpdateCountdownText();
}

void TimeController::Stop() {
    GetGameObject().SetActive(false);
    currentTime = 0.0f;
    started = false;
    SetText("00:00");
}

// A frame longer than the time left takes the count below zero; it shows 00:00.
std::string TimeController::Format(float seconds) {
    seconds = std::max(seconds, 0.0f);
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
    return text;
}

void TimeController::UpdateCountdownText() {
    SetText(Format(currentTime));
}

void TimeController::SetText(const std::string& text) {
    if (Engine::UI::Text* label = countdownText.Get()) label->text = text;
}

// Red under ten seconds of a running attempt. A freeze calms the clock: the
// time is not running out while it lasts. A finished level keeps its colour.
void TimeController::RefreshWarning() {
    if (!ended_) ShowWarning(clicked && !freezemomment && currentTime < kWarningTime);
}

void TimeController::ShowWarning(bool shown) {
    if (shown == warning_) return;
    warning_ = shown;
    if (Engine::UI::Text* label = countdownText.Get()) label->color = shown ? warningColor : digitsColor;
    if (Engine::UI::Text* icon = clockIcon.Get()) icon->color = shown ? warningColor : iconColor;
}

bool TimeController::Paused() {
    const MainManager* hub = MainManager::Instance();
    const Corvanta::Managers::Menu::MenuManager* menu = hub ? hub->menuManager : nullptr;
    const Corvanta::Managers::Menu::SettingsPanel* settings = menu ? menu->settingsPanel.Get() : nullptr;
    return settings && settings->IsOpen();
}

// One tick for each new whole second on the clock below ten: a frame that
// skips seconds plays one, and the frame that runs the time out plays none,
// so the fail sound is not crowded. Opening the settings glides the time to a
// stop; nothing ticks once the panel is open.
void TimeController::TickOnNewSecond() {
    if (currentTime >= kWarningTime || currentTime <= kFailThreshold) return;
    const auto second = static_cast<int32_t>(std::floor(currentTime));
    if (second >= tickedSecond_) return;
    tickedSecond_ = second;
    if (Paused()) return;
    if (auto* audio = MainManager::Instance() ? MainManager::Instance()->audioManager : nullptr)
        audio->PlayAudio(Corvanta::Managers::Audio::AudioID::Tick);
    Beat();
}

// A small quick swell with each tick, smaller than the freeze's pulse.
void TimeController::Beat() {
    Engine::Handle<Engine::GameObject> object(&GetGameObject());
    Engine::TweenScale(Engine::System<Engine::TweenSystem>(), GetTransform(), glm::vec3(kBeatScale), 0.08f)
        .OnComplete([object] {
            if (Engine::GameObject* o = object.Get())
                Engine::TweenScale(Engine::System<Engine::TweenSystem>(), o->GetTransform(), glm::vec3(1.0f),
                                   0.3f);
        });
}

void TimeController::Pulse() {
    Engine::Transform& transform = GetTransform();
    Engine::Handle<Engine::GameObject> object(&GetGameObject());
    Engine::TweenScale(Engine::System<Engine::TweenSystem>(), transform, glm::vec3(1.3f), 0.2f)
        .OnComplete([object] {
            if (Engine::GameObject* o = object.Get())
                Engine::TweenScale(Engine::System<Engine::TweenSystem>(), o->GetTransform(), glm::vec3(1.0f),
                                   0.25f);
        });
}
