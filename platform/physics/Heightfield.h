#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace engine {

// A Bullet heightfield of normalised float samples (0..1, y up, quads split from (x + 1, z) to (x, z + 1), as
// Bullet splits them by default) that can also answer a ray itself. Its ray test walks only the cells under the
// ray and meets the very triangles Bullet's contacts use, without Bullet's general triangle walk.
class Heightfield : public btHeightfieldTerrainShape
{
public:
    Heightfield(int resolution, const float* samples);

    // Whether this shape is one of these (its user index says so).
    static bool is(const btCollisionShape& shape);

    // The nearest front face between two local points, as a fraction of the way and its unit local normal, with
    // the cell's column and triangle numbers Bullet gives; false when none lies nearer than fraction already says.
    bool nearestRayHit(const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal, int& part,
                       int& triangle) const;

private:
    btVector3 vertex(int x, int z) const;

    const float* samples_;
    int resolution_;
};

} // namespace engine
