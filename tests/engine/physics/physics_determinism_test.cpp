#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "test_bodies.h"

namespace Engine {
namespace {

using TestBodies::Box;
using TestBodies::Ground;
using TestBodies::kStep;

uint64_t Fnv1a(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

// A small level played by script: a stage slid by hand, plugs dragged and dropped,
// a socket, a stage released to fall, a plug slotted (kinematic, collider off).
class ScriptedLevel {
public:
    /// With `riderMask`, each plug carries a trigger of its own shape that
    /// meets the layers of that mask and is moved onto the plug every step.
    explicit ScriptedLevel(float firstPlugX, std::optional<uint32_t> riderMask = std::nullopt) {
        world_.CreateBody(Ground(1));
        BodyDef stageDef = Box({3.0f, 0.25f, 1.0f}, {0.0f, 2.0f, 0.0f}, 4.0f, 2);
        stageDef.kinematic = true;
        stage_ = world_.CreateBody(stageDef);
        BodyDef socketDef = Box({0.3f, 0.3f, 0.3f}, {1.5f, 2.5f, 0.0f}, 0.0f, 3);
        socketDef.isTrigger = true;
        world_.CreateBody(socketDef);
        for (int i = 0; i < 8; ++i) {
            BodyDef plugDef;
            plugDef.shape = ShapeDef::ConvexHull({{-0.15f, -0.2f, -0.15f},
                                                  {0.15f, -0.2f, -0.15f},
                                                  {-0.15f, -0.2f, 0.15f},
                                                  {0.15f, -0.2f, 0.15f},
                                                  {0.0f, 0.25f, 0.0f},
                                                  {0.1f, 0.1f, 0.1f}});
            plugDef.position = {(i == 0 ? firstPlugX : -2.5f + 0.7f * i), 3.0f + 0.3f * i, 0.1f * (i % 3)};
            plugDef.linearDrag = 0.5f;
            plugDef.freezeRotation = {i % 2 == 0, false, i % 2 == 0};
            plugDef.userId = 10 + i;
            plugDef.ownerKey = 10 + i;
            plugs_.push_back(world_.CreateBody(plugDef));
            if (riderMask) {
                BodyDef riderDef = plugDef;
                riderDef.mass = 0.0f;
                riderDef.kinematic = true;
                riderDef.isTrigger = true;
                riderDef.userId = 20 + i;
                riderDef.collisionLayer = 2u;
                riderDef.collisionMask = *riderMask;
                riders_.push_back(world_.CreateBody(riderDef));
            }
        }
    }

    void Step(int step) {
        if (step < 60) world_.SetPosition(stage_, {0.3f * std::sin(0.05f * step), 2.0f, 0.0f});
        world_.SetLinearVelocity(plugs_[1], {2.0f * std::cos(0.1f * step), 0.0f, 0.5f});
        if (step == 60) world_.SetKinematic(stage_, false);
        if (step == 90) {
            world_.SetKinematic(plugs_[2], true);
            world_.SetCollisionEnabled(plugs_[2], false);
        }
        if (step == 120) world_.AddForce(plugs_[3], {0.0f, 300.0f, 0.0f});
        for (size_t i = 0; i < riders_.size(); ++i) {
            world_.SetPosition(riders_[i], world_.GetPosition(plugs_[i]));
            world_.SetRotation(riders_[i], world_.GetRotation(plugs_[i]));
        }
        world_.Step(kStep);
        computedPairs_ += world_.LastStepPairs().computed;
        for (const PhysicsEvent& e : world_.Events()) {
            eventHash_ = Fnv1a(eventHash_, &e.userIdA, sizeof e.userIdA);
            eventHash_ = Fnv1a(eventHash_, &e.userIdB, sizeof e.userIdB);
        }
    }

    uint64_t PoseHash() const {
        uint64_t hash = 0xcbf29ce484222325ull;
        for (BodyId plug : plugs_) {
            const glm::vec3 p = world_.GetPosition(plug);
            const glm::quat q = world_.GetRotation(plug);
            hash = Fnv1a(hash, &p, sizeof p);
            hash = Fnv1a(hash, &q, sizeof q);
        }
        const glm::vec3 s = world_.GetPosition(stage_);
        return Fnv1a(hash, &s, sizeof s);
    }

    uint64_t EventHash() const { return eventHash_; }
    size_t ComputedPairs() const { return computedPairs_; }
    float StageHeight() const { return world_.GetPosition(stage_).y; }

private:
    PhysicsWorld world_;
    BodyId stage_;
    std::vector<BodyId> plugs_;
    std::vector<BodyId> riders_;
    uint64_t eventHash_ = 0xcbf29ce484222325ull;
    size_t computedPairs_ = 0;
};

TEST(PhysicsDeterminismTest, SameScriptGivesBitIdenticalPosesAndEvents) {
    // Interleaved so any state shared between worlds would show up as a mismatch.
    ScriptedLevel first(-2.5f);
    ScriptedLevel second(-2.5f);
    ScriptedLevel nudged(-2.5f + 1e-3f);
    for (int step = 0; step < 200; ++step) {
        first.Step(step);
        second.Step(step);
        nudged.Step(step);
        ASSERT_EQ(first.PoseHash(), second.PoseHash()) << "diverged at step " << step;
    }
    EXPECT_EQ(first.EventHash(), second.EventHash());
    EXPECT_LT(first.StageHeight(), 1.0f) << "the released stage should have fallen";
    EXPECT_NE(first.PoseHash(), nudged.PoseHash()) << "the hash does not see a 1 mm difference";
}

// The scripted level's end, pinned: a change in any step's result (Bullet's
// version, the world's settings, the order bodies are made in, the fixed step)
// changes these. A change that is meant updates them in a commit that says why.
constexpr uint64_t kPinnedPoseHash = 0xeca638e3b714a9faull;
constexpr uint64_t kPinnedEventHash = 0x093d59a253f817fdull;

TEST(PhysicsDeterminismTest, TheScriptedLevelEndsOnThePinnedHash) {
    ScriptedLevel level(-2.5f);
    for (int step = 0; step < 200; ++step) level.Step(step);
    EXPECT_EQ(level.PoseHash(), kPinnedPoseHash) << std::hex << "now 0x" << level.PoseHash();
    EXPECT_EQ(level.EventHash(), kPinnedEventHash) << std::hex << "now 0x" << level.EventHash();
}

// Bullet solves contacts in the order of its manifold list, so a pair that
// is merely left out can reorder everyone else's contacts and move them by a
// few ulps. Triggers whose layers meet nothing must leave the plugs exactly
// where triggers that meet everything leave them, at far fewer computed pairs.
TEST(PhysicsDeterminismTest, PairsKeptApartByLayersLeaveEveryOtherMotionBitIdentical) {
    ScriptedLevel sensing(-2.5f, ~0u);
    ScriptedLevel apart(-2.5f, 0u);
    for (int step = 0; step < 200; ++step) {
        sensing.Step(step);
        apart.Step(step);
        ASSERT_EQ(sensing.PoseHash(), apart.PoseHash()) << "diverged at step " << step;
    }
    EXPECT_NE(sensing.EventHash(), apart.EventHash()) << "the sensing riders should have entered something";
    EXPECT_LT(apart.ComputedPairs(), sensing.ComputedPairs());
}

}  // namespace
}  // namespace Engine
