#pragma once
// The sample scenes' builders and the pieces they share.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/samples/sample_registry.h"
#include "game/util/json_fields.h"

namespace Corvanta::Managers {
class MainManager;
}
namespace Corvanta::InputSystem {
class InputControl;
class Joystick;
}  // namespace Corvanta::InputSystem

namespace Socketfall::Samples {

void BuildRunner(Engine::Scene& scene, const SampleContext& context);
void BuildSwerve(Engine::Scene& scene, const SampleContext& context);
void BuildStack(Engine::Scene& scene, const SampleContext& context);
void BuildDebug(Engine::Scene& scene, const SampleContext& context);

/// A sample's data file, samples/<name>.json, kept alive with the fields read from it.
struct SampleData {
    SampleData(const SampleContext& context, const std::string& name);
    nlohmann::json doc;
    JsonFields fields;
};

/// The hub with its bus and an input manager using `control` (may be null).
/// On the first frame a starter initializes the input scheme and the level
/// components, then raises LevelStart, as a level start would.
Corvanta::Managers::MainManager& AddHub(Engine::Scene& scene, Corvanta::InputSystem::InputControl* control);
/// The main camera at `position` looking at `target`.
Engine::GameObject& AddCamera(Engine::Scene& scene, glm::vec3 position, glm::vec3 target,
                              float fieldOfView = 50.0f);
/// The gradient background.
void AddBackground(Engine::Scene& scene, glm::vec4 bottom, glm::vec4 top);
/// A lit material of one colour.
std::shared_ptr<Engine::Material> Paint(glm::vec4 color);
/// A box of `size` (metres) centred on the origin, with slightly rounded edges.
std::shared_ptr<const Engine::Mesh> BoxMesh(glm::vec3 size);
/// An upright capsule of `radius` and full `height`, centred on the origin.
std::shared_ptr<const Engine::Mesh> CapsuleMesh(float radius, float height, int rings = 8, int segments = 24);
/// A drawn box with a solid box collider, its centre at `position`.
Engine::GameObject& AddBox(Engine::Scene& scene, const std::string& name, glm::vec3 position, glm::vec3 size,
                           glm::vec4 color, bool solid = true);
/// A mesh drawn on `object`.
void AddMesh(Engine::GameObject& object, std::shared_ptr<const Engine::Mesh> mesh, glm::vec4 color);
/// A full-screen input area with a joystick whose base and knob are circles; the fields from `f`.
Corvanta::InputSystem::Joystick& AddJoystick(Engine::Scene& scene, const JsonFields& f);
/// A line of screen text anchored at the top of the screen.
void AddCaption(Engine::Scene& scene, const std::string& text, glm::vec4 color = glm::vec4(1.0f));

}  // namespace Socketfall::Samples
