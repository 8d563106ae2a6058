/*
 * Checks how bodies in a PhysicsWorld move and how their ids and definitions are handled: resting
 * heights per shape, kinematic bodies, drag, forces, axis locks, stale ids, rejected definitions
 * and the reuse of convex hulls. Each test builds its own world, creates bodies from BodyDefs,
 * steps it and compares the resulting state with a value worked out by hand. Exact comparisons
 * mark values that the simulation must not touch at all, while tolerances mark values that it has
 * to compute or settle into.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collision_shapes.h"
#include "engine/physics/physics_world.h"
#include "test_bodies.h"

namespace Engine {
namespace {

using TestBodies::Box;
using TestBodies::Ground;
using TestBodies::kStep;

// The step is 0.02 s, so 50 steps make one second.
void StepFor(PhysicsWorld& world, int steps) {
    for (int i = 0; i < steps; ++i) world.Step(kStep);
}

struct RestCase {
    std::string name;
    ShapeDef shape;
    // Moves the collider relative to the body origin, so restY can even be negative.
    glm::vec3 offset;
    float restY;  // height of the body origin once settled on the ground
};

void PrintTo(const RestCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeRestTest : public ::testing::TestWithParam<RestCase> {};

// Each collider must come to rest with its lowest point on the ground: catches
// wrong half-extent/height conventions and offsets applied the wrong way.
TEST_P(ShapeRestTest, SettlesOnGroundAtItsOwnHeight) {
    const RestCase& c = GetParam();
    PhysicsWorld world;
    world.CreateBody(Ground());
    BodyDef def;
    def.shape = c.shape;
    def.shapeOffset = c.offset;
    def.position = {0.0f, 3.0f, 0.0f};
    // Keeps the capsule and the hull from tipping over, which would change the height they rest
    // at.
    def.freezeRotation = {true, true, true};
    const BodyId body = world.CreateBody(def);

    StepFor(world, 200);

    EXPECT_NEAR(world.GetPosition(body).y, c.restY, 0.02f);
    EXPECT_NEAR(world.GetLinearVelocity(body).y, 0.0f, 0.05f);
}

// The resting height is the distance from the origin down to the collider's lowest point. The
// capsule's 1.5 counts both caps, hence 0.75; if it were the straight part alone, the result would
// be 1.0. The offset sphere has its centre 1 above the origin and its lowest point 0.5 above, so
// the origin ends at -0.5; an offset applied the wrong way would give 1.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRestTest,
    ::testing::Values(RestCase{"Box", ShapeDef::Box({0.5f, 0.3f, 0.5f}), {}, 0.3f},
                      RestCase{"Sphere", ShapeDef::Sphere(0.4f), {}, 0.4f},
                      RestCase{"CapsuleHeightIncludesCaps", ShapeDef::Capsule(0.25f, 1.5f), {}, 0.75f},
                      RestCase{"Cylinder", ShapeDef::Cylinder({0.3f, 0.4f, 0.3f}), {}, 0.4f},
                      RestCase{"ConvexHull",
                               ShapeDef::ConvexHull({{-0.5f, -0.2f, -0.5f},
                                                     {0.5f, -0.2f, -0.5f},
                                                     {-0.5f, -0.2f, 0.5f},
                                                     {0.5f, -0.2f, 0.5f},
                                                     {0.0f, 0.6f, 0.0f}}),
                               {},
                               0.2f},
                      RestCase{"OffsetCollider", ShapeDef::Sphere(0.5f), {0.0f, 1.0f, 0.0f}, -0.5f}),
    [](const auto& info) { return info.param.name; });

TEST(PhysicsWorldTest, KinematicPlatformIgnoresImpactsAndFollowsTeleports) {
    PhysicsWorld world;
    BodyDef stageDef = Box({2.0f, 0.25f, 2.0f}, {0.0f, 0.0f, 0.0f}, 5.0f);
    stageDef.kinematic = true;
    const BodyId stage = world.CreateBody(stageDef);
    // Ten times the platform's mass, so a platform that reacted to impacts at all would visibly
    // give way.
    const BodyId crate = world.CreateBody(Box({0.5f, 0.5f, 0.5f}, {0.0f, 2.0f, 0.0f}, 50.0f));

    StepFor(world, 100);
    EXPECT_EQ(world.GetPosition(stage), glm::vec3(0.0f));
    // Half the platform's thickness plus half the crate: 0.25 + 0.5.
    EXPECT_NEAR(world.GetPosition(crate).y, 0.75f, 0.02f);

    // Lifting the platform must carry the crate resting on it.
    for (int i = 1; i <= 50; ++i) {
        world.SetPosition(stage, {0.0f, 0.02f * i, 0.0f});
        // The new position must be readable at once, before the next step runs.
        EXPECT_EQ(world.GetPosition(stage).y, 0.02f * i);
        world.Step(kStep);
    }
    EXPECT_FLOAT_EQ(world.GetPosition(stage).y, 1.0f);
    EXPECT_NEAR(world.GetPosition(crate).y, 1.75f, 0.03f);
}

TEST(PhysicsWorldTest, KinematicStageTurnedDynamicFallsOntoGroundAndCanBeHeldAgain) {
    PhysicsWorld world;
    world.CreateBody(Ground());
    BodyDef stageDef = Box({1.0f, 0.5f, 1.0f}, {0.0f, 3.0f, 0.0f}, 2.0f);
    stageDef.kinematic = true;
    const BodyId stage = world.CreateBody(stageDef);

    StepFor(world, 20);
    EXPECT_EQ(world.GetPosition(stage).y, 3.0f);

    world.SetKinematic(stage, false);
    EXPECT_FALSE(world.IsKinematic(stage));
    StepFor(world, 20);
    // 0.4 s of free fall covers about 0.8 m, so the stage should be near y = 2.2 and still in the
    // air.
    EXPECT_LT(world.GetPosition(stage).y, 2.5f);
    StepFor(world, 150);
    EXPECT_NEAR(world.GetPosition(stage).y, 0.5f, 0.02f);

    // The stage is moved while dynamic and then held. It must stay exactly there with no velocity
    // left over from its dynamic phase.
    world.SetPosition(stage, {0.0f, 4.0f, 0.0f});
    world.SetKinematic(stage, true);
    StepFor(world, 20);
    EXPECT_EQ(world.GetPosition(stage).y, 4.0f);
    EXPECT_EQ(world.GetLinearVelocity(stage), glm::vec3(0.0f));
}

TEST(PhysicsWorldTest, DragDividesVelocityByOnePlusDragTimesStep) {
    PhysicsWorld world;
    BodyDef def = Box({0.5f, 0.5f, 0.5f}, {}, 1.0f);
    def.useGravity = false;
    def.linearDrag = 1.0f;
    def.angularDrag = 2.0f;
    const BodyId body = world.CreateBody(def);
    world.SetLinearVelocity(body, {10.0f, 0.0f, 0.0f});
    world.SetAngularVelocity(body, {0.0f, 10.0f, 0.0f});

    world.Step(kStep);
    // The tolerance is tight enough to tell the formula apart from its near relatives: 10 / 1.02
    // is 9.80392, while 10 * (1 - 0.02) is 9.8 and exponential decay gives 9.80199.
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 10.0f / 1.02f, 1e-5f);
    EXPECT_NEAR(world.GetAngularVelocity(body).y, 10.0f / 1.04f, 1e-5f);

    world.SetDrag(body, 0.0f, 0.0f);
    // Without drag the velocity must come through a step bit for bit.
    const glm::vec3 before = world.GetLinearVelocity(body);
    world.Step(kStep);
    EXPECT_EQ(world.GetLinearVelocity(body), before);
}

TEST(PhysicsWorldTest, ForcesLastOneStepAndGravityCanBeSwitched) {
    PhysicsWorld world;
    BodyDef def = Box({0.5f, 0.5f, 0.5f}, {0.0f, 10.0f, 0.0f}, 2.0f);
    def.useGravity = false;
    const BodyId body = world.CreateBody(def);

    world.AddForce(body, {4.0f, 0.0f, 0.0f});
    world.Step(kStep);
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 4.0f / 2.0f * kStep, 1e-6f);
    // No new force is added here. A force that was not cleared after the first step would double
    // the speed from 0.04 to 0.08.
    world.Step(kStep);
    EXPECT_NEAR(world.GetLinearVelocity(body).x, 4.0f / 2.0f * kStep, 1e-6f);
    EXPECT_EQ(world.GetLinearVelocity(body).y, 0.0f);

    world.SetUseGravity(body, true);
    // Gravity changes after the body was switched to use it, so the new value must reach bodies
    // that already exist. Ten steps at -5 give -1 m/s.
    world.SetGravity({0.0f, -5.0f, 0.0f});
    StepFor(world, 10);
    EXPECT_NEAR(world.GetLinearVelocity(body).y, -5.0f * 10 * kStep, 1e-4f);
}

struct FreezeCase {
    std::string name;
    AxisLock freezeRotation;
    bool expectTurned;
};

void PrintTo(const FreezeCase& c, std::ostream* os) {
    *os << c.name;
}

class FreezeRotationTest : public ::testing::TestWithParam<FreezeCase> {};

// A ball hits the plug's corner; only the unlocked control case may spin.
TEST_P(FreezeRotationTest, OffCentreHitTurnsOnlyUnlockedBodies) {
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0.0f));
    BodyDef plugDef = Box({0.5f, 0.5f, 0.5f}, {}, 1.0f);
    plugDef.freezeRotation = GetParam().freezeRotation;
    const BodyId plug = world.CreateBody(plugDef);
    BodyDef ballDef;
    ballDef.shape = ShapeDef::Sphere(0.2f);
    // The ball meets the plug's -x face at y = 0.4 and z = 0.3, away from the centre, so the push
    // also creates torque. It has 2.3 m to travel, about 12 of the 40 steps.
    ballDef.position = {-3.0f, 0.4f, 0.3f};
    const BodyId ball = world.CreateBody(ballDef);
    world.SetLinearVelocity(ball, {10.0f, 0.0f, 0.0f});

    StepFor(world, 40);

    // Without this guard the locked case would pass even if the ball missed. It also shows that a
    // rotation lock leaves the plug free to be pushed along.
    ASSERT_GT(world.GetLinearVelocity(plug).x, 0.5f) << "the ball never hit the plug";
    const glm::quat rotation = world.GetRotation(plug);
    if (GetParam().expectTurned) {
        // A quaternion and its negative are the same rotation, hence the absolute value. The bound
        // asks for a turn of more than about 1.6 degrees.
        EXPECT_LT(std::abs(rotation.w), 0.9999f);
    } else {
        EXPECT_EQ(rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Locks, FreezeRotationTest,
                         ::testing::Values(FreezeCase{"Unlocked", {}, true},
                                           FreezeCase{"AllAxesFrozen", {true, true, true}, false}),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsWorldTest, FrozenPositionAxisIgnoresGravityAndVelocity) {
    PhysicsWorld world;
    BodyDef def = Box({0.5f, 0.5f, 0.5f}, {0.0f, 5.0f, 0.0f}, 1.0f);
    def.freezePosition = {false, true, false};
    const BodyId body = world.CreateBody(def);
    // The upward speed and gravity both act on the locked axis and must have no effect, while x
    // moves on freely: 25 steps at 1 m/s give 0.5.
    world.SetLinearVelocity(body, {1.0f, 3.0f, 0.0f});

    StepFor(world, 25);

    EXPECT_EQ(world.GetPosition(body).y, 5.0f);
    EXPECT_NEAR(world.GetPosition(body).x, 0.5f, 1e-4f);
}

TEST(PhysicsWorldTest, StaleIdsAreIgnoredAndNeverReachTheSlotsNextBody) {
    PhysicsWorld world;
    const BodyId old = world.CreateBody(Box({0.5f, 0.5f, 0.5f}, {1.0f, 2.0f, 3.0f}, 1.0f, 7));
    world.DestroyBody(old);
    // Destroying the same id twice must do nothing the second time.
    world.DestroyBody(old);
    EXPECT_FALSE(world.IsAlive(old));
    EXPECT_EQ(world.BodyCount(), 0u);

    const BodyId fresh = world.CreateBody(Box({0.5f, 0.5f, 0.5f}, {5.0f, 0.0f, 0.0f}, 1.0f, 8));
    ASSERT_EQ(fresh.index, old.index) << "slot reuse is what makes this case interesting";
    // Three kinds of dead id: one whose slot now belongs to another body, a default one, and one
    // with an index that no body here has used.
    for (BodyId id : {old, BodyId{}, BodyId{999, 1}}) {
        world.SetPosition(id, {9.0f, 9.0f, 9.0f});
        world.SetRotation(id, glm::quat(0.0f, 1.0f, 0.0f, 0.0f));
        world.SetLinearVelocity(id, {1.0f, 1.0f, 1.0f});
        world.SetAngularVelocity(id, {1.0f, 1.0f, 1.0f});
        world.AddForce(id, {100.0f, 0.0f, 0.0f});
        world.SetKinematic(id, true);
        world.SetCollisionEnabled(id, false);
        world.SetUseGravity(id, false);
        world.SetDrag(id, 1.0f, 1.0f);
        world.DestroyBody(id);
        // Reads through a dead id give neutral values: zero vectors, the identity rotation, user
        // id 0 and false.
        EXPECT_EQ(world.GetPosition(id), glm::vec3(0.0f));
        EXPECT_EQ(world.GetRotation(id), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(world.GetLinearVelocity(id), glm::vec3(0.0f));
        EXPECT_EQ(world.GetUserId(id), 0u);
        EXPECT_FALSE(world.IsKinematic(id));
        EXPECT_FALSE(world.IsCollisionEnabled(id));
    }
    // A leaked force or velocity would show up only after a step, as a shift of x away from 5.
    world.Step(kStep);
    EXPECT_TRUE(world.IsAlive(fresh));
    EXPECT_EQ(world.GetUserId(fresh), 8u);
    EXPECT_TRUE(world.IsCollisionEnabled(fresh));
    EXPECT_FALSE(world.IsKinematic(fresh));
    EXPECT_EQ(world.GetPosition(fresh).x, 5.0f);
}

TEST(PhysicsWorldTest, DegenerateDefsAreRejectedWithTheFieldNamed) {
    struct Bad {
        BodyDef def;
        std::string mentions;
    };
    BodyDef negativeMass;
    negativeMass.mass = -1.0f;
    BodyDef flatBox;
    flatBox.shape = ShapeDef::Box({1.0f, 0.0f, 1.0f});
    BodyDef shortCapsule;
    // The height includes both caps, so with a radius of 0.5 it would have to be at least 1.0.
    shortCapsule.shape = ShapeDef::Capsule(0.5f, 0.5f);
    BodyDef emptyHull;
    emptyHull.shape = ShapeDef::ConvexHull({});
    BodyDef nanPosition;
    nanPosition.position.x = std::nanf("");

    for (const Bad& bad :
         {Bad{negativeMass, "mass"}, Bad{flatBox, "halfExtents"}, Bad{shortCapsule, "capsule height"},
          Bad{emptyHull, "convex hull"}, Bad{nanPosition, "position"}}) {
        PhysicsWorld world;
        try {
            world.CreateBody(bad.def);
            ADD_FAILURE() << "accepted a def with bad " << bad.mentions;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(bad.mentions), std::string::npos) << e.what();
        }
        // A rejected definition must not leave a half-made body behind.
        EXPECT_EQ(world.BodyCount(), 0u);
    }
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// An outline at z = ±depth, the way plugs are extruded from their 2D shape.
std::vector<glm::vec3> Extruded(const std::vector<glm::vec2>& outline, float depth) {
    std::vector<glm::vec3> points;
    for (glm::vec2 p : outline) {
        points.emplace_back(p, -depth);
        points.emplace_back(p, depth);
    }
    return points;
}

// Places points counter-clockwise from (radius, 0). With a positive innerRadius the odd points
// move inwards, so 10 points make a star with five tips. Such a star needs an even count, or the
// first and last points would both be outer ones.
std::vector<glm::vec2> Ring(int count, float radius, float innerRadius = 0.0f) {
    std::vector<glm::vec2> outline;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float r = (innerRadius > 0.0f && i % 2 == 1) ? innerRadius : radius;
        outline.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return outline;
}

TEST(HullCacheTest, BodiesOfTheSamePointsShareOneHull) {
    HullCache cache;
    const std::vector<glm::vec3> star = Extruded(Ring(10, 0.35f, 0.15f), 0.2f);
    const std::vector<glm::vec3> round = Extruded(Ring(48, 0.35f), 0.2f);
    const auto first = cache.Get(star);
    EXPECT_EQ(cache.Get(star), first);
    EXPECT_NE(cache.Get(round), first);
    // Three lookups over two point sets must leave two hulls.
    EXPECT_EQ(cache.Size(), 2u);

    // Many plugs of one shape in a world, all resting on the same ground.
    PhysicsWorld world;
    world.CreateBody(Ground());
    std::vector<BodyId> plugs;
    for (int i = 0; i < 4; ++i) {
        BodyDef plug;
        plug.shape = ShapeDef::ConvexHull(round);
        // Centres 1.0 apart leave a gap of 0.3 between plugs 0.7 wide, so each settles without
        // touching its neighbours.
        plug.position = {1.0f * static_cast<float>(i), 1.0f, 0.0f};
        plug.freezeRotation = {true, true, true};
        plugs.push_back(world.CreateBody(plug));
    }
    StepFor(world, 150);
    // Point 36 of the 48 lies straight down at the full radius, so the expected height is 0.35
    // itself.
    for (BodyId plug : plugs) EXPECT_NEAR(world.GetPosition(plug).y, 0.35f, 0.03f);
}

}  // namespace
}  // namespace Engine
