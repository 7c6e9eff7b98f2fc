#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/ResourceId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A triangle mesh built or edited at run time. The arrays are public so builders fill them directly; a back end
// re-uploads the mesh whenever its version changes, which every setter and markChanged() bump. Dynamic meshes
// (snow tracks, water) keep a streaming buffer instead of being re-created on each edit.
class Mesh;

// One mesh placed by a matrix, for Mesh::combine.
struct CombineInstance
{
    const Mesh* mesh = nullptr;
    Matrix4x4 transform;
};

class Mesh
{
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    // Three indices per triangle, clockwise seen from the front.
    std::vector<std::uint32_t> triangles;

    void setVertices(std::vector<Vector3> v);
    void setTriangles(std::vector<std::uint32_t> t);
    void clear();
    // Replaces this mesh with all the given ones, each moved by its matrix, in one vertex list (static batching
    // and merged props). Normals follow the matrices; colours and uv are kept where every part has them.
    void combine(const std::vector<CombineInstance>& parts);

    // Area-weighted smooth normals from the triangles; a vertex no triangle uses gets up.
    void recalculateNormals();
    // The box around every vertex (zero at the origin for an empty mesh).
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) { bounds_ = b; }

    void markDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    // Tell back ends that the arrays were edited in place.
    void markChanged();
    // Tell back ends that only vertices first .. first + count - 1 changed (any of their attributes) and the
    // vertex count and triangles did not: they re-send just that part. Terrain edits rely on it.
    void markVerticesChanged(std::size_t first, std::size_t count);
    std::uint64_t version() const { return version_; }
    // The vertex range [first, end) that changed after `version`; false when more than vertices changed since
    // (a full re-send is needed).
    bool changedVerticesSince(std::uint64_t version, std::size_t& first, std::size_t& end) const;
    // Unique for the life of the process: back ends key their buffers by it, never by address.
    std::uint64_t id() const { return id_.value(); }
    // True when the index list only names existing vertices and the attribute arrays are empty or full length.
    bool isValid() const;

private:
    Bounds bounds_;
    bool dynamic_ = false;
    struct VertexEdit
    {
        std::uint64_t version;
        std::size_t first;
        std::size_t end;
    };

    std::uint64_t version_ = 1;
    // The version of the last change beyond vertex values, and the vertex edits made after it.
    std::uint64_t layoutVersion_ = 1;
    std::vector<VertexEdit> edits_;
    ResourceId id_;
};

} // namespace engine
