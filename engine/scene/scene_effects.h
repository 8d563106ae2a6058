#pragma once
// Scene-wide looks: the background gradient, the post-process volume, particle emitters.

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace Engine {

/// The full-screen gradient behind everything; its material carries "_BottomColor" and "_TopColor".
class BackgroundRenderer : public Component {
public:
    BackgroundRenderer();
    std::shared_ptr<Material> material;
};

/// Post-processing settings of the scene; the first enabled one applies.
class PostProcessVolume : public Component {
public:
    /// Darkening of the screen edges, 0..1.
    float vignetteIntensity = 0.25f;
};

/// A particle system drawn at its object's position (bursts are played by game code).
class ParticleEmitter : public Component {
public:
    ParticleSystem system;
    /// What Play emits.
    ParticleBurst burst = ParticleBurst::Poke(glm::vec4(1.0f));
    /// Burst of the given preset at the object's world position.
    void Play();
    void Stop() { system.Clear(); }
    bool IsPlaying() const { return system.AliveCount() > 0; }
    /// Advances the particles by the frame's game time.
    void Update() override;
};

}  // namespace Engine
