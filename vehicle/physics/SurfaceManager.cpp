#include "vehicle/physics/SurfaceManager.h"

#include "platform/core/Vector2.h"
#include "vehicle/catalogue/VehicleLoader.h"

namespace CustomVP {

void SurfaceManager::onCreate()
{
    Instance = this;
}

void SurfaceManager::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

int SurfaceManager::WhatWaterMeshIsCarOn() const
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    const engine::GameObject* vehicle = loader ? loader->playerVehicle.get() : nullptr;
    if (!vehicle)
        return NoWater;
    const engine::Vector3 p = vehicle->transform()->position();
    for (size_t i = 0; i < WaterMeshesRects.size(); ++i)
        if (WaterMeshesRects[i].contains(engine::Vector2(p.x, p.z)))
            return static_cast<int>(i);
    return NoWater;
}

bool SurfaceManager::IsCarInWater() const
{
    return WhatWaterMeshIsCarOn() != NoWater;
}

float SurfaceManager::GetTireFriction(int wheelID, int InstalledTire) const
{
    if (wheelID < 0 || static_cast<size_t>(wheelID) >= wheelTiresFriction.size())
        return 1.0f;
    const std::vector<float>& table = wheelTiresFriction[static_cast<size_t>(wheelID)];
    if (InstalledTire < 0 || static_cast<size_t>(InstalledTire) >= table.size())
        return 1.0f;
    return table[static_cast<size_t>(InstalledTire)];
}

} // namespace CustomVP
