#pragma once
// Where the game controller's cursor is: a ringed target whose centre is the
// point that A presses, over every panel and the iris, shown only while the
// pad is the one playing.

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Corvanta::Managers::Menu {

/// On an element of the canvas; moves `pointer` to the cursor after every frame's updates.
class GamepadPointer : public Engine::Component {
public:
    /// Pinned to the canvas's lower-left corner; its pivot is the point pressed.
    Engine::Handle<Engine::GameObject> pointer;
    /// The target's fill: `pressedColor` while A holds, else `restColor`.
    Engine::Handle<Engine::UI::Image> ring;
    glm::vec4 restColor{1.0f};
    glm::vec4 pressedColor{1.0f};

    void LateUpdate() override;
};

}  // namespace Corvanta::Managers::Menu
