/*
 * Loads the player's switches from the store and passes changes on to the parts of the game they
 * control. A setter updates both the field and the store, then, where there is something to drive,
 * fades a volume or switches the haptics. Loading applies just the vibration flag; the sound and
 * music flags are read without touching the volumes.
 */
#include "game/economy/settings_manager.h"

#include "engine/core/application.h"
#include "engine/services/haptics.h"
#include "engine/storage/key_value_store.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_runner.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers {

namespace {
bool ReadFlag(const char* key) {
    return Store().GetInt(key, 1) == 1;
}

constexpr float kOnDecibels = 0.0f;
// As an amplitude, -80 dB is a factor of 10^(-80/20) = 0.0001, which is practically silent.
constexpr float kOffDecibels = -80.0f;
constexpr float kFadeSeconds = 0.5f;
}  // namespace

void SettingsManager::Initialize() {
    vibOn = ReadFlag("VibrationState");
    soundFx = ReadFlag("SoundFxState");
    music = ReadFlag("MusicState");
    timerOn = ReadFlag("TimerOn");
    // A player who switched vibration off does not feel it again after a restart.
    Engine::System<Engine::Haptics>().SetEnabled(vibOn);
    // The arguments live on this stack frame, so a handler must not keep the pointer after it
    // returns.
    Events::BoolArgs args(vibOn);
    MainManager::Instance()->eventManager->InvokeEvent(Events::EventTypes::VibrationChange, &args);
}

void SettingsManager::SetSoundFx(bool value) {
    Store().SetInt("SoundFxState", value ? 1 : 0);
    soundFx = value;
    // The choice is already stored and cached here, so without an audio manager just the fade is
    // skipped.
    if (auto* audio = MainManager::Instance()->audioManager)
        audio->SetSoundVolume(value ? kOnDecibels : kOffDecibels, kFadeSeconds);
}

void SettingsManager::SetMusic(bool value) {
    Store().SetInt("MusicState", value ? 1 : 0);
    music = value;
    if (auto* audio = MainManager::Instance()->audioManager)
        audio->SetMusicVolume(value ? kOnDecibels : kOffDecibels, kFadeSeconds);
}

void SettingsManager::ChangeVib(bool newVib) {
    vibOn = newVib;
    Store().SetInt("VibrationState", newVib ? 1 : 0);
    Engine::System<Engine::Haptics>().SetEnabled(vibOn);
    // Announced last, so that a handler asking for VibOn gets the new state.
    Events::EventRunner::ChangeVibMode(vibOn);
}

void SettingsManager::SetTimerOn(bool value) {
    Store().SetInt("TimerOn", value ? 1 : 0);
    timerOn = value;
}

}  // namespace Corvanta::Managers
