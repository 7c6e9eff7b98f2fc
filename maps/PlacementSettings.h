#pragma once

#include "platform/core/Component.h"

namespace engine {
class Mesh;
}

// How a scattered object sits on the ground: turned to its normal, its lower part buried, lifted by an offset and
// turned at random about chosen axes when placed. Works on the scene's active terrain.
class PlacementSettings : public engine::Component
{
public:
    enum class Axis
    {
        X = 0,
        Y = 1,
        Z = 2
    };

    Axis upAxis = Axis::Y;
    float verticalOffset = 0.0f;
    bool HideLowerPartUnderTerrain = false;
    float cullingPlaneHeight = 0.0f;
    bool randomX = false;
    bool randomY = false;
    bool randomZ = false;
    bool alignByNormal = false;
    float planeSize = 5.0f;
    float verticesSize = 0.5f;

    void Align();
    // Three draws from the map's generator, always, whichever flags are set.
    void ApplyRandomRotation();

private:
    void hideLowerPart();
    const engine::Mesh* findMesh(engine::Transform*& meshTransform) const;
};
