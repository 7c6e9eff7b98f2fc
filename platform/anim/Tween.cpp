/*
 * Shapes progress, clamped to 0 to 1, along a curve; each curve starts at 0 and ends at 1.
 */
#include "platform/anim/Tween.h"

namespace engine {

float ease(Ease kind, float t)
{
    t = math::clamp01(t);
    switch (kind) {
    case Ease::Linear:
        return t;
    case Ease::InOutSine:
        return 0.5f - 0.5f * std::cos(t * math::pi);
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

} // namespace engine
