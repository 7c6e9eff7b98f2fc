#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

#include <vector>

#include <string>

// The network view of a vehicle: every player's vehicle in a room has one, the local player's included. It carries
// the view's id in the room and whether the local player owns it.
class VehicleNetView : public engine::Component
{
public:
    int viewID = 0;
    bool isMine = true;
    // The owning player's display name, given by the room.
    std::string ownerName;
    // The steering last received for another player's vehicle; its lights blink from it.
    float lastSteeringAngle = 0.0f;
    // The lights state last sent for this vehicle (1 on, 0 off); -1 before the first.
    int sentLightsState = -1;

    // Tells the other players that this vehicle's lights went on (1) or off (0).
    void SendLightsChangingEvent(int state) { sentLightsState = state; }
    // The knock-out forces sent for this vehicle's rider, oldest first.
    std::vector<engine::Vector3> sentKnockOuts;
    // Tells the other players that this vehicle's rider was knocked out by the force.
    void RiderKnockOut(const engine::Vector3& force) { sentKnockOuts.push_back(force); }

    // Whether the local player owns this view; outside a room every view is the local player's.
    bool IsMine() const;
};
