#pragma once
// Sound effects and music through a mixer with named float parameters.

#include <map>
#include <string>

#include "engine/core/component.h"

namespace Corvanta::Managers::Audio {

/// The sound effects the game plays.
enum class AudioID : int32_t { Collect = 0, Put = 1, Throw = 2 };

/// A scene component of the manager scene, owned by it.
class AudioManager : public Engine::Component {
public:
    /// Applies the player's sound and music switches to the mixer groups.
    void Initialize(bool soundOn, bool musicOn);
    /// Moves a mixer parameter ("SoundVolume", "MusicVolume" in dB) to `decibels` over `seconds` of real
    /// time.
    void FadeGroupVolume(const std::string& parameter, float decibels, float seconds);
    /// The parameter's current target value; 0 when never set.
    float Parameter(const std::string& parameter) const;
    /// Plays a sound effect once.
    void PlaySound(AudioID id);
    /// Plays the sound table's entry for `audioEnum`.
    void PlayAudio(AudioID audioEnum);
    /// How many times `id` was played through PlayAudio this run.
    int PlayCount(AudioID id) const;

private:
    std::map<std::string, float> parameters_;
    std::map<AudioID, int> plays_;
};

}  // namespace Corvanta::Managers::Audio
