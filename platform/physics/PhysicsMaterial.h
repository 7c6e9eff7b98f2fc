#pragma once

#include <string>

namespace engine {

// How the values of two touching materials become the value of the contact. When the two differ, the later mode in
// this list wins.
enum class PhysicsMaterialCombine
{
    Average,
    Minimum,
    Multiply,
    Maximum
};

// Friction and bounce of a surface. Colliders share one through a shared pointer, or own a copy once their own
// material is asked for (Collider::material()).
//
// Bullet keeps one friction coefficient per contact; the dynamic friction is the one it gets, since it is what governs
// a sliding body, and the static one is kept for game code that reads it.
class PhysicsMaterial
{
public:
    PhysicsMaterial() = default;
    explicit PhysicsMaterial(std::string name_) : name(std::move(name_)) {}

    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

    static float combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB);
    static float combinedFriction(const PhysicsMaterial& a, const PhysicsMaterial& b);
    static float combinedBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b);
    // The material of colliders that have none.
    static const PhysicsMaterial& defaultMaterial();
};

} // namespace engine
