#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/net/NetworkView.h"

class BodyPartsSwitcher;
class SuspensionController;
namespace CustomVP {
class CarController1;
}
namespace engine {
class Transform;
}

// A second, simpler way to keep a networked vehicle's copies in step, which a template can carry instead of the
// vehicle view's pose stream: the owner's world pose goes through the stream and is set on the copies at once, and
// between samples a copy moves by the last observed change per physics step.
//
// The owner's samples (pose, steering, dirt, wetness) go to the other players as the call "RpcReceivePosition", so
// the copies' prediction has something to predict from; a copy farther than the snap distance or angle from the
// last sample is put on it before it interpolates; rotation changes are taken the short way round.
class NetworkMovement : public engine::Component, public engine::StreamObserver
{
public:
    struct Sample
    {
        engine::Vector3 position;
        engine::Quaternion rotation = engine::Quaternion::identity();
        float steering = 0.0f;
        float dirtiness = 0.0f;
        float wetness = 0.0f;
    };

    engine::Ref<engine::Transform> target;
    int SendRate = 2;
    float distanceBeforeSnap = 4.0f;
    float angleBeforeSnap = 40.0f;
    float movementInterpolation = 0.1f;
    float rotationInterpolation = 0.1f;
    float thresholdMovementPrediction = 0.7f;
    float thresholdRotationPrediction = 15.0f;
    float movementThreshold = 0.2f;
    float angleThreshold = 5.0f;
    engine::Vector3 lastPositionSent;
    engine::Quaternion lastRotationSent = engine::Quaternion::identity();
    engine::Vector3 lastDirectionPerFrame;
    engine::Quaternion lastRotationDirectionPerFrame = engine::Quaternion::identity();
    float lastSteeringAngle = 0.0f;
    bool send = false;
    bool sending = false;
    int count = 0;
    engine::Ref<CustomVP::CarController1> carController;
    engine::Ref<SuspensionController> suspensionController;
    engine::Ref<BodyPartsSwitcher> partsSwitcher;

    void OnSerializeView(engine::NetStream& stream) override;
    void sendInfo();
    void checkIfSend();
    void CmdSendPosition(const Sample& sample);
    void RpcReceivePosition(const Sample& sample);
    void recontiliation();

    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;

private:
    bool mine() const;
};
