/*
 * Runs the physics components inside a stepping application and checks what reaches game code:
 * falls, kinematic moves, trigger and collision messages, and raycasts. The fixture's helpers
 * build stages, sockets and plugs, and Frames advances the application. The tests then compare
 * transforms, bodies in the physics world and what Probe components wrote down. Some probes also
 * react from inside a message, by switching off or destroying one of the two sides, so the order
 * of delivery matters.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"

namespace Engine {
namespace {

constexpr double kFrame = 0.02;  // one frame, exactly one physics step

ApplicationConfig Quiet() {
    ApplicationConfig config;
    config.seeded = true;
    config.seed = 1;
    config.consoleLog = false;
    return config;
}

// Writes down every physics message its object hears, and can react to them
// the way the game's sockets do.
struct Probe : Component {
    std::vector<std::string> triggers;  // "other/self" object names
    std::vector<CollisionEvent> collisions;
    std::vector<std::string> collisionOthers;
    // Optional; an empty function means the probe just records.
    std::function<void(const TriggerEvent&)> onTrigger;

    void OnTriggerEnter(const TriggerEvent& e) override {
        // Recorded before the reaction runs, because that reaction may destroy either object.
        // Names are copied as strings, so they can be compared after the objects are gone.
        triggers.push_back(e.other->GetGameObject().Name() + "/" + e.self->GetGameObject().Name());
        if (onTrigger) onTrigger(e);
    }
    void OnCollisionEnter(const CollisionEvent& e) override {
        collisions.push_back(e);
        collisionOthers.push_back(e.other->GetGameObject().Name());
    }
};

// Drags its plug toward a target each physics step by setting the velocity,
// as the game does while a finger holds a plug.
struct Dragger : Component {
    // A target 2 m away asks for 20 m/s, which is 0.4 m in one step. Before drag, each step
    // therefore covers a fifth of the remaining distance and the plug slows as it arrives.
    glm::vec3 target{0.0f};
    void FixedUpdate() override {
        // Needs a Rigidbody on the same object.
        auto* body = GetComponent<Rigidbody>();
        body->SetVelocity((target - GetTransform().Position()) * 10.0f);
    }
};

// The eight corners of a cube centred on the origin with edges of 2 * half, so 0.1 makes a plug
// 0.2 m wide.
std::vector<glm::vec3> CubePoints(float half) {
    std::vector<glm::vec3> points;
    for (float x : {-half, half})
        for (float y : {-half, half})
            for (float z : {-half, half}) points.emplace_back(x, y, z);
    return points;
}

class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override {
        app.Scenes().Register("Level", "", [](Scene&) {});
        scene = &app.Scenes().LoadScene("Level");
    }

    // One count is 0.02 s of simulated time at normal time scale, so Frames(10) is 0.2 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Step(kFrame);
    }

    // A kinematic stage at `position` with one socket trigger as its child.
    GameObject& MakeStage(glm::vec3 position, glm::vec3 socketLocal) {
        GameObject& stage = scene->CreateObject("Stage");
        stage.GetTransform().SetPosition(position);
        auto& body = stage.AddComponent<Rigidbody>();
        // Holds the stage in the air until a test calls SetKinematic(false).
        body.isKinematic = true;
        // The slab reaches 0.1 m above and below the stage's position and 1 m to each side.
        stage.AddComponent<BoxCollider>().size = {2.0f, 0.2f, 2.0f};
        stage.AddComponent<Probe>();
        // The socket has no Rigidbody of its own and moves because its parent does.
        GameObject& socket = stage.AddChild("Socket");
        socket.GetTransform().SetLocalPosition(socketLocal);
        auto& trigger = socket.AddComponent<CylinderCollider>();
        trigger.isTrigger = true;
        // The trigger reaches 0.3 m from its centre. A socket placed at local y = 0.5 therefore
        // spans 0.2 to 0.8 and stays clear of the slab's top at 0.1.
        trigger.radius = 0.3f;
        trigger.height = 0.6f;
        socket.AddComponent<Probe>();
        return stage;
    }

    // A weightless dynamic plug like the game's pins: convex hull, drag, upright.
    GameObject& MakePlug(std::string name, glm::vec3 position) {
        GameObject& plug = scene->CreateObject(std::move(name));
        plug.SetTag("Pin");
        plug.GetTransform().SetPosition(position);
        auto& body = plug.AddComponent<Rigidbody>();
        // Without gravity a plug stays where a test puts it until something drags or pushes it.
        body.useGravity = false;
        body.drag = 2.0f;
        // Locks turning about x and z, so the plug cannot tip over but may still spin about y.
        body.freezeRotation = {true, false, true};
        plug.AddComponent<MeshCollider>().points = CubePoints(0.1f);
        plug.AddComponent<Probe>();
        return plug;
    }

    // Must come before physics, whose initialiser adds the system to this application.
    Application app{Quiet()};
    PhysicsSystem& physics = app.AddSystem(std::make_unique<PhysicsSystem>(app));
    Scene* scene = nullptr;
};

TEST_F(PhysicsScene, DynamicBoxFallsOntoGroundAndBothHearTheImpactOnce) {
    GameObject& ground = scene->CreateObject("Ground");
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    // One metre thick and centred at -0.5, so the top lies at y = 0 and a 1 m box comes to rest
    // with its centre at 0.5.
    ground.AddComponent<BoxCollider>().size = {20.0f, 1.0f, 20.0f};
    auto& groundProbe = ground.AddComponent<Probe>();

    GameObject& box = scene->CreateObject("Box");
    box.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    box.AddComponent<Rigidbody>();
    auto& collider = box.AddComponent<BoxCollider>();
    auto& boxProbe = box.AddComponent<Probe>();

    Frames(10);
    // Ten semi-implicit Euler steps: the drop is g * dt² * (1 + 2 + ... + 10).
    const float drop = 9.81f * 0.02f * 0.02f * 55.0f;
    // The drop is about 0.216 m, leaving the box near 2.784 and still well clear of the ground.
    EXPECT_NEAR(box.GetTransform().Position().y, 3.0f - drop, 1e-3f);
    // Compared exactly, since a dynamic body's pose is copied to the transform and not worked out
    // a second time.
    EXPECT_EQ(box.GetTransform().Position(), physics.World().GetPosition(collider.Body()));
    EXPECT_TRUE(boxProbe.collisions.empty());

    // The 2.5 m fall takes about 0.7 s, so most of these two seconds is spent in contact. The
    // single entry on each side shows that lasting contact sends no further messages.
    Frames(100);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f) << "rests on the ground";
    ASSERT_EQ(boxProbe.collisionOthers, std::vector<std::string>{"Ground"});
    ASSERT_EQ(groundProbe.collisionOthers, std::vector<std::string>{"Box"});
    EXPECT_EQ(boxProbe.collisions[0].otherBody, nullptr) << "the ground has no Rigidbody";
    EXPECT_EQ(groundProbe.collisions[0].otherBody, box.GetComponent<Rigidbody>());
    // Seen from the ground the box came down; seen from the box the ground came up.
    EXPECT_LT(groundProbe.collisions[0].relativeVelocity.y, -5.0f);
    // Impact speed is about sqrt(2 * 9.81 * 2.5) = 7 m/s, so a limit of 5 checks the sign with
    // room to spare.
    EXPECT_GT(boxProbe.collisions[0].relativeVelocity.y, 5.0f);
}

TEST_F(PhysicsScene, CompleteStageFallsAndItsSocketFollowsIntoAPlugBelow) {
    // The socket sits 3 m to the side, beyond the slab's 1 m reach, so the falling slab misses the
    // plug and only the socket meets it.
    GameObject& stage = MakeStage({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
    GameObject& socket = *stage.FindChild("Socket");
    GameObject& plug = MakePlug("Plug", {3.0f, -3.0f, 0.0f});
    auto& socketProbe = *socket.GetComponent<Probe>();

    Frames(10);
    EXPECT_EQ(stage.GetTransform().Position(), glm::vec3(0.0f)) << "kinematic stages hold";
    EXPECT_TRUE(socketProbe.triggers.empty()) << "a socket overlapping its own stage is no entry";

    // From here gravity acts on the stage. In 60 steps it falls about 7.2 m, which carries the
    // socket right through the plug 3 m below.
    stage.GetComponent<Rigidbody>()->SetKinematic(false);
    Frames(60);
    EXPECT_LT(stage.GetTransform().Position().y, -4.0f);
    EXPECT_EQ(socketProbe.triggers, std::vector<std::string>{"Plug/Socket"});
    EXPECT_EQ(plug.GetComponent<Probe>()->triggers, std::vector<std::string>{"Socket/Plug"});
    // The entry is reported on the object that has the trigger collider, not on the parent that
    // has the Rigidbody.
    EXPECT_EQ(stage.GetComponent<Probe>()->triggers.size(), 0u);

    // The socket's body trails its transform by at most the step it has not been handed yet.
    const glm::vec3 bodyAt = physics.World().GetPosition(socket.GetComponent<Collider>()->Body());
    // After 1.2 s the stage falls at about 11.8 m/s, so one step is about 0.24 m. The extra one
    // percent allows for rounding.
    const float fallPerStep = -stage.GetComponent<Rigidbody>()->Velocity().y * 0.02f;
    EXPECT_NEAR(bodyAt.x, 3.0f, 1e-4f);
    EXPECT_NEAR(bodyAt.y, socket.GetTransform().Position().y, fallPerStep * 1.01f);
}

TEST_F(PhysicsScene, PlugDraggedIntoSocketEntersOnceAndIsTakenOverByTheSocket) {
    GameObject& stage = MakeStage({0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
    GameObject& socket = *stage.FindChild("Socket");
    // Listens on the same object after the first probe. It must still hear the entry although the
    // first probe has by then switched the plug's collider off.
    auto& secondListener = socket.AddComponent<Probe>();
    GameObject& plug = MakePlug("Plug", {2.0f, 0.5f, 0.0f});
    plug.AddComponent<Dragger>().target = {0.0f, 0.5f, 0.0f};

    // What the game's socket does: hold the plug and switch its collisions off.
    int plugSeenFromPlugSide = 0;
    socket.GetComponent<Probe>()->onTrigger = [](const TriggerEvent& e) {
        GameObject& entered = e.other->GetGameObject();
        // ASSERT_TRUE is possible here because the lambda returns nothing; on failure it leaves
        // the lambda and not the test.
        ASSERT_TRUE(entered.CompareTag("Pin"));
        // Kinematic keeps the plug in place, the disabled collider takes its body out of the
        // world, and the disabled Dragger stops asking for a velocity.
        entered.GetComponent<Rigidbody>()->SetKinematic(true);
        e.other->SetEnabled(false);
        entered.GetComponent<Dragger>()->SetEnabled(false);
    };
    plug.GetComponent<Probe>()->onTrigger = [&](const TriggerEvent& e) {
        ++plugSeenFromPlugSide;
        // The self here is the plug's collider. Switching it off during the socket's message does
        // not cancel the plug's own message about the same entry.
        EXPECT_FALSE(e.self->Enabled()) << "the socket side runs first";
        EXPECT_EQ(e.other->GetComponent<Probe>(), socket.GetComponent<Probe>());
    };

    Frames(40);
    EXPECT_EQ(socket.GetComponent<Probe>()->triggers, std::vector<std::string>{"Plug/Socket"});
    EXPECT_EQ(secondListener.triggers, std::vector<std::string>{"Plug/Socket"});
    EXPECT_EQ(plugSeenFromPlugSide, 1);
    EXPECT_TRUE(plug.GetComponent<Collider>()->Body().IsNone());

    // Tweening the held plug into the hole: nothing physical happens any more.
    const glm::vec3 held = plug.GetTransform().Position();
    // This spot is still inside the socket. With no body in the world, the move must neither count
    // as a second entry nor be overwritten by a physics pose.
    plug.GetTransform().SetPosition({0.0f, 0.3f, 0.0f});
    Frames(20);
    EXPECT_EQ(plug.GetTransform().Position(), glm::vec3(0.0f, 0.3f, 0.0f));
    // Contact begins about 0.4 m from the socket's centre, its 0.3 reach plus the plug's 0.1. The
    // limit of 0.8 allows for the distance covered in a step.
    EXPECT_LT(glm::length(held - glm::vec3(0.0f, 0.5f, 0.0f)), 0.8f) << "it was stopped at the socket";
    EXPECT_EQ(socket.GetComponent<Probe>()->triggers.size(), 1u);
}

// One way of taking an object out of physics, paired with the way that brings it back.
struct SwitchOff {
    const char* name;
    std::function<void(GameObject&)> off;
    std::function<void(GameObject&)> on;
};

TEST_F(PhysicsScene, SwitchedOffPlugEntersNothingAndSwitchedBackOnInsideEntersAgain) {
    const std::vector<SwitchOff> cases = {
        {"collider disabled", [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject& o) { o.GetComponent<Collider>()->SetEnabled(true); }},
        {"object inactive", [](GameObject& o) { o.SetActive(false); },
         [](GameObject& o) { o.SetActive(true); }},
    };
    // Objects of earlier cases stay in the scene, so each case is built 10 m further along to keep
    // them from meeting.
    float x = 0.0f;
    for (const SwitchOff& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& stage = MakeStage({x, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
        auto& socketProbe = *stage.FindChild("Socket")->GetComponent<Probe>();
        GameObject& plug = MakePlug("Plug", {x, 3.0f, 0.0f});
        Frames(1);
        const size_t bodies = physics.World().BodyCount();

        c.off(plug);
        // No frame has run since the switch, so the body has to leave the world at once.
        EXPECT_EQ(physics.World().BodyCount(), bodies - 1);
        plug.GetTransform().SetPosition({x, 0.5f, 0.0f});
        Frames(5);
        EXPECT_TRUE(socketProbe.triggers.empty());
        // The ray passes through the plug's new place. Triggers are excluded and the slab lies
        // lower, so the plug is the one thing here it could have hit.
        EXPECT_FALSE(physics.Raycast({x, 0.5f, -5.0f}, {0.0f, 0.0f, 1.0f}, 10.0f, false).has_value());

        // The plug already overlaps the socket when its body returns, and that counts as an entry.
        c.on(plug);
        Frames(5);
        EXPECT_EQ(socketProbe.triggers, std::vector<std::string>{"Plug/Socket"});
        EXPECT_NEAR(plug.GetTransform().Position().y, 0.5f, 1e-4f) << "re-created where its transform is";
        x += 10.0f;
    }
}

TEST_F(PhysicsScene, KinematicBodyMovedByCodeCarriesItsExactPoseAndPushesPlugs) {
    GameObject& paddle = scene->CreateObject("Paddle");
    paddle.AddComponent<Rigidbody>().isKinematic = true;
    auto& paddleCollider = paddle.AddComponent<BoxCollider>();
    paddleCollider.size = {0.2f, 2.0f, 2.0f};
    GameObject& plug = MakePlug("Plug", {1.0f, 0.0f, 0.0f});
    Frames(1);

    const glm::quat turned =
        glm::normalize(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f))));
    paddle.GetTransform().SetRotation(turned);
    // Read back so that the exact comparison below is against what the transform holds, whatever
    // rounding the setter applied.
    const glm::quat asStored = paddle.GetTransform().Rotation();
    for (int i = 1; i <= 20; ++i) {
        // Steps of 0.06 m in 0.02 s amount to 3 m/s. The paddle's centre ends at x = 1.2, past the
        // plug's starting place at 1.
        paddle.GetComponent<Rigidbody>()->MovePosition({0.06f * static_cast<float>(i), 0.0f, 0.0f});
        Frames(1);
    }
    EXPECT_EQ(paddle.GetTransform().Rotation(), asStored) << "kinematic poses are never written back";
    // Written as the same product as the last MovePosition, so that exact equality of floats can
    // hold.
    const glm::vec3 end{0.06f * 20.0f, 0.0f, 0.0f};
    EXPECT_EQ(paddle.GetTransform().Position(), end);
    const PhysicsWorld& world = physics.World();
    EXPECT_EQ(world.GetPosition(paddleCollider.Body()), end);
    // A quaternion and its negative are the same rotation, hence the absolute value: a dot product
    // of 1 or -1 means equal orientation.
    EXPECT_NEAR(glm::abs(glm::dot(world.GetRotation(paddleCollider.Body()), asStored)), 1.0f, 1e-6f);
    EXPECT_GT(plug.GetComponent<Rigidbody>()->Velocity().x, 0.5f) << "the moving paddle shoves the plug";
}

TEST_F(PhysicsScene, DynamicBodyMovedByCodeStartsFromItsNewPose) {
    GameObject& box = scene->CreateObject("Box");
    box.AddComponent<Rigidbody>().useGravity = false;
    box.AddComponent<SphereCollider>();
    box.GetComponent<Rigidbody>()->SetVelocity({1.0f, 0.0f, 0.0f});
    Frames(5);
    const float x = box.GetTransform().Position().x;
    // Five steps at 1 m/s cover 5 * 0.02 = 0.1 m.
    EXPECT_NEAR(x, 0.1f, 1e-4f);

    box.GetTransform().SetPosition({5.0f, 5.0f, 5.0f});
    const glm::quat tilted = glm::angleAxis(0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    box.GetTransform().SetRotation(tilted);
    Frames(1);
    // One more step at the old 1 m/s adds 0.02 to the new x of 5. A body that ignored the move
    // would still be near 0.12.
    EXPECT_NEAR(box.GetTransform().Position().x, 5.02f, 1e-4f) << "keeps its velocity from the new place";
    EXPECT_NEAR(box.GetTransform().Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(glm::abs(glm::dot(box.GetTransform().Rotation(), tilted)), 1.0f, 1e-6f);
}

// A stage drops by switching its colliders off: with no collider carrying its
// body, the physics layer still lets a dynamic Rigidbody fall under the world's
// gravity and its drag, while a kinematic or weightless one stays put.
TEST_F(PhysicsScene, RigidbodyWithoutAnEnabledColliderFallsUnderWorldGravity) {
    // Differs from the 9.81 of the other tests, so a fall that did not read the world's setting
    // would miss the expected numbers.
    physics.World().SetGravity({0.0f, -5.0f, 0.0f});
    struct Case {
        const char* name = nullptr;
        bool kinematic = false, gravity = false;
        float drag = 0.0f;
        AxisLock freeze{};
    };
    const Case cases[] = {
        {"dynamic", false, true, 0.0f, {}},
        {"with drag", false, true, 2.0f, {}},
        {"frozen in y", false, true, 0.0f, {false, true, false}},
        {"kinematic", true, true, 0.0f, {}},
        {"without gravity", false, false, 0.0f, {}},
    };
    std::vector<GameObject*> objects;
    for (const Case& c : cases) {
        GameObject& object = scene->CreateObject(c.name);
        object.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
        auto& body = object.AddComponent<Rigidbody>();
        body.isKinematic = c.kinematic;
        body.useGravity = c.gravity;
        body.drag = c.drag;
        body.freezePosition = c.freeze;
        // The collider exists but is disabled, so these objects have no body to carry them.
        object.AddComponent<BoxCollider>().SetEnabled(false);
        objects.push_back(&object);
    }
    Frames(10);
    for (size_t i = 0; i < objects.size(); ++i) {
        const Case& c = cases[i];
        // The same integration as a body's: v += g dt, then drag, then x += v dt.
        float v = 0.0f, y = 10.0f;
        // A lock on y counts as not falling. The loop below is then skipped, leaving y at 10 and v
        // at 0 as the expected values.
        const bool falls = !c.kinematic && c.gravity && !c.freeze.y;
        for (int step = 0; step < 10 && falls; ++step) {
            // In the plain dynamic case v drops by 0.1 a step and reaches -1 after ten, which puts
            // y at 10 - 0.002 * 55 = 9.89.
            v += -5.0f * 0.02f;
            // With a drag of 2 each step keeps 1 / 1.04 of the speed, about 96 percent. Drag comes
            // after gravity and before the move, and changing that order would change the result.
            if (c.drag > 0.0f) v *= 1.0f / (1.0f + c.drag * 0.02f);
            y += v * 0.02f;
        }
        EXPECT_FLOAT_EQ(objects[i]->GetTransform().Position().y, y) << c.name;
        EXPECT_FLOAT_EQ(objects[i]->GetComponent<Rigidbody>()->Velocity().y, falls ? v : 0.0f) << c.name;
    }

    // A velocity given while no collider carries the body is where its fall goes on from;
    // a kinematic one ignores it, as it would with a body.
    objects[0]->GetComponent<Rigidbody>()->SetVelocity({3.0f, 0.0f, 0.0f});
    // Index 3 is the kinematic case, so its x must still be 0 after the step.
    objects[3]->GetComponent<Rigidbody>()->SetVelocity({3.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(objects[0]->GetTransform().Position().x, 3.0f * 0.02f);
    // SetVelocity replaced the whole vector, including the fall speed of -1 built up so far, so
    // just one step of gravity remains.
    EXPECT_FLOAT_EQ(objects[0]->GetComponent<Rigidbody>()->Velocity().y, -5.0f * 0.02f);
    EXPECT_FLOAT_EQ(objects[3]->GetTransform().Position().x, 0.0f);

    // Switching the collider back on hands the fall to a real body again.
    objects[0]->GetComponent<BoxCollider>()->SetEnabled(true);
    const float before = objects[0]->GetTransform().Position().y;
    Frames(1);
    EXPECT_LT(objects[0]->GetTransform().Position().y, before);
    // A non-null result means that a collider's body carries the Rigidbody again.
    EXPECT_NE(objects[0]->GetComponent<Rigidbody>()->BodyCollider(), nullptr);
}

TEST_F(PhysicsScene, RigidbodyAddedOrRemovedLaterChangesHowTheColliderMoves) {
    GameObject& box = scene->CreateObject("Box");
    box.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    auto& collider = box.AddComponent<BoxCollider>();
    Frames(5);
    EXPECT_EQ(box.GetTransform().Position().y, 10.0f) << "without a Rigidbody it follows its transform";
    EXPECT_EQ(collider.AttachedRigidbody(), nullptr);

    auto& body = box.AddComponent<Rigidbody>();
    // The attachment happens as soon as the component is added; no step has run yet.
    EXPECT_EQ(body.BodyCollider(), &collider);
    Frames(5);
    EXPECT_LT(box.GetTransform().Position().y, 10.0f);

    // Destroys the component and not the box. The body reference is dead from here on, while the
    // collider remains usable.
    app.Scenes().DestroyImmediate(body);
    const float stoppedAt = box.GetTransform().Position().y;
    Frames(5);
    EXPECT_EQ(box.GetTransform().Position().y, stoppedAt);
    // The collider keeps a body in the world without a Rigidbody, so the box can still be hit; it
    // just no longer falls.
    EXPECT_FALSE(collider.Body().IsNone());
}

struct DestroyCase {
    const char* name;
    bool destroySocket;  // otherwise the plug that entered
    bool immediate;
    // Two plugs enter in the same step. If the plugs are destroyed, the socket hears both; if the
    // socket is destroyed in the first message, it does not hear the second, even when the
    // destruction waits for the frame's end.
    int socketHears;
};

TEST_F(PhysicsScene, DestroyingEitherSideInsideOnTriggerEnterIsSafe) {
    const std::vector<DestroyCase> cases = {
        {"plug, immediately", false, true, 2},
        {"plug, at frame end", false, false, 2},
        {"socket, immediately", true, true, 1},
        {"socket, at frame end", true, false, 1},
    };
    float x = 0.0f;
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& stage = MakeStage({x, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
        GameObject& socket = *stage.FindChild("Socket");
        Handle<GameObject> socketHandle(&socket);
        auto& probe = *socket.GetComponent<Probe>();
        // Two plugs entering during the same step.
        GameObject& a = MakePlug("A", {x, 3.0f, 0.0f});
        GameObject& b = MakePlug("B", {x, 3.0f, 0.2f});
        // References to destroyed objects must not be used, so the checks after the frames go
        // through handles.
        Handle<GameObject> ha(&a), hb(&b);
        Frames(1);
        int heard = 0;
        // The destroy call has to stay last. With the socket as victim it can delete the probe
        // that owns this function, so nothing captured may be used after it.
        probe.onTrigger = [&](const TriggerEvent& e) {
            ++heard;
            GameObject& victim = c.destroySocket ? e.self->GetGameObject() : e.other->GetGameObject();
            if (c.immediate)
                app.Scenes().DestroyImmediate(victim);
            else
                app.Scenes().Destroy(victim);
        };
        a.GetTransform().SetPosition({x, 0.5f, 0.0f});
        // Both plugs are moved into the socket before the next frame, with centres 0.1 m apart, so
        // that both enter in the same step.
        b.GetTransform().SetPosition({x, 0.5f, 0.1f});
        Frames(3);
        EXPECT_EQ(heard, c.socketHears);
        EXPECT_EQ(socketHandle.IsValid(), !c.destroySocket);
        // The plugs survive exactly when the socket was the victim. In the other cases each plug
        // is destroyed by its own entry.
        EXPECT_EQ(ha.IsValid(), c.destroySocket);
        EXPECT_EQ(hb.IsValid(), c.destroySocket);
        for (const Handle<GameObject>& plug : {ha, hb}) {
            if (plug) {
                EXPECT_TRUE(plug->GetComponent<Probe>()->triggers.empty()) << "its socket went first";
            }
        }
        x += 10.0f;
    }
}

TEST_F(PhysicsScene, NothingMovesOrEntersAtTimeScaleZero) {
    MakeStage({0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
    GameObject& box = scene->CreateObject("Box");
    // Starts inside the socket and under gravity, so a single physics step would already show in
    // both the position and the triggers.
    box.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    box.AddComponent<Rigidbody>();
    box.AddComponent<SphereCollider>().radius = 0.1f;
    auto& probe = box.AddComponent<Probe>();

    app.Time().timeScale = 0.0f;
    Frames(20);
    EXPECT_EQ(box.GetTransform().Position(), glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_TRUE(probe.triggers.empty());

    app.Time().timeScale = 1.0f;
    // The overlap was there all along, but it is reported only once time runs again.
    Frames(2);
    EXPECT_LT(box.GetTransform().Position().y, 0.5f);
    EXPECT_EQ(probe.triggers, std::vector<std::string>{"Socket/Box"});
}

TEST_F(PhysicsScene, RaycastFindsScaledOffsetCollidersAndSkipsTriggersUnlessAsked) {
    GameObject& wall = scene->CreateObject("Wall");
    wall.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    auto& box = wall.AddComponent<BoxCollider>();
    box.center = {0.0f, 0.0f, -0.5f};
    GameObject& veil = scene->CreateObject("Veil");
    veil.GetTransform().SetPosition({0.0f, 0.0f, -5.0f});
    auto& trigger = veil.AddComponent<SphereCollider>();
    trigger.isTrigger = true;

    // The box spans z in [-2, 0]: a 1 m box, doubled, shifted by a doubled -0.5.
    auto hit = physics.Raycast({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 3.0f}, 50.0f, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &box);
    // The ray starts at z = -10 and meets the box at -2. The direction has length 3, yet the
    // distance is 8 metres, so it does not depend on the direction's length.
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

    // With triggers included, the veil around z = -5 lies in front of the wall and is hit first.
    hit = physics.Raycast({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &trigger);

    // Moved since the last step, and still found where it now is.
    wall.GetTransform().SetPosition({30.0f, 0.0f, 0.0f});
    // No frame runs in this test, so the raycast has to take the wall's new position from its
    // transform.
    hit = physics.Raycast({30.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &box);
}

TEST_F(PhysicsScene, DegenerateColliderLogsAndHasNoBody) {
    // Capture is turned on before the collider is added, because the complaint is logged as soon
    // as that happens.
    app.Log().SetCapture(true);
    GameObject& flat = scene->CreateObject("Flat");
    // A zero scale in y leaves the box with no thickness, so no body can be built from it.
    flat.GetTransform().SetLocalScale({1.0f, 0.0f, 1.0f});
    auto& box = flat.AddComponent<BoxCollider>();
    EXPECT_TRUE(box.Body().IsNone());
    ASSERT_EQ(app.Log().Captured().size(), 1u);
    // The message has to name the object, so that someone reading the log can find it in the
    // scene.
    EXPECT_NE(app.Log().Captured()[0].find("Flat"), std::string::npos);
    // Stepping with a collider that has no body must still work.
    Frames(2);
}

}  // namespace
}  // namespace Engine
