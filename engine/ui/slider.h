#pragma once
// A horizontal bar showing a value between a minimum and a maximum.

#include "engine/core/component.h"

namespace Engine::UI {

/// A slider element; game code moves `value`, the bar fills accordingly.
class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;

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
