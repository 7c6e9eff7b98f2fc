#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class MeshRenderer;
}
class VehicleNetView;

// A point a winch cable can be fastened to, shown as a marker while the player chooses a target. A marker on
// another player's vehicle is dynamic: fastening to it needs that player's consent.
class WinchTarget : public engine::Component
{
public:
    static constexpr const char* Path = "Other/WinchTarget";

    engine::Ref<engine::MeshRenderer> spriteRenderer;
    bool DynamicTarget = false;

    // The marker's drawing, looked up on first use.
    engine::MeshRenderer* sprite();
    // The network view of the vehicle the marker sits on; looked up once, none for a marker on the ground.
    VehicleNetView* netView();

private:
    bool viewLookedUp_ = false;
    engine::Ref<VehicleNetView> view_;
};
