#pragma once
// The plug shapes of the game. The numeric values are stored in level files,
// so the order never changes; new shapes go at the end.

#include <array>
#include <cstdint>
#include <string_view>

namespace Engine {

/// Shape of a plug and of the socket hole that accepts it.
enum class ShapeType : uint8_t {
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

/// The shape's name as written in level files ("Cube", "Hearth", ...).
constexpr std::string_view ShapeName(ShapeType shape) {
    constexpr std::array<std::string_view, kShapeCount> names = {"Cube",    "Circle",  "Hearth", "Plus",
                                                                  "Octagon", "Hexagon", "Star",   "Elips"};
    const auto index = static_cast<size_t>(shape);
    return index < names.size() ? names[index] : std::string_view("Unknown");
}

}  // namespace Engine
