/*
 * Plays sound effects and music from a table indexed by sound ID and steers three mixer
 * parameters: sound volume, music volume and a lowpass on the music. Initialize has to run first:
 * it gives the table entries their audio sources, fills the ID map that later calls go through,
 * and subscribes to the level events. An effect then goes from PlayAudio to its entry, which may
 * raise the pitch before playing a one-shot. Level events take another path, fading the lowpass so
 * that music is open in play and muffled outside it. Each parameter has one tween handle, shared
 * by its instant and its fading setter, so a newer request replaces a running fade.
 */
#include "game/audio/audio_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"

namespace Corvanta::Managers::Audio {

namespace {
constexpr float kOnDecibels = 0.0f;
// -80 dB is an amplitude factor of 10^(-80/20) = 0.0001, so switching off is a very low level and
// the sources keep running.
constexpr float kOffDecibels = -80.0f;
constexpr float kMuffledHertz = 100.0f;
constexpr float kOpenHertz = 5000.0f;
constexpr float kFilterFadeSeconds = 1.0f;

float GameTime() {
    return static_cast<float>(Engine::Application::Current().Time().time);
}
}  // namespace

ScriptableAudio ScriptableAudio::Silent() {
    ScriptableAudio table;
    table.audioData.resize(kAudioIDCount);
    for (int i = 0; i < kAudioIDCount; ++i) {
        table.audioData[static_cast<size_t>(i)].audioName = AudioIDName(static_cast<AudioID>(i));
        table.audioData[static_cast<size_t>(i)].isMusic = static_cast<AudioID>(i) == AudioID::Music;
    }
    return table;
}

// Starting lastTime at the current time means that a ramping entry played within MIN_TIME of this
// call already takes its first pitch step.
void AudioData::Initialize(Engine::Audio::AudioSource& audioSource) {
    source = &audioSource;
    lastTime = GameTime();
    audioSource.SetPitch(minPitch);
    currentPitch = 0.0f;
    audioSource.SetVolume(volume);
}

// With minPitch 1, maxPitch 2 and a step of 0.25, plays 0.2 s apart sound at 1.25, 1.5, 1.75 and
// 2, then stay at 2 because of the clamp. A gap of 0.5 s or more drops back to 1.
void AudioData::PlaySound() {
    Engine::Audio::AudioSource* s = source.Get();
    if (picthIncreaseMode) {
        const float now = GameTime();
        if (now - lastTime < MIN_TIME) {
            currentPitch += pitchIncrementValue;
            if (s) s->SetPitch(minPitch + (maxPitch - minPitch) * std::clamp(currentPitch, 0.0f, 1.0f));
        } else {
            Reset();
        }
        // The window runs from the previous play, not from the start of the ramp, so a chain lasts
        // as long as each gap stays short.
        lastTime = now;
    }
    if (s) s->PlayOneShot(clip, volume);
}

void AudioData::Reset() {
    currentPitch = 0.0f;
    if (Engine::Audio::AudioSource* s = source.Get()) s->SetPitch(minPitch);
}

void AudioManager::Initialize(bool soundOn, bool musicOn) {
    if (!isInitlialize) {
        // A null table counts as zero entries and so ends in the same exception as a short one.
        const size_t entries = scriptableAudio ? scriptableAudio->audioData.size() : 0;
        if (entries < static_cast<size_t>(kAudioIDCount))
            throw std::logic_error("AudioManager: the sound table holds " + std::to_string(entries) +
                                   " entries; it needs one for every AudioID (" +
                                   std::to_string(kAudioIDCount) + ", up to \"" +
                                   std::string(AudioIDName(kLastAudioID)) + "\")");
        // Set only after the size check, so a call that threw can be repeated once the table is
        // complete.
        isInitlialize = true;
        for (int value = 0; value < kAudioIDCount; ++value) {
            AudioData& data = scriptableAudio->audioData[static_cast<size_t>(value)];
            // The map points into the table's vector, so audioData must not be resized or replaced
            // after this.
            soundDict[static_cast<AudioID>(value)] = &data;
            auto& source = GetGameObject().AddComponent<Engine::Audio::AudioSource>();
            data.Initialize(source);
            if (data.isMusic) {
                source.SetOutputGroup(musicMixerGroup);
                source.loop = true;
                source.clip = data.clip;
                // The clip may still be null here; AttachMusic sets it later and calls Play again.
                source.Play();
            } else {
                source.SetOutputGroup(soundMixerGroup);
            }
        }
    }
    SetSoundVolume(soundOn ? kOnDecibels : kOffDecibels);
    SetMusicVolume(musicOn ? kOnDecibels : kOffDecibels);
    SetMusicLowpass(kMuffledHertz);

    auto* bus = MainManager::Instance()->eventManager.get();
    using Events::EventTypes;
    bus->Register(EventTypes::LevelStart, Events::Bind<&AudioManager::OnLevelStart>(this), false);
    bus->Register(EventTypes::LevelFail, Events::Bind<&AudioManager::MusicFreqLow>(this), false);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&AudioManager::MusicFreqLow>(this), false);
    bus->Register(EventTypes::OnRestartClick, Events::Bind<&AudioManager::MusicFreqLow>(this), false);
    bus->Register(EventTypes::LevelLoaded, Events::Bind<&AudioManager::OnLevelLoaded>(this), false);
    bus->Register(EventTypes::OnPause, Events::Bind<&AudioManager::OnPause>(this), false);
    bus->Register(EventTypes::OnResume, Events::Bind<&AudioManager::OnResume>(this), false);
    // A lost level that goes on plays on with the open music of play.
    bus->Register(EventTypes::LevelContinue, Events::Bind<&AudioManager::MusicFreqHigh>(this), false);
}

