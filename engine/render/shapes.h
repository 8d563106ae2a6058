#pragma once
// The plug shapes of the game. The numeric values are stored in level files,
// so the order never changes; new shapes go at the end.

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec4.hpp>

namespace Engine {

/// Shape of a plug and of the socket hole that accepts it.
enum class ShapeType : int32_t {
    Cube = 0,
    Circle = 1,
    Hearth = 2,
    Plus = 3,
    Octagon = 4,
    Hexagon = 5,
    Star = 6,
    Elips = 7,
};

/// Number of ShapeType values.
inline constexpr int kShapeCount = 8;

/// Every shape in value order, for loops and tables.
inline constexpr std::array<ShapeType, kShapeCount> kAllShapes = {
    ShapeType::Cube,    ShapeType::Circle,  ShapeType::Hearth, ShapeType::Plus,
    ShapeType::Octagon, ShapeType::Hexagon, ShapeType::Star,   ShapeType::Elips,
};

/// Every shape's name as written in level files, in value order.
inline constexpr std::array<std::string_view, kShapeCount> kShapeNames = {"Cube",    "Circle",  "Hearth", "Plus",
                                                                         "Octagon", "Hexagon", "Star",   "Elips"};

/// The shape's name as written in level files ("Cube", "Hearth", ...).
constexpr std::string_view ShapeName(ShapeType shape) {
    const auto index = static_cast<size_t>(shape);
    return index < kShapeNames.size() ? kShapeNames[index] : std::string_view("Unknown");
}

/// The bright, saturated colour each plug shape wears, so a player tells
/// plugs apart by colour as well as by silhouette.
constexpr glm::vec4 PlugColor(ShapeType shape) {
    switch (shape) {
        case ShapeType::Cube:
            return {0.96f, 0.27f, 0.32f, 1.0f};
        case ShapeType::Circle:
            return {1.00f, 0.58f, 0.12f, 1.0f};
        case ShapeType::Hearth:
            return {0.98f, 0.30f, 0.62f, 1.0f};
        case ShapeType::Plus:
            return {0.25f, 0.82f, 0.36f, 1.0f};
        case ShapeType::Octagon:
            return {0.20f, 0.55f, 0.98f, 1.0f};
        case ShapeType::Hexagon:
            return {0.62f, 0.33f, 0.95f, 1.0f};
        case ShapeType::Star:
            return {1.00f, 0.84f, 0.12f, 1.0f};
        case ShapeType::Elips:
            return {0.10f, 0.80f, 0.86f, 1.0f};
    }
    return glm::vec4(1.0f);
}

}  // namespace Engine
