#include "game/audio/audio_manager.h"

#include "game/core/main_manager.h"
#include "game/economy/settings_manager.h"

namespace Corvanta::Managers::Audio {

void AudioManager::Initialize() {
    auto* settings = MainManager::Instance()->settingsManager;
    parameters_["SoundVolume"] = settings && !settings->SoundFx() ? -80.0f : 0.0f;
    parameters_["MusicVolume"] = settings && !settings->Music() ? -80.0f : 0.0f;
}

void AudioManager::FadeGroupVolume(const std::string& parameter, float decibels, float) {
    parameters_[parameter] = decibels;
}

float AudioManager::Parameter(const std::string& parameter) const {
    auto it = parameters_.find(parameter);
    return it == parameters_.end() ? 0.0f : it->second;
}

void AudioManager::PlaySound(AudioID) {}

void AudioManager::PlayAudio(AudioID audioEnum) {
    ++plays_[audioEnum];
    PlaySound(audioEnum);
}

int AudioManager::PlayCount(AudioID id) const {
    auto it = plays_.find(id);
    return it == plays_.end() ? 0 : it->second;
}

}  // namespace Corvanta::Managers::Audio
