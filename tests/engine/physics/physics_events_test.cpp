/*
 * Checks what a PhysicsWorld reports about its bodies: trigger entries, contact starts, ray hits,
 * and the owner and layer rules that keep pairs apart. Event tests build a small scene, let bodies
 * move by teleport, velocity or gravity, step the world and count matching events. Events() holds
 * what the latest step produced, so a test that wants a total over time has to add up after each
 * step. The user ids set in each BodyDef tie an event or a ray hit back to its body.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "test_bodies.h"

namespace Engine {
namespace {

using TestBodies::Box;
using TestBodies::Ground;
using TestBodies::kStep;

constexpr uint64_t kSocketId = 100;
constexpr uint64_t kPlugId = 1;
const glm::vec3 kInside{0.0f, 0.0f, 0.0f};
// Far enough out that a plug or visitor here clears the largest socket, which reaches 1.0 from the
// origin.
const glm::vec3 kOutside{5.0f, 0.0f, 0.0f};

// A kinematic socket trigger of radius 0.5 at the origin.
BodyDef SocketSphere() {
    // Owner and layers stay at their defaults, so callers set those on the returned def before
    // creating the body.
    BodyDef trigger;
    trigger.shape = ShapeDef::Sphere(0.5f);
    trigger.mass = 0.0f;
    trigger.kinematic = true;
    trigger.isTrigger = true;
    trigger.userId = kSocketId;
    return trigger;
}

// Matches the pair in the given order, so an event that names the same two bodies the other way
// round is not counted. Trigger events are expected with the trigger as A and the visitor as B.
int CountEvents(const PhysicsWorld& world, PhysicsEventKind kind, uint64_t a, uint64_t b) {
    const auto& events = world.Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const PhysicsEvent& e) {
        return e.kind == kind && e.userIdA == a && e.userIdB == b;
    }));
}

// A static socket sphere at the origin and a weightless plug the test drags around
// by teleporting it, the way a finger drag moves a plug between steps.
class SocketTriggerTest : public ::testing::Test {
protected:
    // Gravity is off so the plug moves only when a test moves it. The closing step runs with the
    // plug outside, which gives every test a known state of no overlap to enter from.
    void SetUp() override {
        world.SetGravity(glm::vec3(0.0f));
        BodyDef socketDef;
        socketDef.shape = ShapeDef::Sphere(1.0f);
        socketDef.mass = 0.0f;
        socketDef.isTrigger = true;
        socketDef.userId = kSocketId;
        socket = world.CreateBody(socketDef);
        plug = world.CreateBody(Box({0.1f, 0.1f, 0.1f}, kOutside, 1.0f, kPlugId));
        world.Step(kStep);
    }

    // Returns the entries of this one step as a count rather than a flag, so a doubled event shows
    // up as 2.
    int StepWithPlugAt(glm::vec3 position) {
        world.SetPosition(plug, position);
        world.Step(kStep);
        return CountEvents(world, PhysicsEventKind::TriggerEnter, kSocketId, kPlugId);
    }

    // GoogleTest builds a new fixture for each test, so no overlap carries over from one test to
    // the next.
    PhysicsWorld world;
    BodyId socket;
    BodyId plug;
};

TEST_F(SocketTriggerTest, ReportsEachEntryOnceAndNotWhileStayingInside) {
    std::vector<int> counts;
    // At x = 0.3 the plug, 0.1 in half extent, is still well within the radius of 1.0, so moving
    // there is no new entry. Leaving gives 0 as well, and coming back in the last step gives the
    // second 1.
    for (glm::vec3 at :
         {kOutside, kInside, kInside, glm::vec3(0.3f, 0.0f, 0.0f), kOutside, kOutside, kInside}) {
        counts.push_back(StepWithPlugAt(at));
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(SocketTriggerTest, DisabledPlugNeverEntersAndReEnablingInsideReportsAgain) {
    // Both steps below put the disabled plug inside the socket. Enabling it there must count as an
    // entry although its position has not changed.
    world.SetCollisionEnabled(plug, false);
    EXPECT_EQ(StepWithPlugAt(kInside), 0);
    EXPECT_EQ(StepWithPlugAt(kInside), 0);
    world.SetCollisionEnabled(plug, true);
    EXPECT_EQ(StepWithPlugAt(kInside), 1);

    // Disable and re-enable between two steps: still a fresh entry.
    world.SetCollisionEnabled(plug, false);
    world.SetCollisionEnabled(plug, true);
    EXPECT_EQ(StepWithPlugAt(kInside), 1);
    // With no toggle in between, the overlap simply goes on and must stay silent.
    EXPECT_EQ(StepWithPlugAt(kInside), 0);
}

TEST_F(SocketTriggerTest, TriggerDoesNotPushThePlugThrough) {
    world.SetPosition(plug, {-2.0f, 0.0f, 0.0f});
    // 40 steps of 0.02 s at 5 m/s cover 4 m, from x = -2 to x = 2. The plug overlaps the sphere
    // for about 22 of those steps but may report one entry, and an unchanged velocity shows that
    // the trigger gave no push.
    world.SetLinearVelocity(plug, {5.0f, 0.0f, 0.0f});
    int entries = 0;
    for (int i = 0; i < 40; ++i) {
        world.Step(kStep);
        entries += CountEvents(world, PhysicsEventKind::TriggerEnter, kSocketId, kPlugId);
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(world.GetLinearVelocity(plug), glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_NEAR(world.GetPosition(plug).x, 2.0f, 1e-4f);
}

TEST_F(SocketTriggerTest, BodyCreatedInsideEntersOnTheFirstStep) {
    const BodyId late = world.CreateBody(Box({0.1f, 0.1f, 0.1f}, kInside, 1.0f, 2));
    world.Step(kStep);
    EXPECT_EQ(CountEvents(world, PhysicsEventKind::TriggerEnter, kSocketId, 2), 1);

    // Its slot is reused by the next body: the old overlap must not carry over.
    world.DestroyBody(late);
    world.CreateBody(Box({0.1f, 0.1f, 0.1f}, kInside, 1.0f, 3));
    world.Step(kStep);
    EXPECT_EQ(CountEvents(world, PhysicsEventKind::TriggerEnter, kSocketId, 3), 1);
}

struct VisitorCase {
    // Becomes the suffix of the test name, so it must be unique in the suite and made of letters
    // and digits.
    std::string name;
    bool kinematic;
    float mass;
    bool isTrigger;
    bool expectEntry;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const VisitorCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerVisitorTest : public ::testing::TestWithParam<VisitorCase> {};

TEST_P(TriggerVisitorTest, OnlyMovableSolidsEnterTriggers) {
    const VisitorCase& c = GetParam();
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0.0f));
    BodyDef socketDef;
    socketDef.shape = ShapeDef::Box({0.5f, 0.5f, 0.5f});
    socketDef.mass = 0.0f;
    socketDef.isTrigger = true;
    socketDef.userId = kSocketId;
    world.CreateBody(socketDef);
    BodyDef visitorDef = Box({0.2f, 0.2f, 0.2f}, kOutside, c.mass, kPlugId);
    visitorDef.kinematic = c.kinematic;
    visitorDef.isTrigger = c.isTrigger;
    const BodyId visitor = world.CreateBody(visitorDef);

    // A step with the visitor outside comes first, so the entry can come only from the move that
    // follows.
    world.Step(kStep);
    world.SetPosition(visitor, {0.1f, 0.0f, 0.0f});
    world.Step(kStep);

    EXPECT_EQ(CountEvents(world, PhysicsEventKind::TriggerEnter, kSocketId, kPlugId), c.expectEntry ? 1 : 0);
    // The total also catches events of another kind, or with the two ids swapped, which the count
    // above would miss.
    EXPECT_EQ(world.Events().size(), c.expectEntry ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Visitors, TriggerVisitorTest,
                         ::testing::Values(VisitorCase{"Dynamic", false, 1.0f, false, true},
                                           VisitorCase{"Kinematic", true, 1.0f, false, true},
                                           VisitorCase{"Static", false, 0.0f, false, false},
                                           VisitorCase{"OtherTrigger", false, 1.0f, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST(ContactEventTest, ContactBeginsOnceWhenABallLandsAndStaysDown) {
    PhysicsWorld world;
    world.CreateBody(Ground(10));
    BodyDef ballDef;
    ballDef.shape = ShapeDef::Sphere(0.25f);
    ballDef.position = {1.0f, 1.0f, 0.0f};
    ballDef.userId = 20;
    world.CreateBody(ballDef);

    int contacts = 0;
    // Stays -1 if the ball never lands, which then fails the lower bound below.
    int firstStep = -1;
    for (int i = 0; i < 150; ++i) {
        world.Step(kStep);
        for (const PhysicsEvent& e : world.Events()) {
            // Stops the test at the first event of another kind, since the id and point checks
            // below hold just for a landing.
            ASSERT_EQ(e.kind, PhysicsEventKind::ContactBegin);
            EXPECT_EQ(e.userIdA, 10u);
            EXPECT_EQ(e.userIdB, 20u);
            EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
            EXPECT_NEAR(e.point.x, 1.0f, 0.05f);
            if (firstStep < 0) firstStep = i;
            ++contacts;
        }
    }
    EXPECT_EQ(contacts, 1);
    // Falling 0.75 m takes about 0.39 s, i.e. step 19 or so.
    EXPECT_GT(firstStep, 15);
    EXPECT_LT(firstStep, 24);
}

TEST(RaycastTest, HitsNearestEnabledBodyAndSkipsTriggersOnRequest) {
    PhysicsWorld world;
    const BodyId nearBox = world.CreateBody(Box({0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 5.0f}, 0.0f, 1));
    world.CreateBody(Box({0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 10.0f}, 0.0f, 2));
    BodyDef socketDef = Box({0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 2.0f}, 0.0f, 3);
    socketDef.isTrigger = true;
    world.CreateBody(socketDef);
    const glm::vec3 origin(0.0f);
    // Distances must come out in world units and not in multiples of this vector: the near face is
    // at z = 4.5, so 4.5 is expected and not 2.25.
    const glm::vec3 forward(0.0f, 0.0f, 2.0f);  // not unit length on purpose

    auto hit = world.Raycast(origin, forward, 100.0f, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 1u);
    EXPECT_EQ(hit->body, nearBox);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    // Now triggers count too, and the socket's face at z = 1.5 lies in front of both boxes.
    hit = world.Raycast(origin, forward, 100.0f, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 3u);

    world.SetCollisionEnabled(nearBox, false);
    hit = world.Raycast(origin, forward, 100.0f, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, 2u);

    // With the near box still disabled, the next face is at z = 9.5, just beyond the limit of 9.
    EXPECT_FALSE(world.Raycast(origin, forward, 9.0f, false)) << "maxDistance must cut the ray";
    EXPECT_FALSE(world.Raycast(origin, {0.0f, 1.0f, 0.0f}, 100.0f, true));
    // A zero direction has no ray to follow and must give no hit.
    EXPECT_FALSE(world.Raycast(origin, glm::vec3(0.0f), 100.0f, true));
}

TEST(RaycastTest, SeesBodiesWhereTheLastStepLeftThem) {
    PhysicsWorld world;
    BodyDef def = Box({0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 5.0f}, 1.0f, 1);
    def.useGravity = false;
    const BodyId plug = world.CreateBody(def);
    // The step lifts the box to y = 2, where it spans 1.5 to 2.5. A ray at y = 0 must then miss
    // and one at y = 2 must hit.
    world.SetLinearVelocity(plug, {0.0f, 100.0f, 0.0f});  // 2 m per step
    world.Step(kStep);

    EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, false));
    EXPECT_TRUE(world.Raycast({0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, false));
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// A plug and a trigger riding on it share an owner: they never meet, while a
// socket of another owner still sees the plug, and one without an owner too.
TEST(OwnerFilterTest, BodiesOfOneOwnerNeverPairButMeetEveryoneElse) {
    struct Case {
        uint64_t plugOwner;
        uint64_t triggerOwner;
        int entries;
    };
    // An owner of 0 means no owner: two bodies that both have 0 still meet, while two that both
    // have 7 do not.
    for (const Case c : {Case{7, 7, 0}, Case{7, 8, 1}, Case{0, 0, 1}, Case{7, 0, 1}}) {
        PhysicsWorld world;
        world.SetGravity(glm::vec3(0.0f));
        BodyDef trigger = SocketSphere();
        trigger.ownerKey = c.triggerOwner;
        world.CreateBody(trigger);
        BodyDef plug = Box({0.1f, 0.1f, 0.1f}, kInside, 1.0f, kPlugId);
        plug.ownerKey = c.plugOwner;
        world.CreateBody(plug);
        int entries = 0;
        for (int i = 0; i < 3; ++i) {
            world.Step(kStep);
            entries += CountEvents(world, PhysicsEventKind::TriggerEnter, kSocketId, kPlugId);
        }
        EXPECT_EQ(entries, c.entries) << "plug owner " << c.plugOwner << ", trigger owner " << c.triggerOwner;
    }
}

// Two solids of one owner overlap without shoving each other apart.
TEST(OwnerFilterTest, SolidsOfOneOwnerOverlapWithoutContact) {
    PhysicsWorld world;
    world.SetGravity(glm::vec3(0.0f));
    BodyDef a = Box({0.5f, 0.5f, 0.5f}, kInside, 1.0f, 1);
    BodyDef b = Box({0.5f, 0.5f, 0.5f}, {0.2f, 0.0f, 0.0f}, 1.0f, 2);
    // The boxes overlap by 0.8 along x, so any contact response would move them and break the
    // exact position checks below.
    a.ownerKey = b.ownerKey = 3;
    const BodyId idA = world.CreateBody(a);
    const BodyId idB = world.CreateBody(b);
    for (int i = 0; i < 10; ++i) world.Step(kStep);
    EXPECT_EQ(world.GetPosition(idA), a.position);
    EXPECT_EQ(world.GetPosition(idB), b.position);
    EXPECT_TRUE(world.Events().empty());
}

// Collision layers: a trigger senses, and a solid stops, only what it and the
// other body each meet; a pair kept apart is counted but never computed.
TEST(LayerFilterTest, PairsMeetOnlyWhenEachIsOnALayerTheOtherMeets) {
    struct Case {
        const char* name;
        uint32_t triggerLayer;
        uint32_t triggerMask;
        uint32_t plugLayer;
        uint32_t plugMask;
        // True when each body's layer shares a bit with the other's mask. In the third case the
        // plug's layer 1 is in the trigger's mask, but the trigger's layer 2 is not in the plug's
        // mask 1, so they stay apart.
        bool meet;
    };
    const Case cases[] = {
        {"defaults", 1u, ~0u, 1u, ~0u, true},
        {"trigger meets nothing", 2u, 0u, 1u, ~0u, false},
        {"plug does not meet the trigger's layer", 2u, ~0u, 1u, 1u, false},
        {"each meets the other's layer only", 2u, 1u, 1u, 2u, true},
        {"a body on no layer", 0u, ~0u, 1u, ~0u, false},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        BodyDef trigger = SocketSphere();
        trigger.collisionLayer = c.triggerLayer;
        trigger.collisionMask = c.triggerMask;
        world.CreateBody(trigger);
        // The same layers on a solid: the falling plug lands on it or drops through.
        BodyDef floor = Box({1.0f, 0.1f, 1.0f}, {0.0f, -1.0f, 0.0f}, 0.0f, 2);
        floor.kinematic = true;
        floor.collisionLayer = c.triggerLayer;
        floor.collisionMask = c.triggerMask;
        world.CreateBody(floor);
        // The plug starts inside the trigger and falls 0.8 m to the floor's top at y = -0.9, which
        // takes about 20 of the 60 steps. If it meets the floor it rests near y = -0.8, otherwise
        // it is far below -1 at the end.
        BodyDef plugDef = Box({0.1f, 0.1f, 0.1f}, kInside, 1.0f, kPlugId);
        plugDef.collisionLayer = c.plugLayer;
        plugDef.collisionMask = c.plugMask;
        const BodyId plug = world.CreateBody(plugDef);

        int entries = 0;
        int landings = 0;
        for (int i = 0; i < 60; ++i) {
            world.Step(kStep);
            entries += CountEvents(world, PhysicsEventKind::TriggerEnter, kSocketId, kPlugId);
            // The floor, id 2, is expected first and the plug, id 1, second, so the ids in an
            // event are not sorted by value.
            landings += CountEvents(world, PhysicsEventKind::ContactBegin, 2, kPlugId);
        }
        EXPECT_EQ(entries, c.meet ? 1 : 0) << c.name;
        EXPECT_EQ(landings, c.meet ? 1 : 0) << c.name;
        EXPECT_EQ(world.GetPosition(plug).y > -1.0f, c.meet) << c.name;
        // These counts cover the last step alone, unlike the sums above.
        const PhysicsWorld::PairCounts pairs = world.LastStepPairs();
        EXPECT_EQ(pairs.computed, c.meet ? pairs.overlapping : 0u) << c.name;
    }
}

}  // namespace
}  // namespace Engine
