/*
 * Keeps the copies of a vehicle near its owner's pose. In the physics step the owner counts toward
 * its next sample and sends it as a call, while a copy predicts from the last two samples and is
 * pulled toward the newest. On a copy, lastPositionSent and lastRotationSent hold what was last
 * received; the owner's sending code does not write them. The pose stream is a second path that
 * sets the target directly.
 */
#include "multiplayer/NetworkMovement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// The signed change from a to b in degrees, the short way round.
float deltaAngle(float a, float b)
{
    // From 350 to 10 the remainder is -340, which becomes +20; without the two corrections a copy
    // would turn almost full circle whenever an angle passes 360.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return d;
}

} // namespace

bool NetworkMovement::mine() const
{
    // A vehicle with no NetworkView counts as this player's, so it keeps its own controller and is
    // never moved toward samples.
    const NetworkView* view = gameObject()->getComponent<NetworkView>();
    return !view || view->IsMine();
}

void NetworkMovement::onCreate()
{
    if (NetworkView* view = gameObject()->getComponent<NetworkView>())
        view->registerRpc("RpcReceivePosition", [this](const RpcArgs& args, const RpcInfo&) {
            // Position and angles are required, and a call without them is dropped. The other
            // three values fall back to 0, and dirt and wetness are held to 0..1 because they go
            // straight into the body's fields.
            const std::optional<Vector3> p = args.getVector3(0);
            const std::optional<Vector3> euler = args.getVector3(1);
            if (!p || !euler || mine())
                return;
            RpcReceivePosition({*p, Quaternion::euler(*euler), args.getFloat(2).value_or(0.0f),
                                std::clamp(args.getFloat(3).value_or(0.0f), 0.0f, 1.0f),
                                std::clamp(args.getFloat(4).value_or(0.0f), 0.0f, 1.0f)});
        });
}

void NetworkMovement::onStart()
{
    if (!target)
        target = transform();
    // Looked up before the ownership test because both sides use them: the owner reads steering
    // and dirt for its samples, a copy writes the dirt it receives.
    carController = gameObject()->getComponent<CustomVP::CarController1>();
    suspensionController = gameObject()->getComponent<SuspensionController>();
    partsSwitcher = gameObject()->getComponent<BodyPartsSwitcher>();
    if (mine())
        return;
    if (SuspensionController* suspension = suspensionController.get())
        suspension->TurnToMultiplayerCar();
    // A copy's pose comes from its owner, so its own car controller must not drive it as well.
    if (CustomVP::CarController1* car = carController.get())
        car->setEnabled(false);
}

void NetworkMovement::OnSerializeView(NetStream& stream)
{
    Transform* t = target.get();
    if (!t)
        return;
    if (stream.isWriting()) {
        stream.sendNext(t->position());
        stream.sendNext(t->rotation());
        return;
    }
    // Both values are read before either is used, so an incomplete sample leaves the pose
    // unchanged.
    const std::optional<Vector3> p = stream.readVector3();
    const std::optional<Quaternion> q = stream.readQuaternion();
    if (p && q)
        t->setPositionAndRotation(*p, *q);
}

void NetworkMovement::onFixedUpdate()
{
    if (mine())
        sendInfo();
    else
        recontiliation();
}

void NetworkMovement::checkIfSend()
{
    send = true;
    sending = !sending;
}

void NetworkMovement::sendInfo()
{
    // One step arms the sender and the next SendRate steps count. With SendRate 2, step 1 arms,
    // step 2 counts 1 and step 3 counts 2 and sends: one sample every three steps.
    if (!send) {
        checkIfSend();
        return;
    }
    if (++count < SendRate)
        return;
    count = 0;
    send = false;
    Transform* t = target.get();
    if (!t)
        return;
    const BodyPartsSwitcher* body = partsSwitcher.get();
    const CustomVP::CarController1* car = carController.get();
    CmdSendPosition({t->position(), t->rotation(), car ? car->Steering : 0.0f, body ? body->Dirtiness : 0.0f,
                     body ? body->MudWetness : 0.0f});
}

void NetworkMovement::CmdSendPosition(const Sample& sample)
{
    NetworkView* view = gameObject()->getComponent<NetworkView>();
    if (!view || view->viewID == 0)
        return;
    // The order must match the indexes read in onCreate: position, angles, steering, dirt,
    // wetness.
    view->RPC("RpcReceivePosition", wire::RpcTarget::Others,
              {sample.position, sample.rotation.eulerAngles(), sample.steering, sample.dirtiness, sample.wetness});
}

void NetworkMovement::RpcReceivePosition(const Sample& sample)
{
    // Samples are SendRate + 1 physics steps apart, so dividing by it gives the change per step.
    // Changing the cycle in sendInfo means changing this too.
    const float n = static_cast<float>(SendRate + 1);
    const Vector3 step = (sample.position - lastPositionSent) / n;
    // With n = 3, a move of 0.6 m predicts 0.2 m per step; a move of 3 m gives 1 m, above the 0.7
    // threshold, and is treated as a jump with no prediction.
    lastDirectionPerFrame = step.magnitude() > thresholdMovementPrediction ? Vector3::zero() : step;
    const Vector3 from = lastRotationSent.eulerAngles();
    const Vector3 to = sample.rotation.eulerAngles();
    const Quaternion perStep =
        Quaternion::euler(deltaAngle(from.x, to.x) / n, deltaAngle(from.y, to.y) / n, deltaAngle(from.z, to.z) / n);
    lastRotationDirectionPerFrame = Quaternion::angle(Quaternion::identity(), perStep) < thresholdRotationPrediction
                                        ? perStep
                                        : Quaternion::identity();
    // Stored only after the differences above are taken, which need the previous sample.
    lastPositionSent = sample.position;
    lastRotationSent = sample.rotation;
    lastSteeringAngle = sample.steering;
    if (BodyPartsSwitcher* body = partsSwitcher.get()) {
        body->Dirtiness = sample.dirtiness;
        body->MudWetness = sample.wetness;
        body->UpdateDirtiness();
    }
}

void NetworkMovement::recontiliation()
{
    Transform* t = target.get();
    if (!t)
        return;
    Vector3 position = t->position();
    Quaternion rotation = t->rotation();
    // Position and rotation snap separately, so a copy that is only turned too far keeps its
    // place.
    if (Vector3::distance(position, lastPositionSent) > distanceBeforeSnap)
        position = lastPositionSent;
    if (Quaternion::angle(rotation, lastRotationSent) > angleBeforeSnap)
        rotation = lastRotationSent;
    // The predicted step is added first, then the result is pulled a tenth of the way (by default)
    // to the last sample, which keeps prediction errors from building up.
    t->setPosition(Vector3::lerp(position + lastDirectionPerFrame, lastPositionSent,
                                 std::clamp(movementInterpolation, 0.0f, 1.0f)));
    t->setRotation(Quaternion::lerp(rotation * lastRotationDirectionPerFrame, lastRotationSent, rotationInterpolation));
}
