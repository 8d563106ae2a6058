#pragma once
// The plug shapes of the game: the shape of a pin and of the socket hole that
// accepts it. The numeric values are stored in level files, so the order never
// changes; new shapes go at the end.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec4.hpp>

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

/// Shape names exactly as level files spell them, in value order.
inline constexpr std::array<std::string_view, kShapeCount> kShapeTypeNames = {
    "Cube", "Circle", "Hearth", "Plus", "Octagon", "Hexagon", "Star", "Elips"};

/// The shape's name as written in level files ("Cube", "Hearth", ...).
constexpr std::string_view ShapeTypeName(ShapeType shape) {
    const auto index = static_cast<size_t>(shape);
    return index < kShapeTypeNames.size() ? kShapeTypeNames[index] : std::string_view("Unknown");
}

/// The shape spelled exactly as in kShapeTypeNames, or nothing.
constexpr std::optional<ShapeType> ShapeTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kShapeTypeNames.size(); ++i)
        if (kShapeTypeNames[i] == name) return static_cast<ShapeType>(i);
    return std::nullopt;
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
