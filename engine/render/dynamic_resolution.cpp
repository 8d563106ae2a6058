#include "engine/render/dynamic_resolution.h"

#include <algorithm>

namespace Engine {

void DynamicResolution::FrameTook(double seconds, double budget) {
    if (budget <= 0.0) return;
    if (seconds > budget * 1.1) {
        headroom_ = 0;
        if (++over_ < kOverFrames) return;
        over_ = 0;
        scale_ = std::max(kMinScale, scale_ * kStep);
    } else if (seconds < budget * 0.75) {
        over_ = 0;
        if (++headroom_ < kHeadroomFrames) return;
        headroom_ = 0;
        // Back to exactly 1 once within a step of it: the full picture, not 0.99 of it.
        scale_ = scale_ / kStep > 0.99f ? 1.0f : scale_ / kStep;
    } else {
        over_ = 0;
        headroom_ = 0;
    }
}

}  // namespace Engine
