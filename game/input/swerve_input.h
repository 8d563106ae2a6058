#pragma once
// The swerve scheme: the finger's movement since the previous drag event.

#include <glm/vec3.hpp>

#include "game/core/event_args.h"
#include "game/input/input_control.h"

namespace Corvanta::InputSystem {

/// Reports each drag as the finger's movement since the previous one, in
/// fractions of the screen width times the authored sensitivity.
class SwerveInput : public InputControl {
public:
    /// Authored; divided by the screen width in pixels at Initialize.
    float sensitivity = 1.0f;
    /// The previous finger position, screen pixels.
    glm::vec3 lastPosition{0.0f};
    /// The one payload of every signal: a listener that keeps values must copy them.
    Managers::Events::Vector3Args axisArgs;
    Engine::UI::Image* inputArea = nullptr;

    void Initialize() override;
    void SetInput(bool enabled) override;
    void OnPointerDown(const Engine::PointerEventData& event) override;
    void OnDrag(const Engine::PointerEventData& event) override;
    void OnPointerUp(const Engine::PointerEventData& event) override;
};

}  // namespace Corvanta::InputSystem
