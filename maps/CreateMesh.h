#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <vector>

// A designer's tool: a flat plane of square tiles on its own object, the last tile of a row or column as wide as
// what is left; texture coordinates run a hundredth per world unit.
class CreateMesh : public engine::Component
{
public:
    int tileSize = 10;
    float meshWidth = 50.0f;
    float meshHeight = 50.0f;

    void CreatePlane();
    void AddVertices(int x, int y, std::vector<engine::Vector3>& vertices, float currentTileWidth,
                     float currentTileHeight) const;
    // Returns the index of the next tile's first corner.
    int AddTriangles(int index, std::vector<std::uint32_t>& triangles) const;
    void AddNormals(std::vector<engine::Vector3>& normals) const;
    void AddUvs(int x, int y, float currentTileWidth, float currentTileHeight, std::vector<engine::Vector2>& uvs) const;
};
