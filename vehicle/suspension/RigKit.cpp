/*
 * Turns bones toward points, places hubs and finds wheel centres for the suspension rigs, holding
 * no state between calls. The world-space helpers convert through a bone's parent where needed,
 * while the local ones work purely in the parent's space, so their arguments must already be in
 * it. An aim reads positions as they stand at the call, so callers move hubs first and aim struts
 * afterwards.
 */
#include "vehicle/suspension/RigKit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/WheelCollider.h"

using namespace engine;

namespace RigKit {

void aim(Transform& bone, const Vector3& target, const Vector3& up)
{
    const Vector3 forward = target - bone.position();
    // Without this exit a zero direction would reach lookRotation, whose identity result would
    // snap the bone out of its pose.
    if (forward.sqrMagnitude() == 0.0f)
        return;
    bone.setRotation(lookRotation(forward, up));
}

void aim(Transform& bone, const Transform& target, const Vector3& up)
{
    aim(bone, target.position(), up);
}

void linkPair(Transform& start, Transform& end, const Vector3& up)
{
    aim(end, start, up);
    aim(start, end, up);
}

void aimLocal(Transform& bone, const Vector3& target, const Vector3& up)
{
    const Vector3 forward = target - bone.localPosition();
    if (forward.sqrMagnitude() == 0.0f)
        return;
    bone.setLocalRotation(lookRotation(forward, up));
}

void spinLocal(Transform& bone, const Vector3& parentAxis, float degrees)
{
    // The turn is multiplied on the left, so it acts about the parent's axis; on the right it
    // would act about the bone's own.
    bone.setLocalRotation(Quaternion::angleAxis(degrees, parentAxis) * bone.localRotation());
}

void spin(Transform& bone, const Vector3& worldAxis, float degrees)
{
    bone.rotate(worldAxis, degrees, Space::World);
}

Vector3 localOf(const Vector3& worldPoint, const Transform& bone)
{
    const Transform* parent = bone.parent();
    return parent ? parent->inverseTransformPoint(worldPoint) : worldPoint;
}

Vector3 worldOf(const Vector3& localPoint, const Transform& bone)
{
    const Transform* parent = bone.parent();
    return parent ? parent->transformPoint(localPoint) : localPoint;
}

void placeHub(Transform& hub, const Vector3& worldPoint, HubMode mode)
{
    if (mode == HubMode::World) {
        hub.setPosition(worldPoint);
        return;
    }
    const Vector3 q = localOf(worldPoint, hub);
    // Starting from the present local position keeps y in both modes, and x too in Height. From
    // (1, 2, 3) with q (4, 5, 6), Plane gives (4, 2, 6) and Height gives (1, 2, 6).
    Vector3 p = hub.localPosition();
    if (mode == HubMode::Plane)
        p.x = q.x;
    p.z = q.z;
    hub.setLocalPosition(p);
}

Vector3 localEuler(const Transform& bone)
{
    return bone.localEulerAngles();
}

void setLocalEuler(Transform& bone, const Vector3& degrees)
{
    bone.setLocalEulerAngles(degrees);
}

Quaternion blend(const Quaternion& a, const Quaternion& b, float t)
{
    return Quaternion::lerp(a, b, t);
}

Quaternion lookRotation(const Vector3& forward, const Vector3& up)
{
    return Quaternion::lookRotation(forward, up);
}

void showOnly(const std::vector<Ref<GameObject>>& models, int index)
{
    for (size_t i = 0; i < models.size(); ++i)
        if (GameObject* model = models[i].get())
            model->setActive(static_cast<int>(i) == index);
}

void scaleAcross(Transform& bone, float size)
{
    bone.setLocalScale({size, size, 1.0f});
}

Vector3 rayWheelCentre(const Transform& origin, float reach, float radius)
{
    // With reach 0.3 and radius 0.4 a hit at 0.6 counts and one at 0.7 does not. For an upright
    // origin both results meet at 0.3 below it, so the wheel does not jump at the limit.
    const Vector3 from = origin.position();
    const Vector3 down = -origin.up();
    RaycastHit hit;
    if (Physics::raycast(from, down, hit, Physics::Infinity, CustomVP::WheelCollider::defaultRaycastMask) &&
        hit.distance < reach + radius)
        return hit.point + Vector3::up() * radius;
    return from - origin.up() * reach;
}

} // namespace RigKit
