#pragma once
// A player of clips attached to an object: a looping clip of its own, or
// one-shots layered on top of each other, into one mixer group.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace Engine::Audio {

/// A scene component. It takes a mixer source from the application's
/// AudioSystem when it wakes and gives it back (its voices fading out) when it
/// is destroyed. Without an AudioSystem every call is accepted and nothing
/// sounds. Main thread only.
///
/// Loudness of a play: clip × `volume` (live: changing it moves running
/// voices too) × the one-shot's volume scale × the group's volume parameter.
/// Pitch is taken when a play starts: a one-shot keeps the pitch it began with.
class AudioSource : public Component {
public:
    /// The clip Play loops or plays; shared so it outlives its voices.
    std::shared_ptr<const AudioClip> clip;
    /// Play repeats `clip` until Stop.
    bool loop = false;

    void Awake() override;
    void OnDestroy() override;

    /// Linear volume, 0..; 1 is the clip as authored.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    /// Playback speed: 2 is an octave up and twice as fast.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    /// The mixer group the next plays go to, by name ("sound", "music"); an unknown name routes to group 0.
    void SetOutputGroup(const std::string& group);
    const std::string& OutputGroup() const { return group_; }

    /// Starts `clip` from its beginning, ending what this source played before.
    void Play();
    /// Ends every voice of this source (a few milliseconds' fade).
    void Stop();
    /// Plays `oneShot` once on top of whatever plays; `volumeScale` multiplies `volume`. Null does nothing.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    /// True while a voice of this source sounded at the mixer's last render.
    bool IsPlaying() const;

private:
    void Attach();

    bool attached_ = false;
    Mixer* mixer_ = nullptr;
    SourceId id_ = -1;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    std::string group_;
};

}  // namespace Engine::Audio
