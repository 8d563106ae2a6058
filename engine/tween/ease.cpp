/*
 * Compiles the inline easing code once as an ordinary function.
 */
#include "engine/tween/ease.h"

#include "engine/tween/ease_inline.h"

namespace Engine {

float EvaluateEase(Ease ease, float t, float overshoot) {
    return EvaluateEaseInline(ease, t, overshoot);
}

}  // namespace Engine
