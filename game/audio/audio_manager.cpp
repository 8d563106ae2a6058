#include "game/audio/audio_manager.h"

namespace Corvanta::Managers::Audio {

void AudioManager::Initialize(bool soundOn, bool musicOn) {
    parameters_["SoundVolume"] = soundOn ? 0.0f : -80.0f;
    parameters_["MusicVolume"] = musicOn ? 0.0f : -80.0f;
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
