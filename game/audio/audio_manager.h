#pragma once
// Sound effects and music through the mixer: the sound table, one source per
// entry, the pitch ramp of quick replays, and the fades of the mixer's
// "SoundVolume", "MusicVolume" and "MusicLowpass" parameters.

#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/tween_handle.h"
#include "game/audio/sound_list.h"
#include "game/core/event_args.h"
#include "game/util/name_table.h"

namespace Engine::Audio {
class Mixer;
}

namespace Corvanta::Managers::Audio {

/// The sounds of the game, one per row of data/config/sounds.json's
/// "audioData" in its order; the values index the sound table.
enum class AudioID : int32_t {
#define SOCKETFALL_SOUND_ID(id, file, peakDb, music) id,
    SOCKETFALL_SOUNDS(SOCKETFALL_SOUND_ID)
#undef SOCKETFALL_SOUND_ID
};
namespace Detail {
inline constexpr std::string_view kAudioIDSpellings[] = {
#define SOCKETFALL_SOUND_NAME(id, file, peakDb, music) #id,
    SOCKETFALL_SOUNDS(SOCKETFALL_SOUND_NAME)
#undef SOCKETFALL_SOUND_NAME
};
}  // namespace Detail
/// The last AudioID member.
inline constexpr AudioID kLastAudioID = static_cast<AudioID>(std::size(Detail::kAudioIDSpellings) - 1);
/// The sounds' names as the sound table's "audioName" labels them, in AudioID order.
inline constexpr auto kAudioIDNames =
    Corvanta::Utility::MakeNameTable<AudioID, kLastAudioID>(Detail::kAudioIDSpellings, "?");
/// How many AudioID values there are; the sound table needs one entry for each.
inline constexpr int kAudioIDCount = static_cast<int>(kAudioIDNames.size());
/// The name of each AudioID value, as the sound table's "audioName" labels them.
constexpr std::string_view AudioIDName(AudioID id) {
    return kAudioIDNames.Name(id);
}
/// The sound of that name, or nothing.
constexpr std::optional<AudioID> AudioIDFromName(std::string_view name) {
    return kAudioIDNames.FromName(name);
}

/// One entry of the sound table.
class AudioData {
public:
    /// Seconds of game time within which a replay continues the pitch ramp.
    static constexpr float MIN_TIME = 0.5f;

    /// The source Initialize made for this entry.
    Engine::Handle<Engine::Audio::AudioSource> source;
    std::string audioName;
    std::shared_ptr<const Engine::Audio::AudioClip> clip;
    /// Volume of the source, and volume scale of each one-shot.
    float volume = 1.0f;
    float minPitch = 1.0f;
    float maxPitch = 1.0f;
    /// Ramp step per quick replay, as a fraction of minPitch..maxPitch.
    float pitchIncrementValue = 0.0f;
    bool picthIncreaseMode = false;
    bool isMusic = false;
    /// Ramp position, 0 at rest.
    float currentPitch = 0.0f;
    /// Game time of the last play (or of Initialize).
    float lastTime = 0.0f;

    const std::string& AudioName() const { return audioName; }
    const std::shared_ptr<const Engine::Audio::AudioClip>& Clip() const { return clip; }
    bool IsMusic() const { return isMusic; }

    /// Takes `audioSource` for this entry: pitch minPitch, volume `volume`, ramp at rest.
    void Initialize(Engine::Audio::AudioSource& audioSource);
    /// Plays the clip once, after moving the pitch ramp when the entry ramps.
    void PlaySound();
    /// Ramp back to rest: pitch minPitch.
    void Reset();
};

/// The sound table asset.
struct ScriptableAudio {
    /// Indexed by AudioID value.
    std::vector<Corvanta::Managers::Audio::AudioData> audioData;
    std::vector<Corvanta::Managers::Audio::AudioData>& AudioData() { return audioData; }

    /// A table with one clip-less entry per AudioID (a configuration made in code): every play is silent.
    static ScriptableAudio Silent();
};

/// A scene component of the manager scene. Main thread only.
class AudioManager : public Engine::Component {
public:
    ScriptableAudio* scriptableAudio = nullptr;
    AudioID testAudioID = AudioID::Put;
    /// The mixer groups effects and music play into, by name.
    std::string soundMixerGroup = "sound";
    std::string musicMixerGroup = "music";
    std::map<AudioID, AudioData*> soundDict;
    bool isInitlialize = false;
    Engine::TweenHandle soundTween;
    Engine::TweenHandle musicTween;
    Engine::TweenHandle musicLowpassTween;
    /// A level is in play: set by LevelStart, cleared by LevelLoaded.
    bool isStarted = false;

    /// Sources for every entry (once), the group volumes from the player's sound and music
    /// switches (read by the settings store just before), the music muffled, the bus handlers.
    /// Throws std::logic_error when the table lacks an entry for some AudioID.
    void Initialize(bool soundOn, bool musicOn);
    /// Gives the music entries their clip when it arrives after the start (the web page fetches
    /// the music after its first frame): their looping sources start it at once.
    void AttachMusic(const std::shared_ptr<const Engine::Audio::AudioClip>& clip);
    /// Plays the table's entry for `audioEnum`.
    void PlayAudio(AudioID audioEnum);
    /// PlayAudio(testAudioID).
    void PlayTestAudio();

    /// Set a parameter at once (stopping its fade), in dB or Hz.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    void SetMusicLowpass(float cutoffFreq);
    /// Fade a parameter from its current value over `duration` seconds of real time.
    void SetSoundVolume(float volume, float duration);
    void SetMusicVolume(float volume, float duration);
    void SetMusicLowpass(float cutoffFreq, float duration);

    /// SetMusicLowpass(100, 1); the payload is ignored.
    void MusicFreqLow(Events::EventArgs* args);
    /// SetMusicLowpass(5000, 1); the payload is ignored. Also LevelContinue's handler.
    void MusicFreqHigh(Events::EventArgs* args);

    /// Stops all sound where it is (the window is away) or lets it go on; see Mixer::SetPaused.
    void SetOutputPaused(bool paused);
    /// The mixer parameter's value as last set, or `fallback` when the mixer does not expose it.
    float Parameter(const std::string& name, float fallback = 0.0f) const;
    /// How many times `id` was asked to play this run.
    int PlayCount(AudioID id) const;

private:
    void OnLevelStart(Events::EventArgs* args);
    void OnLevelLoaded(Events::EventArgs* args);
    void OnPause(Events::EventArgs* args);
    void OnResume(Events::EventArgs* args);
    Engine::Audio::Mixer* GetMixer() const;
    void SetNow(const char* parameter, float value, Engine::TweenHandle& fade);
    void Fade(const char* parameter, float value, float duration, Engine::TweenHandle& fade);

    std::map<AudioID, int> plays_;
};

}  // namespace Corvanta::Managers::Audio
