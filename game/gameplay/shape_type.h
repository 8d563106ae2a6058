#pragma once
// The shapes of sockets and pins: the renderer's shape enumeration, which
// draws them, is the game's too, so level data and meshes cannot drift apart.

#include <optional>
#include <string_view>

#include "engine/render/shapes.h"

using ShapeType = Engine::ShapeType;

/// Shape names exactly as level files spell them, in value order.
inline constexpr const auto& kShapeTypeNames = Engine::kShapeNames;

constexpr std::string_view ShapeTypeName(ShapeType shape) {
    return Engine::ShapeName(shape);
}

/// The shape spelled exactly as in kShapeTypeNames, or nothing.
constexpr std::optional<ShapeType> ShapeTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kShapeTypeNames.size(); ++i)
        if (kShapeTypeNames[i] == name) return static_cast<ShapeType>(i);
    return std::nullopt;
}
