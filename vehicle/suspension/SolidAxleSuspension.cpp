/*
 * Small geometric helpers shared by the solid axle rigs: measuring axle tilt, placing hubs and
 * beams, aiming shocks and shafts, and switching models. The ones that take bones by pointer skip
 * a null bone, which lets a rig leave parts unbound without checking at each call. They keep no
 * state; turn is the one whose result builds up over repeated calls, while the setters write
 * absolute values.
 */
#include "vehicle/suspension/SolidAxleSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace SolidAxle {

// Signed angle in degrees from r to d, positive when their cross product points along n. With r
// (1, 0, 0), d (1, 1, 0) and n (0, 0, 1) the cosine is about 0.707 and the result 45; swapping r
// and d gives -45.
float tiltAngle(const Vector3& r, const Vector3& d, const Vector3& n)
{
    const float root = std::sqrt(r.sqrMagnitude() * d.sqrMagnitude());
    // A zero-length vector has no direction, so the tilt is taken as none and a division by zero
    // is avoided.
    if (root < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp(Vector3::dot(r, d) / root, -1.0f, 1.0f);
    const float theta = std::acos(cosine) * 57.29578f;
    return Vector3::dot(Vector3::cross(r, d), n) >= 0.0f ? theta : -theta;
}

void placeTiltedHub(Transform& hub, const Vector3& centre, RigKit::HubMode mode, float tiltDegrees, float axisWidth)
{
    RigKit::placeHub(hub, centre, mode);
    Vector3 p = hub.localPosition();
    // Shifts the hub along local z by the rise of the tilt over the axle's width plus 0.03. A
    // width of 0.97 at 45 degrees gives a shift of 1.0, and no tilt gives none.
    p.z += (axisWidth + 0.03f) * std::tan(tiltDegrees * 0.017453292f);
    hub.setLocalPosition(p);
}

void placeBeam(Transform* beam, const Transform* leftHub, const Transform* rightHub, const Vector3& up)
{
    if (!beam || !leftHub || !rightHub)
        return;
    Vector3 p = beam->localPosition();
    // The beam keeps its own x and y and takes only z from the left hub. Both are local values, so
    // this relies on the two sharing comparable parent spaces.
    p.z = leftHub->localPosition().z;
    beam->setLocalPosition(p);
    RigKit::aim(*beam, *rightHub, up);
}

void placeHolders(const Transform& rig, Transform* left, Transform* right, float w)
{
    // Holder offsets are multiplied by the rig's world x scale: w 0.1 on a rig scaled by 2 gives
    // -0.2 and 0.2.
    const float scale = rig.lossyScale().x;
    setLocal(left, {-w * scale, 0.0f, 0.0f});
    setLocal(right, {w * scale, 0.0f, 0.0f});
}

void showShocks(std::initializer_list<const Models*> wheels, size_t referenceLength, int index)
{
    // Models at or beyond referenceLength are left as they are, and an index that matches none
    // hides all the others.
    for (size_t i = 0; i < referenceLength; ++i)
        for (const Models* models : wheels)
            if (models && i < models->size())
                if (GameObject* model = (*models)[i].get())
                    model->setActive(static_cast<int>(i) == index);
}

void aimShock(Transform* ups, Transform* downs, const Vector3& upsHint, const Vector3& downsHint)
{
    if (!ups || !downs)
        return;
    RigKit::aim(*ups, *downs, upsHint);
    RigKit::aim(*downs, *ups, downsHint);
}

void scaleShocks(std::initializer_list<Transform*> halves, float size)
{
    // Every pose scales the shocks again; an unchanged scale is left alone so the shock bodies keep their cached
    // world poses.
    const Vector3 scale(size, size, 1.0f);
    for (Transform* half : halves)
        if (half && half->localScale() != scale)
            RigKit::scaleAcross(*half, size);
}

void flipBracket(Transform* bracket, int upperMount)
{
    // Any value above 0 selects the flipped position; the rotation is absolute, so applying it
    // again changes nothing.
    setEuler(bracket, upperMount > 0 ? Vector3(180.0f, 0.0f, 0.0f) : Vector3::zero());
}

void followMarker(Transform* bone, const Transform* marker)
{
    if (bone && marker)
        bone->setPosition(marker->position());
}

void showModels(GameObject* first, GameObject* second, int type)
{
    // A type other than 0 or 1 hides both models.
    if (first)
        first->setActive(type == 0);
    if (second)
        second->setActive(type == 1);
}

void turn(Transform* bone, const Vector3& ownAxis, float degrees)
{
    if (bone)
        bone->rotate(ownAxis, degrees, Space::Self);
}

void setLocal(Transform* bone, const Vector3& position)
{
    // An equal position is not written again, so reapplying unchanged settings leaves the
    // transform alone.
    if (bone && bone->localPosition() != position)
        bone->setLocalPosition(position);
}

void setEuler(Transform* bone, const Vector3& degrees)
{
    if (bone)
        RigKit::setLocalEuler(*bone, degrees);
}

void link(Transform* start, Transform* end, const Vector3& up)
{
    if (start && end)
        RigKit::linkPair(*start, *end, up);
}

void aimAt(Transform* bone, const Transform* target, const Vector3& up)
{
    if (bone && target)
        RigKit::aim(*bone, *target, up);
}

void switchAxleModels(const AxleModels& models, int axleType, int brakeType)
{
    const auto object = [](Transform* t) { return t ? t->gameObject() : nullptr; };
    showModels(object(models.regularAxle), object(models.rockwellAxle), axleType);
    showModels(object(models.regularBrake), object(models.pinionBrake), brakeType);
    // The driveshaft end moves to the marker of the chosen axle, with every nonzero type using the
    // second one.
    followMarker(models.driveshaftEnd, axleType != 0 ? models.rockwellEnd : models.regularEnd);
}

void spinShafts(Transform* start, Transform* end, Transform* pinion, Transform* middle, float degrees)
{
    turn(start, OwnZ, degrees);
    turn(end, OwnZ, degrees);
    turn(pinion, OwnX, degrees);
    // The middle shaft turns against the others by the same amount.
    turn(middle, OwnZ, -degrees);
}

float rackShare(float steer, float maxSteer)
{
    // Maps full lock one way to 0, straight to 0.5 and full lock the other way to 1, clamping
    // beyond. A steer of 15 with a maximum of 30 gives 45 / 60 = 0.75; maxSteer has to be
    // positive.
    return std::clamp((steer + maxSteer) / (2.0f * maxSteer), 0.0f, 1.0f);
}

} // namespace SolidAxle
