#pragma once

#include "platform/core/GameObject.h"
#include "platform/terrain/Array2D.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"

#include <cmath>
#include <memory>

// The benchmarks' ground: a 513 x 513 terrain over a 1 km square centred on the origin, whose height at sample
// (x, z) is 0.5 + amplitude * sin(x * xWave) * cos(z * zWave) of its full height.
struct RollingHills
{
    static constexpr int resolution = 513;
    static constexpr float width = 1024.0f;

    float height;
    float amplitude;
    float xWave;
    float zWave;

    engine::Terrain* create() const
    {
        auto data = std::make_shared<engine::TerrainData>();
        data->setHeightmapResolution(resolution);
        data->setSize({width, height, width});
        engine::Array2D<float> heights(resolution, resolution);
        for (int z = 0; z < resolution; ++z)
            for (int x = 0; x < resolution; ++x)
                heights[z][x] = 0.5f + amplitude * std::sin(static_cast<float>(x) * xWave) *
                                           std::cos(static_cast<float>(z) * zWave);
        data->setHeights(0, 0, heights);
        engine::GameObject* terrain = engine::Terrain::createTerrainGameObject(data);
        terrain->transform()->setPosition({-width * 0.5f, 0.0f, -width * 0.5f});
        return terrain->getComponent<engine::Terrain>();
    }
};
