#pragma once

#include "platform/core/Color32.h"
#include "platform/core/GameObject.h"
#include "platform/core/Vector3.h"

#include <string>

namespace engine {

// A kind of tree a terrain can place: the template object drawn for it.
struct TreePrototype
{
    Ref<GameObject> prefab;
    float bendFactor = 0.0f;
};

// One placed tree. position is normalised to the terrain (0..1 on each axis); rotation is in radians about y.
struct TreeInstance
{
    Vector3 position;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float rotation = 0.0f;
    Color32 color{255, 255, 255, 255};
    Color32 lightmapColor{255, 255, 255, 255};
    int prototypeIndex = 0;
};

} // namespace engine
