#include "vehicle/catalogue/VehicleLoader.h"

bool VehicleLoader::InDroneMode()
{
    return Instance && Instance->droneMode;
}

void VehicleLoader::onCreate()
{
    Instance = this;
}

void VehicleLoader::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}
