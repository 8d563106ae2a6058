#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"

namespace Engine::Audio {

void AudioSource::Awake() {
    Attach();
}

// Sources take their mixer slot when they wake, or at their first use if that comes first.
void AudioSource::Attach() {
    if (attached_) return;
    attached_ = true;
    AudioSystem* system = AudioSystem::CurrentOrNull();
    if (!system) return;
    mixer_ = &system->GetMixer();
    id_ = mixer_->CreateSource();
    if (id_ < 0) {
        mixer_ = nullptr;
        return;
    }
    mixer_->SetSourceVolume(id_, volume_);
    mixer_->SetSourcePitch(id_, pitch_);
    if (!group_.empty()) mixer_->SetSourceGroup(id_, mixer_->FindGroup(group_));
}

void AudioSource::OnDestroy() {
    if (mixer_) mixer_->DestroySource(id_);
    mixer_ = nullptr;
    id_ = -1;
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume < 0.0f ? 0.0f : volume;
    if (mixer_) mixer_->SetSourceVolume(id_, volume_);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (mixer_) mixer_->SetSourcePitch(id_, pitch_);
}

void AudioSource::SetOutputGroup(const std::string& group) {
    group_ = group;
    if (mixer_) mixer_->SetSourceGroup(id_, mixer_->FindGroup(group_));
}

void AudioSource::Play() {
    Attach();
    if (!mixer_ || !clip) return;
    mixer_->Stop(id_);
    mixer_->Play(id_, *clip, 1.0f, loop);
}

void AudioSource::Stop() {
    if (mixer_) mixer_->Stop(id_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    Attach();
    if (!mixer_ || !oneShot) return;
    mixer_->Play(id_, *oneShot, volumeScale, false);
}

bool AudioSource::IsPlaying() const {
    return mixer_ && mixer_->SourceVoices(id_) > 0;
}

}  // namespace Engine::Audio
