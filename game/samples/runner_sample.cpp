// runner: a character walked with the on-screen joystick among boxes, the chase camera behind it.

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/scene/animation_parameters.h"
#include "game/input/character_controller.h"
#include "game/input/character_movement.h"
#include "game/input/chase_cam.h"
#include "game/input/joystick.h"
#include "game/samples/samples.h"

namespace Socketfall::Samples {

namespace {

using Corvanta::InputSystem::CharacterController;
using Corvanta::InputSystem::CharacterMovement;
using Corvanta::InputSystem::PlayerScriptable;

// Keeps the camera rig on the character without turning with it.
class FollowPosition : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> target;
    void LateUpdate() override {
        if (const Engine::GameObject* t = target.Get())
            GetTransform().SetPosition(t->GetTransform().Position());
    }
};

// S shakes the camera.
class ShakeKey : public Engine::Component {
public:
    Engine::Handle<Corvanta::Utility::ChaseCam> cam;
    void Update() override {
        const Engine::Input* input = Engine::FindSystem<Engine::Input>();
        if (input && input->GetKeyDown(Engine::Key::S))
            if (auto* c = cam.Get()) c->Shake();
    }
};

// The body bobs while the animator says "Run", faster with "Speed".
class BobWhileRunning : public Engine::Component {
public:
    void Update() override {
        const auto* animator = GetComponent<Engine::AnimationParameters>();
        if (!animator) return;
        phase_ +=
            Engine::Application::Current().Time().deltaTime * (6.0f + 20.0f * animator->GetFloat("Speed"));
        const float lift = animator->GetBool("Run") ? 0.08f * std::abs(std::sin(phase_)) : 0.0f;
        GetTransform().SetLocalPosition(glm::vec3(0.0f, lift, 0.0f));
    }

private:
    float phase_ = 0.0f;
};

// The tuning asset, kept by the scene that reads it.
class TuningAsset : public Engine::Component {
public:
    PlayerScriptable value;
};

}  // namespace

void BuildRunner(Engine::Scene& scene, const SampleContext& context) {
    SampleData data(context, "runner");
    const JsonFields& f = data.fields;
    const JsonFields player = f.Object("player");
    PlayerScriptable& tuning = scene.CreateObject("PlayerScriptable").AddComponent<TuningAsset>().value;
    tuning.Speed = player.Float("Speed");
    tuning.turnSmoothTime = player.Float("turnSmoothTime", 0.2f);

    AddBackground(scene, f.Color("skyBottom"), f.Color("skyTop"));
    const JsonFields ground = f.Object("ground");
    const glm::vec2 groundSize = ground.Vec2("size");
    AddBox(scene, "Ground", {0.0f, -0.25f, 0.0f}, {groundSize.x, 0.5f, groundSize.y}, ground.Color("color"));
    const auto& obstacles = f.Array("obstacles");
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const JsonFields o = f.Element("obstacles", i);
        const glm::vec3 size = o.Vec3("size");
        const glm::vec3 at = o.Vec3("position");
        AddBox(scene, "Obstacle" + std::to_string(i), {at.x, size.y * 0.5f, at.z}, size, o.Color("color"));
    }

    const JsonFields look = f.Object("character");
    Engine::GameObject& character = scene.CreateObject("Character");
    character.GetTransform().SetPosition({0.0f, CharacterMovement::kWalkHeight, 0.0f});
    auto& controller = character.AddComponent<CharacterController>();
    controller.radius = look.Float("radius");
    controller.height = look.Float("height");
    Engine::GameObject& body = character.AddChild("Body");
    AddMesh(body, CapsuleMesh(controller.radius, controller.height), look.Color("color"));
    auto& animator = body.AddComponent<Engine::AnimationParameters>();
    body.AddComponent<BobWhileRunning>();
    // A visor, so the heading shows.
    Engine::GameObject& visor = body.AddChild("Visor");
    visor.GetTransform().SetLocalPosition({0.0f, controller.height * 0.25f, controller.radius * 0.8f});
    AddMesh(visor, BoxMesh({controller.radius * 1.2f, controller.radius * 0.4f, controller.radius * 0.5f}),
            look.Color("visorColor"));

    auto& joystick = AddJoystick(scene, f.Object("joystick"));
    auto& movement = character.AddComponent<CharacterMovement>();
    movement.dynamicJoystick = &joystick;
    movement._playerScriptable = &tuning;
    movement.anim = &animator;

    const JsonFields chase = f.Object("chaseCam");
    Engine::GameObject& rig = scene.CreateObject("CameraRig");
    rig.AddComponent<FollowPosition>().target = &character;
    Engine::GameObject& anchor = rig.AddChild("ChaseAnchor");
    const glm::vec3 offset = chase.Vec3("offset");
    anchor.GetTransform().SetLocalPosition(offset);
    Engine::GameObject& camera = AddCamera(scene, character.GetTransform().Position() + offset,
                                           character.GetTransform().Position(), chase.Float("fieldOfView"));
    auto& cam = camera.AddComponent<Corvanta::Utility::ChaseCam>();
    cam.lookAt = &character;
    cam.moveTo.push_back(&anchor);
    cam.chaseTime = chase.Float("chaseTime");
    cam.shakeDuration = chase.Float("shakeDuration");
    cam.shakeAmount = chase.Float("shakeAmount");
    cam.decreaseFactor = chase.Float("decreaseFactor");
    camera.AddComponent<ShakeKey>().cam = &cam;

    AddHub(scene, &joystick);
    AddCaption(scene, "drag to walk  -  S shakes the camera", f.Color("captionColor"));
}

}  // namespace Socketfall::Samples
