#include <algorithm>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particle_effect.h"

namespace Engine::UI {

void Slider::SetValue(float value) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value_ = std::clamp(value, lo, hi);
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : (value_ - minValue) / span;
}

void UIParticleEffect::Play() {
    playing_ = true;
    ++plays_;
}

void UIParticleEffect::Stop() {
    playing_ = false;
}

}  // namespace Engine::UI
