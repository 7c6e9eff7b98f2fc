/*
 * Blends the friction or bounce of two touching materials into the one value a contact uses, and
 * holds the shared fallback for colliders that have no material.
 */
#include "platform/physics/PhysicsMaterial.h"

#include <algorithm>

namespace engine {

float PhysicsMaterial::combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB)
{
    // Relies on the enum's declaration order: Average against Maximum picks Maximum, so 0.2 and
    // 0.6 give 0.6 rather than 0.4.
    switch (std::max(modeA, modeB)) {
    case PhysicsMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicsMaterialCombine::Multiply:
        return a * b;
    case PhysicsMaterialCombine::Maximum:
        return std::max(a, b);
    case PhysicsMaterialCombine::Average:
        break;
    }
    return (a + b) * 0.5f;
}

float PhysicsMaterial::combinedFriction(const PhysicsMaterial& a, const PhysicsMaterial& b)
{
    return combine(a.dynamicFriction, a.frictionCombine, b.dynamicFriction, b.frictionCombine);
}

float PhysicsMaterial::combinedBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b)
{
    return combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
}

const PhysicsMaterial& PhysicsMaterial::defaultMaterial()
{
    static const PhysicsMaterial material("Default");
    return material;
}

} // namespace engine
