/*
 * Spawns bursts of particles and steps them until their lifetime ends. A burst is only a recipe:
 * Emit draws random values within its ranges and copies the rest into each particle, so later
 * changes to the burst do not affect live ones. All randomness comes from one 64-bit state set by
 * Reseed, which makes the order of Emit calls part of the result. Update moves the particles and
 * then removes those that have expired.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

ParticleBurst ParticleBurst::Poke(glm::vec4 color) {
    ParticleBurst b;
    b.count = 14;
    b.direction = {0.0f, 0.0f, -1.0f};
    b.spreadDegrees = 80.0f;
    b.speedMin = 1.2f;
    b.speedMax = 2.6f;
    b.gravity = {0.0f, -3.0f, 0.0f};
    b.drag = 3.0f;
    b.lifetimeMin = 0.25f;
    b.lifetimeMax = 0.5f;
    // Mixes in 35% white, alpha included; the end colour keeps the original rgb and fades to alpha
    // 0.
    b.startColor = glm::mix(color, glm::vec4(1.0f), 0.35f);
    b.endColor = glm::vec4(glm::vec3(color), 0.0f);
    b.startSize = 0.2f;
    b.endSize = 0.04f;
    return b;
}

ParticleBurst ParticleBurst::Poof(glm::vec4 color) {
    ParticleBurst b;
    b.count = 40;
    b.direction = {0.0f, 1.0f, 0.0f};
    b.spreadDegrees = 180.0f;
    b.speedMin = 1.5f;
    b.speedMax = 4.5f;
    b.gravity = {0.0f, -7.0f, 0.0f};
    b.drag = 1.2f;
    b.lifetimeMin = 0.5f;
    b.lifetimeMax = 1.0f;
    b.emitRadius = 0.5f;
    b.startColor = color;
    // Lightens the colour while it fades out: a channel of 0.5 ends at 0.6, and 1.0 stays at 1.0.
    b.endColor = glm::vec4(glm::vec3(color) * 0.8f + 0.2f, 0.0f);
    b.startSize = 0.32f;
    b.endSize = 0.08f;
    return b;
}

ParticleSystem::ParticleSystem(uint32_t seed) {
    Reseed(seed);
}

void ParticleSystem::Reseed(uint32_t seed) {
    // SplitMix64 start so small neighbouring seeds still give unrelated sequences.
    uint64_t z = static_cast<uint64_t>(seed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The low bit is forced on because xorshift can never leave a zero state. Live particles are
    // untouched.
    state_ = (z ^ (z >> 31)) | 1u;
}

float ParticleSystem::Random01() {
    // xorshift64*: fast, and the same on every platform.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1.0 is
    // never returned.
    return static_cast<float>(r >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(glm::vec3 position, const ParticleBurst& burst) {
    const float pi = std::numbers::pi_v<float>;
    const float len = glm::length(burst.direction);
    const glm::vec3 axis = len > 1e-6f ? burst.direction / len : glm::vec3(0.0f, 1.0f, 0.0f);
    // A direction too short to normalise means the whole sphere, whatever spreadDegrees says; the
    // +Y axis is then arbitrary.
    const float spread = len > 1e-6f ? glm::radians(std::clamp(burst.spreadDegrees, 0.0f, 180.0f)) : pi;
    // The helper vector must not be parallel to the axis, or the cross product would vanish and
    // normalize would divide by zero. A +Y axis therefore uses +X.
    const glm::vec3 reference = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 tangent = glm::normalize(glm::cross(axis, reference));
    const glm::vec3 bitangent = glm::cross(axis, tangent);
    // Each particle takes seven draws: two for direction, three for position, one for speed and
    // one for lifetime. Adding or removing a draw changes everything that follows for a given
    // seed.
    for (int i = 0; i < burst.count; ++i) {
        // Uniform over the spherical cap: cos(theta) uniform in [cos(spread), 1].
        const float cosTheta = 1.0f - Random01() * (1.0f - std::cos(spread));
        // Rounding can push the difference slightly below zero, which would make the root NaN. A
        // spread of 60 degrees gives cosines from 0.5 to 1.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = 2.0f * pi * Random01();
        const glm::vec3 dir =
            axis * cosTheta + (tangent * std::cos(phi) + bitangent * std::sin(phi)) * sinTheta;
        Particle p;
        const glm::vec3 jitter(RandomRange(-1, 1), RandomRange(-1, 1), RandomRange(-1, 1));
        p.position = position + jitter * burst.emitRadius;
        p.velocity = dir * RandomRange(burst.speedMin, burst.speedMax);
        // The floor keeps the division by lifetime in LifeFraction meaningful.
        p.lifetime = std::max(RandomRange(burst.lifetimeMin, burst.lifetimeMax), 1e-3f);
        p.startColor = burst.startColor;
        p.endColor = burst.endColor;
        p.startSize = burst.startSize;
        p.endSize = burst.endSize;
        p.gravity = burst.gravity;
        p.drag = burst.drag;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update(float dt) {
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += p.gravity * dt;
        // Without the floor at 0, a long step would reverse the motion: drag 3 with dt 0.5 gives a
        // factor of -0.5.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
        // Uses the velocity just updated. Results depend on step size, so a replay needs the same
        // dt sequence as well as the same seed.
        p.position += p.velocity * dt;
    }
    // Removal comes after ageing, so survivors of an update have a life fraction below 1.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace Engine
