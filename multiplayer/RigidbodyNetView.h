#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/net/NetworkView.h"

namespace CustomVP {
class CarController1;
}
namespace engine {
class RigidBody;
}

// The second part of a networked vehicle's stream: the owner's velocity and angular velocity, which the vehicle
// view gives to a remote copy's rigid body each physics step. It reads only values still pending in the stream.
//
// Ten seconds after it starts, a remote copy that has no car controller and whose velocities are both zero moves by
// its pose alone: its rigid body and this component go. The owner's copy is never stripped: its fields are never
// filled, and an object its owner simulates must keep its body.
class RigidbodyNetView : public engine::Component, public engine::StreamObserver
{
public:
    static constexpr float CheckDelay = 10.0f;

    engine::Vector3 Velocity;
    engine::Vector3 AngularVelocity;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<CustomVP::CarController1> carController;

    void OnSerializeView(engine::NetStream& stream) override;
    void CheckForces();
    void SwitchToOldApproach();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
};
