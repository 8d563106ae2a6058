#pragma once
// The shapes of sockets and pins.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/render/shapes.h"

enum class ShapeType : int32_t {
    Cube = 0,
    Circle = 1,
    Hearth = 2,
    Plus = 3,
    Octagon = 4,
    Hexagon = 5,
    Star = 6,
    Elips = 7
};

inline constexpr std::array<std::string_view, 8> kShapeTypeNames = {"Cube",    "Circle",  "Hearth", "Plus",
                                                                    "Octagon", "Hexagon", "Star",   "Elips"};

constexpr std::string_view ShapeTypeName(ShapeType shape) {
    return kShapeTypeNames[static_cast<size_t>(shape)];
}

/// The shape spelled exactly as in kShapeTypeNames, or nothing.
constexpr std::optional<ShapeType> ShapeTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kShapeTypeNames.size(); ++i)
        if (kShapeTypeNames[i] == name) return static_cast<ShapeType>(i);
    return std::nullopt;
}

/// The renderer's shape of the same value (the two enumerations share their numbering).
constexpr Engine::ShapeType ToEngineShape(ShapeType shape) {
    return static_cast<Engine::ShapeType>(shape);
}
/// The game's shape of the same value.
constexpr ShapeType FromEngineShape(Engine::ShapeType shape) {
    return static_cast<ShapeType>(shape);
}
