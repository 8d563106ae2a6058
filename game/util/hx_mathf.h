#pragma once
// Small maths helpers.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"

namespace Corvanta::Utility {

struct HXMathf {
    /// Maps `currentValue` from x1..y1 onto x2..y2, clamped to the ends; 0 of the way when x1 == y1.
    static float Remap(float currentValue, float x1, float y1, float x2, float y2) {
        const float t = x1 == y1 ? 0.0f : std::clamp((currentValue - x1) / (y1 - x1), 0.0f, 1.0f);
        return x2 + (y2 - x2) * t;
    }

    /// The entry whose object is nearest `position` (the earliest among equals).
    /// Throws std::invalid_argument for an empty list.
    template <class T>
    static T* FindClosest(glm::vec3 position, const std::vector<T*>& list) {
        if (list.empty()) throw std::invalid_argument("HXMathf::FindClosest needs at least one entry");
        T* best = list.front();
        float bestDistance = glm::distance(position, best->GetTransform().Position());
        for (size_t i = 1; i < list.size(); ++i) {
            const float d = glm::distance(position, list[i]->GetTransform().Position());
            if (d < bestDistance) {
                best = list[i];
                bestDistance = d;
            }
        }
        return best;
    }
};

/// An integer 2-vector.
struct HXVector2Int {
    int32_t X = 0;
    int32_t Y = 0;

    HXVector2Int() = default;
    HXVector2Int(int32_t x, int32_t y) : X(x), Y(y) {}
    /// Truncates each component towards zero.
    explicit HXVector2Int(glm::vec2 v) { SetFromVector2(v); }

    glm::vec2 GetVector2() const { return {static_cast<float>(X), static_cast<float>(Y)}; }
    void SetFromVector2(glm::vec2 v) {
        X = static_cast<int32_t>(v.x);
        Y = static_cast<int32_t>(v.y);
    }
    void Add(HXVector2Int addedVector) {
        X += addedVector.X;
        Y += addedVector.Y;
    }
    friend bool operator==(HXVector2Int, HXVector2Int) = default;
};

}  // namespace Corvanta::Utility
