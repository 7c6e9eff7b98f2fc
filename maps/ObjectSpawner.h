#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <vector>

// A designer's tool: fills the box of its own object (centred on it, its world scale the size) with a jittered grid
// of random objects, by hand or when the scene starts, drawing from the shared random generator without seeding it.
// Its `spawn` and `deleteChildren` flags serve as buttons: set, they run once in the next frame.
class ObjectSpawner : public engine::Component
{
public:
    std::vector<engine::Ref<engine::GameObject>> objects;
    float density = 0.5f;
    engine::Vector2 scaleRange{0.5f, 2.0f};
    engine::Vector3 rotationRange{5.0f, 360.0f, 5.0f};
    engine::Vector2 heightRange{0.0f, 1.0f};
    float scaleMulti = 1.0f;
    // The grid step, world units.
    float resolutionPerMeter = 2.0f;
    bool spawnInRuntime = false;
    bool spawnOnStart = false;
    bool spawn = false;
    bool deleteChildren = false;

    void onStart() override;
    void onUpdate() override;
    // Returns the number of objects made.
    int Spawn();
    void DeleteChildren();
};
