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

/// The vignette's colour when nothing else is authored, linear RGB.
inline constexpr glm::vec3 kDefaultVignetteColor{0.12f, 0.06f, 0.18f};

/// Post-processing settings of the scene. Of the enabled volumes with a
/// vignette, the strongest one's vignette is drawn, in its colour; so a volume
/// kept at 0 (an effect's own) leaves the scene's look alone until it rises.
class PostProcessVolume : public Component {
public:
    /// The profile has a vignette; without one the volume changes nothing on screen.
    bool hasVignette = true;
    /// Darkening of the screen edges, 0..1.
    float vignetteIntensity = 0.25f;
    /// What the edges darken towards, linear RGB.
    glm::vec3 vignetteColor = kDefaultVignetteColor;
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
