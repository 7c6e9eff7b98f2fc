#pragma once

#include "platform/core/Component.h"

// The network view of a vehicle: every player's vehicle in a room has one, the local player's included. It carries
// the view's id in the room and whether the local player owns it.
class VehicleNetView : public engine::Component
{
public:
    int viewID = 0;
    bool isMine = true;

    // Whether the local player owns this view; outside a room every view is the local player's.
    bool IsMine() const;
};
