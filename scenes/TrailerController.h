#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <vector>

class VehicleDataManager;
namespace CustomVP {
class WheelComponent;
}

// The controller on every trailer template. What the vehicle loader and a carried vehicle need of it so far: where
// it meets the vehicle's hitch and where a carried vehicle stands on its deck, whether it is a gooseneck trailer,
// and the vehicle loaded on it. The hitch joint, the straps and the HUD buttons come with the trailer hitch itself.
class TrailerController : public engine::Component
{
public:
    // Hitch point and deck centre in the trailer's space.
    engine::Vector3 connectPoint;
    engine::Vector3 center;
    // Hitches to a gooseneck mount instead of the rear hitch.
    bool gooseneck = false;
    bool connected = false;
    engine::Ref<VehicleDataManager> loadedVehicle;
    std::vector<engine::Ref<CustomVP::WheelComponent>> loadedVehicleWheelColliders;

    // Brings the trailer to the player's vehicle, its hitch point on the vehicle's mount and facing the vehicle's
    // way, and stands a carried vehicle on the deck again.
    void ConnectToCar();
    // Told by a vehicle that has been loaded onto the deck.
    void VehicleLoadedOnMe(engine::GameObject* vehicle);
};