// Entries are found through soundDict, so before Initialize this does nothing.
void AudioManager::AttachMusic(const std::shared_ptr<const Engine::Audio::AudioClip>& clip) {
    for (auto& [id, data] : soundDict) {
        if (!data->isMusic) continue;
        data->clip = clip;
        if (Engine::Audio::AudioSource* source = data->source.Get()) {
            source->clip = clip;
            source->Play();
        }
    }
}

// The count goes up before the lookup, so PlayCount also includes requests that found no entry.
void AudioManager::PlayAudio(AudioID audioEnum) {
    ++plays_[audioEnum];
    auto it = soundDict.find(audioEnum);
    if (it != soundDict.end()) it->second->PlaySound();
}

void AudioManager::PlayTestAudio() {
    PlayAudio(testAudioID);
}

int AudioManager::PlayCount(AudioID id) const {
    auto it = plays_.find(id);
    return it == plays_.end() ? 0 : it->second;
}

Engine::Audio::Mixer* AudioManager::GetMixer() const {
    Engine::Audio::AudioSystem* system = Engine::Audio::AudioSystem::CurrentOrNull();
    return system ? &system->GetMixer() : nullptr;
}

void AudioManager::SetOutputPaused(bool paused) {
    if (Engine::Audio::Mixer* mixer = GetMixer()) mixer->SetPaused(paused);
}

float AudioManager::Parameter(const std::string& name, float fallback) const {
    float value = fallback;
    if (Engine::Audio::Mixer* mixer = GetMixer()) mixer->GetFloat(name, value);
    return value;
}

// The fade is killed first, since a running one would overwrite the new value at its next step.
void AudioManager::SetNow(const char* parameter, float value, Engine::TweenHandle& fade) {
    fade.Kill(false);
    if (Engine::Audio::Mixer* mixer = GetMixer()) mixer->SetFloat(parameter, value);
}

// The start is read from the mixer after the old fade is killed, so a reversal has no jump: a
// lowpass caught at 3000 Hz on its way to 5000 goes down from 3000. Without a mixer the start is
// 0.
void AudioManager::Fade(const char* parameter, float value, float duration, Engine::TweenHandle& fade) {
    fade.Kill(false);
    const float start = Parameter(parameter, 0.0f);
    std::string name = parameter;
    // The fade is the manager's: it ends with the manager's object.
    fade = Engine::TweenFloat(
               Engine::System<Engine::TweenSystem>(), GetGameObject().Id(), [start] { return start; },
               [name](float v) {
                   // The audio system is looked up at every step instead of being captured, so a
                   // fade that outlives it does nothing.
                   if (auto* system = Engine::Audio::AudioSystem::CurrentOrNull())
                       system->GetMixer().SetFloat(name, v);
               },
               value, duration)
               .SetUpdate(true);
}

void AudioManager::SetSoundVolume(float volume) {
    SetNow("SoundVolume", volume, soundTween);
}
void AudioManager::SetMusicVolume(float volume) {
    SetNow("MusicVolume", volume, musicTween);
}
void AudioManager::SetMusicLowpass(float cutoffFreq) {
    SetNow("MusicLowpass", cutoffFreq, musicLowpassTween);
}
void AudioManager::SetSoundVolume(float volume, float duration) {
    Fade("SoundVolume", volume, duration, soundTween);
}
void AudioManager::SetMusicVolume(float volume, float duration) {
    Fade("MusicVolume", volume, duration, musicTween);
}
void AudioManager::SetMusicLowpass(float cutoffFreq, float duration) {
    Fade("MusicLowpass", cutoffFreq, duration, musicLowpassTween);
}

void AudioManager::MusicFreqLow(Events::EventArgs*) {
    SetMusicLowpass(kMuffledHertz, kFilterFadeSeconds);
}
void AudioManager::MusicFreqHigh(Events::EventArgs*) {
    SetMusicLowpass(kOpenHertz, kFilterFadeSeconds);
}

void AudioManager::OnLevelStart(Events::EventArgs*) {
    SetMusicLowpass(kOpenHertz, kFilterFadeSeconds);
    isStarted = true;
}
void AudioManager::OnLevelLoaded(Events::EventArgs*) {
    isStarted = false;
}
void AudioManager::OnPause(Events::EventArgs*) {
    // Before LevelStart the music is already muffled, and the same check in OnResume keeps a
    // resume from opening it too early.
    if (isStarted) SetMusicLowpass(kMuffledHertz, kFilterFadeSeconds);
}
void AudioManager::OnResume(Events::EventArgs*) {
    if (isStarted) SetMusicLowpass(kOpenHertz, kFilterFadeSeconds);
}

}  // namespace Corvanta::Managers::Audio
