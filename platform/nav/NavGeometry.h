#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace engine {

// The fixed world as one triangle soup for the navigation builder: the enabled terrains, sampled no finer than the
// builder's cells, and the solid colliders that no rigid body moves.
struct NavGeometry
{
    std::vector<float> vertices; // x, y, z per vertex
    std::vector<int> triangles;  // three vertex indices per triangle
    Bounds bounds;

    bool empty() const { return triangles.empty(); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    int addVertex(const Vector3& v);
    void addTriangle(int a, int b, int c);

    static NavGeometry collect(float cellSize);
};

} // namespace engine
