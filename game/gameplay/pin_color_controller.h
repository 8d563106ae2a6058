#pragma once
// The pin's meshes, offered the colour of the stage it is seated in.

#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/scene/mesh_renderer.h"

class PinColorController : public Engine::Component {
public:
    /// The pin's mesh renderers.
    std::vector<Engine::Handle<Engine::MeshRenderer>> _pinMeshes;

    /// Offered the stage colour when the pin is lowered. Pins keep their own
    /// colours, which is how the player tells them apart; the offer is only kept.
    void ColorChange(glm::vec4 mat);
    /// The last colour offered, if any.
    std::optional<glm::vec4> OfferedColor() const { return offered_; }

private:
    std::optional<glm::vec4> offered_;
};
