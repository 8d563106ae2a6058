#pragma once
// Which shape a pin shows and is: one child object per look, one of them on.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/art/shape_type.h"

class PlugStylecontroller : public Engine::Component {
public:
    /// One available look of the pin.
    struct StyleData {
        ShapeType _shapeType = ShapeType::Cube;
        /// The child that shows this shape and carries a collider.
        Engine::Handle<Engine::GameObject> ShapeObject;
    };

    /// The pin's shape.
    ShapeType _selectedShape = ShapeType::Cube;
    /// Every look, in authored order.
    std::vector<StyleData> Styles;

    /// Shows only the look of the selected shape.
    void Start() override;
    /// Switches every look off.
    void CloseAll();
    /// Switches on every look of the selected shape.
    void OpenOne();
    /// Switches off the pin's own collider, then each look's collider in list order.
    void CloseCollisions();
};
