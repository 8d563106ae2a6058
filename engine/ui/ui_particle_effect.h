#pragma once
// A particle effect drawn on the canvas (the freeze sparkle around the countdown).

#include "engine/core/component.h"

namespace Engine::UI {

/// Plays until stopped; drawing it belongs to the UI renderer.
class UIParticleEffect : public Component {
public:
    /// Starts emitting (again, if it was playing).
    void Play();
    /// Stops emitting and clears what was shown.
    void Stop();
    /// True between Play and Stop.
    bool IsPlaying() const { return playing_; }
    /// How many times Play was called.
    int PlayCount() const { return plays_; }

private:
    bool playing_ = false;
    int plays_ = 0;
};

}  // namespace Engine::UI
