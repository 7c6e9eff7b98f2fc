#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MenuManager;

// How a vehicle for sale compares with the others, as the showroom's five bars show it: how full each bar is
// (0 to 1) and the number written beside it.
struct VehicleSpecification
{
    float speedIndex = 0.0f;
    float brakeIndex = 0.0f;
    float handlingIndex = 0.0f;
    float accelationIndex = 0.0f;
    float torgeIndex = 0.0f;
    int speedIndexx = 0;
    int brakeIndexx = 0;
    int handlingIndexx = 0;
    int accelationIndexx = 0;
    int torgeIndexx = 0;
};

// The specification of the vehicle the showroom shows, written into the menu's specification bars.
class SliderVehicle : public engine::Component, public VehicleSpecification
{
public:
    // The menu whose bars it fills; the scene's menu when unset.
    engine::Ref<MenuManager> menu;

    void CheckSpecification();
};
