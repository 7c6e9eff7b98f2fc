#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/Transform.h"

#include <vector>

namespace CustomVP {

// The scene's surface manager, as far as the player's car controller reads it: the water bodies the vehicle can
// stand in and the tyre grip of the ground under each wheel. One per driving scene, reached through Instance. It
// serves only the local player's vehicle, the one the vehicle loader spawned.
class SurfaceManager : public engine::Component
{
public:
    // What WhatWaterMeshIsCarOn() answers when the vehicle is in no water.
    static constexpr int NoWater = 999;

    static inline engine::Ref<SurfaceManager> Instance;

    // Water bodies and their ground rectangles (x, z), index for index; a body's height is its object's y.
    std::vector<engine::Ref<engine::GameObject>> WaterMeshes;
    std::vector<engine::Rect> WaterMeshesRects;
    // Per wheel, the grip factor by tyre id of the surface under it; an empty table for a wheel in the air.
    std::vector<std::vector<float>> wheelTiresFriction;

    bool IsCarInWater() const;
    // Index of the first water rectangle under the vehicle, NoWater when there is none.
    int WhatWaterMeshIsCarOn() const;
    // The surface's grip for that tyre under that wheel; 1 when either is unknown.
    float GetTireFriction(int wheelID, int InstalledTire) const;

    void onCreate() override;
    void onDestroy() override;
};

} // namespace CustomVP
