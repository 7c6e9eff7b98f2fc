#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace engine {

// A collider from triangles in the object's local space: a convex hull of the vertices, or the triangles themselves.
// Triangles only collide as fixed ground; on a rigid body the hull is used instead, with a warning.
class MeshCollider : public Collider
{
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    // Three indices per triangle. Indices outside the vertices, or no whole triangle, are refused with an error.
    void setMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    bool convex() const { return convex_; }
    void setConvex(bool convex);

    std::unique_ptr<btCollisionShape> buildShape(const Vector3& scale, bool onBody) const override;
    float volume(const Vector3& scale) const override;
    bool isConcave() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
    bool convex_ = false;
};

} // namespace engine
