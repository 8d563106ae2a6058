#pragma once
// Small CPU particle bursts (a plug seating, a stage being smashed), drawn by
// the renderer as camera-facing soft discs. Deterministic for a given seed
// and sequence of Emit/Update calls.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// How one burst looks and moves. Distances in world units, times in seconds.
struct ParticleBurst {
    /// Particles emitted at once.
    int count = 16;
    /// Main direction of travel (need not be unit length; zero means all directions).
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    /// Half-angle of the cone around `direction`, degrees (180 = sphere).
    float spreadDegrees = 60.0f;
    float speedMin = 1.0f, speedMax = 3.0f;
    /// Acceleration, world units per second squared.
    glm::vec3 gravity{0.0f, -6.0f, 0.0f};
    /// Velocity lost per second as a fraction (air resistance).
    float drag = 1.0f;
    float lifetimeMin = 0.35f, lifetimeMax = 0.7f;
    /// Spawn positions are spread over a sphere of this radius.
    float emitRadius = 0.05f;
    /// Colour at birth and at death (linear interpolation over life).
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Diameter at birth and at death.
    float startSize = 0.18f, endSize = 0.0f;

    /// A short, bright pop when a plug seats in its socket.
    static ParticleBurst Poke(glm::vec4 color);
    /// A big puff of debris when a stage is smashed.
    static ParticleBurst Poof(glm::vec4 color);
};

/// A live particle.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    /// Seconds since birth and total lifetime.
    float age = 0.0f, lifetime = 1.0f;
    glm::vec4 startColor{1.0f}, endColor{1.0f};
    float startSize = 0.1f, endSize = 0.0f;
    glm::vec3 gravity{0.0f};
    float drag = 0.0f;

    /// 0 at birth, 1 at death.
    float LifeFraction() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
    glm::vec4 Color() const { return glm::mix(startColor, endColor, LifeFraction()); }
    float Size() const { return startSize + (endSize - startSize) * LifeFraction(); }
};

/// A pool of particles from any number of bursts. Owned by the game.
class ParticleSystem {
public:
    /// `seed` fixes every random choice, so replays look identical.
    explicit ParticleSystem(uint32_t seed = 1);

    /// Spawns `burst.count` particles at `position` (world units).
    void Emit(glm::vec3 position, const ParticleBurst& burst);
    /// Advances every particle by `dt` seconds and removes the dead ones.
    void Update(float dt);
    /// Removes every particle.
    void Clear() { particles_.clear(); }
    /// Re-seeds the random sequence.
    void Reseed(uint32_t seed);

    const std::vector<Particle>& Particles() const { return particles_; }
    size_t AliveCount() const { return particles_.size(); }

private:
    float Random01();
    float RandomRange(float lo, float hi) { return lo + (hi - lo) * Random01(); }

    std::vector<Particle> particles_;
    uint64_t state_ = 0;
};

}  // namespace Engine
