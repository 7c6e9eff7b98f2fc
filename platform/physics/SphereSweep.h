#pragma once

#include <LinearMath/btVector3.h>

namespace engine {

// A sphere moving along a straight line, tested against single triangles: the sphere casts of wheels meet
// terrains and ground meshes this way, far faster than Bullet's general convex cast, which advances step by step
// on every triangle near the path.
//
// Only a sphere whose centre lies in front of a triangle (its normal is (b - a) x (c - a)) meets it, as rays do, so
// a sphere under the ground does not find the ground from below. A sphere that starts touching a triangle reports that
// instead of a hit.
struct SphereSweep
{
    enum class Result
    {
        Miss,
        Hit,
        StartsTouching
    };

    btVector3 from;
    btVector3 motion;
    float radius = 0.0f;

    // On a hit before fraction (0..1 of the motion), fraction, point and normal become the contact's.
    Result against(const btVector3* triangle, float& fraction, btVector3& point, btVector3& normal) const;
};

} // namespace engine
