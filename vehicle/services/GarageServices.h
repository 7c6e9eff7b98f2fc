#pragma once

#include "platform/core/Object.h"
#include "platform/core/Services.h"

#include <optional>

class MenuManager;
class VehicleDataManager;

// What the lower layers ask of the garage's menu: a vehicle tapped in the garage becomes the current one, and the
// garage camera takes the pitch its screens ask it back to.
// Provided by the menu as it starts; without it there is no menu, and a tap is the driving scene's.
class GarageServices
{
public:
    virtual ~GarageServices() = default;

    static GarageServices* get() { return engine::Service<GarageServices>::get(); }

    // The menu scene's controller; none outside the menu.
    virtual engine::Ref<MenuManager> Menu() const = 0;
    virtual void ChangeCurrentVehicle(const engine::Ref<MenuManager>& menu, VehicleDataManager& vehicle) = 0;
    // The pitch the garage's screens asked the orbit camera back to since it last looked, once; none when they asked
    // nothing.
    virtual std::optional<float> TakeCameraPitch() { return std::nullopt; }
};
