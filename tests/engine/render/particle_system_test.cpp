#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

std::vector<Particle> Simulate(uint32_t seed) {
    ParticleSystem system(seed);
    system.Emit({1.0f, 2.0f, 3.0f}, ParticleBurst::Poof({0.5f, 0.6f, 0.7f, 1.0f}));
    for (int i = 0; i < 10; ++i) system.Update(1.0f / 60.0f);
    return system.Particles();
}

TEST(ParticleSystem, SameSeedSameBurst) {
    const std::vector<Particle> a = Simulate(42), b = Simulate(42), c = Simulate(43);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
    }
    ASSERT_FALSE(c.empty());
    EXPECT_NE(a.front().position, c.front().position);
}

TEST(ParticleSystem, BurstRespectsItsParameters) {
    ParticleBurst burst;
    burst.count = 200;
    burst.direction = {0.0f, 0.0f, -1.0f};
    burst.spreadDegrees = 30.0f;
    burst.speedMin = 2.0f;
    burst.speedMax = 3.0f;
    burst.emitRadius = 0.0f;
    burst.lifetimeMin = 0.5f;
    burst.lifetimeMax = 1.0f;
    burst.startSize = 0.4f;
    burst.endSize = 0.0f;
    ParticleSystem system(5);
    system.Emit(glm::vec3(0.0f), burst);
    ASSERT_EQ(system.AliveCount(), 200u);
    for (const Particle& p : system.Particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        EXPECT_GE(glm::dot(p.velocity / speed, burst.direction), std::cos(glm::radians(30.0f)) - 1e-4f);
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.0f);
    }
}

TEST(ParticleSystem, AgesFallsAndDies) {
    ParticleBurst burst;
    burst.count = 10;
    burst.speedMin = burst.speedMax = 0.0f;
    burst.gravity = {0.0f, -10.0f, 0.0f};
    burst.drag = 0.0f;
    burst.lifetimeMin = burst.lifetimeMax = 0.5f;
    burst.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    burst.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
    ParticleSystem system;
    system.Emit(glm::vec3(0.0f), burst);
    system.Update(0.25f);
    ASSERT_EQ(system.AliveCount(), 10u);
    const Particle& p = system.Particles().front();
    EXPECT_LT(p.position.y, 0.0f) << "gravity pulls down";
    EXPECT_NEAR(p.LifeFraction(), 0.5f, 1e-5f);
    EXPECT_NEAR(p.Color().a, 0.5f, 1e-5f);
    EXPECT_NEAR(p.Size(), 0.5f * burst.startSize, 1e-5f);
    system.Update(0.3f);
    EXPECT_EQ(system.AliveCount(), 0u);
}

}  // namespace
}  // namespace Engine
