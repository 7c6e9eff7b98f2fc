#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <optional>
#include <string>
#include <vector>

class VehicleNetView;
namespace engine {
class NetworkView;
}

// One other vehicle that has hit this one lately.
struct RammingVehicle
{
    engine::Ref<engine::NetworkView> pView;
    int RammingCount = 1;
    float TimeSinceLastRamming = 0.0f;
    std::string playerName;
    bool AllowCollisions = false;

    explicit RammingVehicle(engine::NetworkView* view);
};

// On the local player's own vehicle in a room: counts hits from the side or from behind per other vehicle, at most
// one a second, and after ten asks whether to block that player's collisions; blocking turns the colliders of the
// two vehicles off toward each other, on both clients.
//
// The window's answer (block or allow) clears the asking flag, so a later rammer can be asked about too.
class RammingChecker : public engine::Component
{
public:
    static constexpr int VehicleLayer = 26;
    static constexpr int HitsBeforeAsking = 10;
    static constexpr float RecordLifetime = 60.0f;

    std::vector<RammingVehicle> rammingVehicles;
    std::optional<std::size_t> currentRammingVehicle;
    bool ShowingRammingMessage = false;
    engine::Ref<VehicleNetView> tView;

    // A contact with the other vehicle's view, the other object at that position and layer.
    void RegisterHit(engine::NetworkView* other, const engine::Vector3& otherPosition, int otherLayer);
    void ShowBlockCollisionMessage();
    void BlockCollisions();
    void AllowCollisions();

    void onStart() override;
    void onUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
};
