#pragma once
// A horizontal bar showing a value between a minimum and a maximum.

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace Engine::UI {

/// A slider element; game code moves `value`, the bar fills accordingly.
class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// The empty track and the filled part, straight RGBA.
    glm::vec4 backColor{1.0f, 1.0f, 1.0f, 0.35f};
    glm::vec4 fillColor{0.35f, 0.8f, 1.0f, 1.0f};

    /// The current value, kept within [minValue, maxValue].
    float Value() const { return value_; }
    /// Sets the value, clamped to the range.
    void SetValue(float value);
    /// How full the bar is, 0..1.
    float NormalizedValue() const;

private:
    float value_ = 0.0f;
};

}  // namespace Engine::UI
