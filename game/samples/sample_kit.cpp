#include <cmath>

#include "engine/physics/shape_colliders.h"
#include "engine/render/mesh_factory.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene_effects.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/event_runner.h"
#include "game/core/hx_behaviour.h"
#include "game/core/main_manager.h"
#include "game/input/input_manager.h"
#include "game/input/joystick.h"
#include "game/samples/samples.h"
#include "game/util/smooth_damp.h"

namespace Socketfall::Samples {

using namespace Corvanta::Managers;

namespace {

// Starts what a level start starts: the input scheme, the level components, LevelStart.
class SampleStarter : public Engine::Component {
public:
    void Start() override {
        MainManager& hub = *MainManager::Instance();
        if (hub.inputManager) hub.inputManager->Initialize();
        Game::HXBehaviour::Initialize();
        Events::EventRunner::LevelStart();
    }
};

}  // namespace

SampleData::SampleData(const SampleContext& context, const std::string& name)
    : doc(JsonFields::ParseFile(context.dataDir + "samples/" + name + ".json")),
      fields(doc, "data/samples/" + name + ".json") {}

MainManager& AddHub(Engine::Scene& scene, Corvanta::InputSystem::InputControl* control) {
    Engine::GameObject& managers = scene.CreateObject("Managers");
    auto& hub = managers.AddComponent<MainManager>();
    // No publisher SDK start and no level flow here: the sample is its own level.
    hub.initializeOnSdkReady = false;
    hub.eventManager = std::make_unique<Events::EventManager>();
    hub.eventManager->Initialize();
    hub.inputManager = &managers.AddChild("InputManager").AddComponent<InputManager>();
    hub.inputManager->controlSystem = control;
    managers.AddComponent<SampleStarter>();
    return hub;
}

Engine::GameObject& AddCamera(Engine::Scene& scene, glm::vec3 position, glm::vec3 target, float fieldOfView) {
    Engine::GameObject& object = scene.CreateObject("Main Camera");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(Corvanta::Utility::LookRotation(target - position));
    auto& camera = object.AddComponent<Engine::CameraComponent>();
    camera.fieldOfView = fieldOfView;
    camera.nearClip = 0.3f;
    camera.farClip = 120.0f;
    return object;
}

void AddBackground(Engine::Scene& scene, glm::vec4 bottom, glm::vec4 top) {
    auto& background = scene.CreateObject("Background").AddComponent<Engine::BackgroundRenderer>();
    background.material->SetColor("_BottomColor", bottom);
    background.material->SetColor("_TopColor", top);
    scene.CreateObject("Post Process Volume").AddComponent<Engine::PostProcessVolume>().vignetteIntensity =
        0.15f;
}

std::shared_ptr<Engine::Material> Paint(glm::vec4 color) {
    auto material = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    material->SetColor("_BaseColor", color);
    return material;
}

std::shared_ptr<const Engine::Mesh> BoxMesh(glm::vec3 size) {
    const float bevel = std::min({size.x, size.y, size.z}) * 0.08f;
    const auto outline = Engine::MeshFactory::RoundedRectOutline({size.x, size.y}, bevel * 1.5f, 3);
    return std::make_shared<const Engine::Mesh>(Engine::MeshFactory::Extrude(outline, {}, size.z, bevel, 2));
}

std::shared_ptr<const Engine::Mesh> CapsuleMesh(float radius, float height, int rings, int segments) {
    // A sphere cut at its equator, the halves pulled apart by the straight part.
    constexpr float kPi = 3.14159265358979f;
    const float half = std::max(height * 0.5f - radius, 0.0f);
    Engine::Mesh mesh;
    rings = std::max(rings, 2) & ~1;
    for (int r = 0; r <= rings + 1; ++r) {
        // Ring rings/2 is drawn twice, once per half, so the straight part has flat normals between them.
        const int ring = r <= rings / 2 ? r : r - 1;
        const float phi = kPi * static_cast<float>(ring) / static_cast<float>(rings) - 0.5f * kPi;
        const float lift = r <= rings / 2 ? -half : half;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi),
                              std::cos(phi) * std::sin(theta));
            mesh.positions.push_back(n * radius + glm::vec3(0.0f, lift, 0.0f));
            mesh.normals.push_back(n);
        }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    const auto rows = static_cast<uint32_t>(rings + 1);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    return std::make_shared<const Engine::Mesh>(std::move(mesh));
}

void AddMesh(Engine::GameObject& object, std::shared_ptr<const Engine::Mesh> mesh, glm::vec4 color) {
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.materials.push_back(Paint(color));
}

Engine::GameObject& AddBox(Engine::Scene& scene, const std::string& name, glm::vec3 position, glm::vec3 size,
                           glm::vec4 color, bool solid) {
    Engine::GameObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(position);
    AddMesh(object, BoxMesh(size), color);
    if (solid) object.AddComponent<Engine::BoxCollider>().size = size;
    return object;
}

Corvanta::InputSystem::Joystick& AddJoystick(Engine::Scene& scene, const JsonFields& f) {
    // No RectTransform: the area is the whole screen, as the joystick expects.
    Engine::GameObject& area = scene.CreateObject("JoystickArea");
    area.AddComponent<Engine::UI::Image>().color = glm::vec4(0.0f);
    auto& joystick = area.AddComponent<Corvanta::InputSystem::Joystick>();
    joystick.handlerRange = f.Float("handlerRange");
    joystick.moveable = f.Bool("moveable");
    joystick.showGraphics = f.Bool("showGraphics");
    joystick.animated = f.Bool("animated");
    joystick.showDuration = f.Float("showDuration");
    const float knob = f.Float("knobSize");

    Engine::GameObject& base = area.AddChild("Background");
    auto& baseRect = base.AddComponent<Engine::UI::RectTransform>();
    baseRect.size = glm::vec2(2.0f * joystick.handlerRange + knob);
    auto& ring = base.AddComponent<Engine::UI::Image>();
    ring.circle = true;
    ring.color = f.Color("baseColor");
    joystick.background = &base.AddComponent<Engine::UI::CanvasGroup>();
    Engine::GameObject& handler = base.AddChild("Handler");
    handler.AddComponent<Engine::UI::RectTransform>().size = glm::vec2(knob);
    auto& knobImage = handler.AddComponent<Engine::UI::Image>();
    knobImage.circle = true;
    knobImage.color = f.Color("knobColor");
    knobImage.shadow = true;
    joystick.handler = &handler;
    // Hidden until the first press.
    base.SetActive(!joystick.showGraphics || joystick.animated);
    return joystick;
}

void AddCaption(Engine::Scene& scene, const std::string& text, glm::vec4 color) {
    Engine::GameObject& object = scene.CreateObject("Caption");
    auto& rect = object.AddComponent<Engine::UI::RectTransform>();
    rect.SetAnchor({0.5f, 1.0f});
    rect.pivot = {0.5f, 1.0f};
    rect.anchoredPosition = {0.0f, -24.0f};
    rect.size = {520.0f, 40.0f};
    auto& caption = object.AddComponent<Engine::UI::Text>();
    caption.text = text;
    caption.fontSize = 26.0f;
    caption.color = color;
}

}  // namespace Socketfall::Samples
