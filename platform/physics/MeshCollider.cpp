/*
 * Stores a triangle mesh and turns it into a Bullet shape. setMesh checks a mesh before taking it
 * in, so buildShape can index the vertices without testing them. buildShape then picks a convex
 * hull or a shape that owns its triangles, and returns null when there is nothing to collide with.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>

namespace engine {

namespace {

// Bullet's triangle shape only points at its triangles; this one owns them.
struct TriangleStore
{
    btTriangleMesh triangles{true, false};
};

// TriangleStore comes first among the bases so that it is built before, and destroyed after, the
// Bullet shape that points into it.
class OwnedTriangleMeshShape : private TriangleStore, public btBvhTriangleMeshShape
{
public:
    explicit OwnedTriangleMeshShape(const std::vector<btVector3>& points, const std::vector<std::uint32_t>& indices)
        : btBvhTriangleMeshShape(fill(triangles, points, indices), true)
    {
    }

private:
    static btTriangleMesh* fill(btTriangleMesh& mesh, const std::vector<btVector3>& points,
                                const std::vector<std::uint32_t>& indices)
    {
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            mesh.addTriangle(points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]);
        return &mesh;
    }
};

} // namespace

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices)
{
    for (const Vector3& v : vertices)
        if (!acceptFinite(v, "MeshCollider.setMesh"))
            return;
    // An empty index list passes both tests, and buildShape then returns null. A list of 7
    // indices, or an index of 4 among 4 vertices, leaves the old mesh in place.
    const bool inRange = std::all_of(indices.begin(), indices.end(),
                                     [&](std::uint32_t i) { return static_cast<size_t>(i) < vertices.size(); });
    if (!inRange || indices.size() % 3 != 0) {
        Log::error("MeshCollider.setMesh: indices must come in threes and point at vertices");
        return;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex)
{
    convex_ = convex;
    shapeChanged();
}

bool MeshCollider::isConcave() const
{
    return !convex_;
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(const Vector3& scale, bool onBody) const
{
    std::vector<btVector3> points;
    points.reserve(vertices_.size());
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 high = -low;
    for (const Vector3& v : vertices_) {
        points.push_back(toBullet(Vector3::scale(v, scale)));
        low.setMin(points.back());
        high.setMax(points.back());
    }
    // The diagonal of the bounds is zero when all points coincide, for instance under a zero
    // scale.
    if (indices_.size() < 3 || (high - low).length2() <= 0.0f)
        return nullptr;
    if (convex_ || onBody) {
        if (!convex_)
            Log::warning("MeshCollider: a moving body carries the convex hull of its triangle mesh");
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point; recalcLocalAabb does it once
        // for all of them.
        for (const btVector3& p : points)
            hull->addPoint(p, false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        return hull;
    }
    return std::make_unique<OwnedTriangleMeshShape>(points, indices_);
}

float MeshCollider::volume(const Vector3& scale) const
{
    if (vertices_.empty())
        return 0.0f;
    // The volume is that of the scaled bounding box, not of the mesh: extents of 2, 3 and 4 give
    // 24. Taking minimum and maximum after scaling keeps it from going negative under a mirrored
    // scale.
    Vector3 low = Vector3::scale(vertices_[0], scale);
    Vector3 high = low;
    for (const Vector3& v : vertices_) {
        const Vector3 p = Vector3::scale(v, scale);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vector3 d = high - low;
    return d.x * d.y * d.z;
}

} // namespace engine
