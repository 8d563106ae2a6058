// stack: boxes stacked on a moving block with StackFollow; the CameraController keeps it framed.

#include <cmath>

#include "engine/core/application.h"
#include "game/input/camera_followers.h"
#include "game/samples/samples.h"
#include "game/util/smooth_damp.h"

namespace Socketfall::Samples {

namespace {

// Drives round a circle, facing where it goes.
class Patrol : public Engine::Component {
public:
    float radius = 6.0f;
    /// Metres per second along the circle.
    float speed = 3.0f;
    float angle = 0.0f;

    void Update() override {
        angle += Engine::Application::Current().Time().deltaTime * speed / radius;
        const glm::vec3 p = GetTransform().Position();
        GetTransform().SetPosition({radius * std::sin(angle), p.y, radius * std::cos(angle)});
        GetTransform().SetRotation(
            Corvanta::Utility::LookRotation({std::cos(angle), 0.0f, -std::sin(angle)}));
    }
};

}  // namespace

void BuildStack(Engine::Scene& scene, const SampleContext& context) {
    SampleData data(context, "stack");
    const JsonFields& f = data.fields;
    AddBackground(scene, f.Color("skyBottom"), f.Color("skyTop"));
    const glm::vec2 groundSize = f.Vec2("groundSize");
    AddBox(scene, "Ground", {0.0f, -0.25f, 0.0f}, {groundSize.x, 0.5f, groundSize.y}, f.Color("groundColor"),
           false);

    const JsonFields leaderData = f.Object("leader");
    const glm::vec3 size = leaderData.Vec3("size");
    auto& patrol =
        AddBox(scene, "Leader", {0.0f, size.y * 0.5f, 0.0f}, size, leaderData.Color("color"), false)
            .AddComponent<Patrol>();
    patrol.radius = leaderData.Float("pathRadius");
    patrol.speed = leaderData.Float("speed");
    patrol.Update();

    // Each box copies the placement of the point on top of the one below.
    Engine::GameObject* below = &patrol.GetGameObject();
    const auto& colors = f.Array("stackColors");
    for (size_t i = 0; i < colors.size(); ++i) {
        Engine::GameObject& top = below->AddChild("StackPoint");
        top.GetTransform().SetLocalPosition({0.0f, size.y, 0.0f});
        Engine::GameObject& box =
            AddBox(scene, "Stacked" + std::to_string(i), top.GetTransform().Position(), size,
                   JsonFields(colors[i], "data/samples/stack.json").Color("color"), false);
        box.AddComponent<Corvanta::Utility::StackFollow>().stackpos = &top;
        below = &box;
    }

    const JsonFields cam = f.Object("camera");
    const glm::vec3 offset = cam.Vec3("offset");
    Engine::GameObject& camera = AddCamera(scene, patrol.GetTransform().Position() + offset,
                                           patrol.GetTransform().Position(), cam.Float("fieldOfView"));
    auto& controller = camera.AddComponent<Corvanta::Utility::CameraController>();
    controller.target = &patrol.GetGameObject();
    controller.offset = offset;
    controller.smoothSpeed = cam.Float("smoothSpeed");

    AddHub(scene, nullptr);
    AddCaption(scene, "the stack follows its leader");
}

}  // namespace Socketfall::Samples
