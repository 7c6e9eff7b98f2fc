#include "platform/physics/Heightfield.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Marks the shape in its user index.
constexpr int HeightfieldMark = 0x48465344;

// One triangle against the ray, as Bullet's triangle ray test does it: back faces and rays that do not cross the
// plane are left out, and a point on an edge counts as inside.
bool crossTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal)
{
    const btVector3 n = (b - a).cross(c - a);
    const btScalar plane = a.dot(n);
    const btScalar startSide = n.dot(from) - plane;
    const btScalar endSide = n.dot(to) - plane;
    if (startSide * endSide >= 0.0f || startSide <= 0.0f)
        return false;
    const btScalar t = startSide / (startSide - endSide);
    if (!(t < fraction))
        return false;
    const btScalar tolerance = n.length2() * -0.0001f;
    btVector3 point;
    point.setInterpolate3(from, to, t);
    const btVector3 pa = a - point;
    const btVector3 pb = b - point;
    const btVector3 pc = c - point;
    if (pa.cross(pb).dot(n) < tolerance || pb.cross(pc).dot(n) < tolerance || pc.cross(pa).dot(n) < tolerance)
        return false;
    fraction = t;
    normal = n.normalized();
    return true;
}

} // namespace

Heightfield::Heightfield(int resolution, const float* samples)
    : btHeightfieldTerrainShape(resolution, resolution, samples, 0.0f, 1.0f, 1, false), samples_(samples),
      resolution_(resolution)
{
    setUserIndex(HeightfieldMark);
}

bool Heightfield::is(const btCollisionShape& shape)
{
    return shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE && shape.getUserIndex() == HeightfieldMark;
}

btVector3 Heightfield::vertex(int x, int z) const
{
    const btScalar half = static_cast<btScalar>(resolution_ - 1) / 2.0f;
    const btScalar height = samples_[z * resolution_ + x];
    return btVector3((-half + static_cast<btScalar>(x)) * m_localScaling.x(),
                     (height - m_localOrigin.y()) * m_localScaling.y(),
                     (-half + static_cast<btScalar>(z)) * m_localScaling.z());
}

bool Heightfield::nearestRayHit(const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal,
                                int& part, int& triangle) const
{
    // Grid coordinates of both ends; the cells under the ray's box are tested, two triangles each.
    const btScalar half = static_cast<btScalar>(resolution_ - 1) / 2.0f;
    const btScalar fromX = from.x() / m_localScaling.x() + half;
    const btScalar fromZ = from.z() / m_localScaling.z() + half;
    const btScalar toX = to.x() / m_localScaling.x() + half;
    const btScalar toZ = to.z() / m_localScaling.z() + half;
    const int last = resolution_ - 2;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(fromX, toX))));
    const int x1 = std::min(last, static_cast<int>(std::floor(std::max(fromX, toX))));
    const int z0 = std::max(0, static_cast<int>(std::floor(std::min(fromZ, toZ))));
    const int z1 = std::min(last, static_cast<int>(std::floor(std::max(fromZ, toZ))));
    // A ray that stays clear of a cell's diagonal, seen from above, can only meet the triangle on its side (the
    // margin is wider than the edge tolerance of the triangle test).
    constexpr btScalar margin = 1e-3f;
    bool found = false;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const btScalar startSide = fromX - static_cast<btScalar>(x) + fromZ - static_cast<btScalar>(z) - 1.0f;
            const btScalar endSide = toX - static_cast<btScalar>(x) + toZ - static_cast<btScalar>(z) - 1.0f;
            const bool nearSide = startSide < margin || endSide < margin;
            const bool farSide = startSide > -margin || endSide > -margin;
            const btVector3 b = vertex(x, z + 1);
            const btVector3 c = vertex(x + 1, z);
            if (nearSide && crossTriangle(vertex(x, z), b, c, from, to, fraction, normal)) {
                part = 2 * x;
                triangle = z;
                found = true;
            }
            if (farSide && crossTriangle(c, b, vertex(x + 1, z + 1), from, to, fraction, normal)) {
                part = 2 * x + 1;
                triangle = z;
                found = true;
            }
        }
    return found;
}

} // namespace engine
