// swerve: a block follows the finger's swerve left and right on a track (the HorizontalSwerve scheme).

#include <algorithm>

#include <glm/vec4.hpp>

#include "engine/ui/rect_transform.h"
#include "game/core/event_handler.h"
#include "game/core/game_settings.h"
#include "game/core/hx_behaviour.h"
#include "game/core/main_manager.h"
#include "game/input/swerve_input.h"
#include "game/samples/samples.h"

namespace Socketfall::Samples {

namespace {

using Corvanta::Managers::MainManager;
using Corvanta::Managers::Events::EventArgs;
using Corvanta::Managers::Events::Vector3Args;

// Slides sideways by each drag's axis value; only x counts in the horizontal scheme.
class SwerveFollower : public Corvanta::Managers::Game::HXBehaviour {
public:
    /// Metres moved per unit of axis (one screen width of finger travel times the sensitivity).
    float metresPerAxis = 4.0f;
    /// How far from the track's middle the block may go, metres.
    float halfTravel = 2.5f;

    void OnSceneLoadComplete() override {
        MainManager::Instance()->eventManager->RegisterOnStationary(
            Corvanta::Managers::Events::Bind<&SwerveFollower::OnSwerve>(this), true);
    }
    void OnSwerve(EventArgs* args) {
        const auto* axis = dynamic_cast<const Vector3Args*>(args);
        if (!axis) return;
        glm::vec3 p = GetTransform().Position();
        p.x = std::clamp(p.x + axis->x * metresPerAxis, -halfTravel, halfTravel);
        GetTransform().SetPosition(p);
    }
};

// The settings asset of the sample, kept by its scene.
class SettingsAsset : public Engine::Component {
public:
    Corvanta::Managers::EditorGameSettings value;
};

}  // namespace

void BuildSwerve(Engine::Scene& scene, const SampleContext& context) {
    SampleData data(context, "swerve");
    const JsonFields& f = data.fields;
    AddBackground(scene, f.Color("skyBottom"), f.Color("skyTop"));

    const JsonFields track = f.Object("track");
    const float width = track.Float("width"), length = track.Float("length");
    AddBox(scene, "Track", {0.0f, -0.25f, length * 0.5f - 4.0f}, {width, 0.5f, length}, track.Color("color"));
    for (int side = -1; side <= 1; side += 2)
        AddBox(scene, side < 0 ? "LeftRail" : "RightRail",
               {side * (width * 0.5f + 0.15f), 0.15f, length * 0.5f - 4.0f}, {0.3f, 0.3f, length},
               track.Color("railColor"));
    for (int i = 0; i < 8; ++i)
        AddBox(scene, "Marker" + std::to_string(i), {0.0f, 0.01f, 2.0f + i * 4.0f}, {0.15f, 0.02f, 1.5f},
               track.Color("markerColor"), false);

    const JsonFields block = f.Object("block");
    const glm::vec3 size = block.Vec3("size");
    Engine::GameObject& swerver =
        AddBox(scene, "Swerver", {0.0f, size.y * 0.5f, 0.0f}, size, block.Color("color"), false);
    auto& follower = swerver.AddComponent<SwerveFollower>();
    follower.metresPerAxis = block.Float("metresPerAxis");
    follower.halfTravel = width * 0.5f - size.x * 0.5f;

    AddCamera(scene, f.Vec3("cameraPosition"), f.Vec3("cameraTarget"), f.Float("fieldOfView"));

    auto& settings = scene.CreateObject("EditorGameSettings").AddComponent<SettingsAsset>().value;
    const std::string scheme = f.String("controllerType");
    if (scheme != "HorizontalSwerve")
        f.Fail("controllerType", "is \"" + scheme + "\"; this sample shows \"HorizontalSwerve\"");
    settings.controllerType = Corvanta::InputSystem::ControllerType::HorizontalSwerve;

    Engine::GameObject& area = scene.CreateObject("SwerveArea");
    area.AddComponent<Engine::UI::Image>().color = glm::vec4(0.0f);
    auto& swerve = area.AddComponent<Corvanta::InputSystem::SwerveInput>();
    swerve.sensitivity = f.Float("sensitivity");
    auto& hub = AddHub(scene, &swerve);
    hub.editorGameSettings = &settings;
    AddCaption(scene, "drag left and right");
}

}  // namespace Socketfall::Samples
