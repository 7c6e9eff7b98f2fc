/*
 * Moves tuning values into a rig's live controls and on to its wheel components, and gathers the
 * wheel centres a rig poses its bones from. Values come in through SetControlValues, which ends in
 * the rig's own ApplySettings; the push helpers write the wheel fields first and let the wheels
 * re-apply them second. A pose comes either from the wheel components, guarded by the
 * NoWheelColliders latch kept between calls, or from rays, which leave the rig's state alone.
 * Either way the pose's count says how many leading wheels are valid.
 */
#include "vehicle/suspension/Suspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/RigKit.h"

#include <algorithm>

using namespace engine;

void Suspension::onStart()
{
    carController = gameObject()->getComponentInParent<CustomVP::CarController1>(true);
}

void Suspension::SetControlValues(const std::vector<SuspensionValue>& values)
{
    // The list holds pointers to the rig's own values, so what is received lands in the live
    // controls and ApplySettings then sees it.
    for (SuspensionValue* own : GetControlValues())
        for (const SuspensionValue& incoming : values)
            if (incoming.ValueName == own->ValueName)
                own->ReceiveValues(incoming);
    ApplySettings();
}

size_t Suspension::slotCount(Slots slots) const
{
    return slots == Slots::First ? 1 : slots == Slots::FirstTwo ? 2 : wheelColliders.size();
}

bool Suspension::slotsFilled(Slots slots) const
{
    const size_t needed = slotCount(slots);
    // All on an empty list needs 0 slots, which counts as not filled; FirstTwo with one listed
    // wheel also stops here, before the range below could run past the end.
    if (needed == 0 || wheelColliders.size() < needed)
        return false;
    return std::all_of(wheelColliders.begin(), wheelColliders.begin() + static_cast<std::ptrdiff_t>(needed),
                       [](const Ref<CustomVP::WheelComponent>& wc) { return static_cast<bool>(wc); });
}

void Suspension::setWheelParameters(const SuspensionControls& controls, Slots slots)
{
    if (!slotsFilled(slots))
        return;
    const size_t count = slotCount(slots);
    for (size_t i = 0; i < count; ++i) {
        CustomVP::WheelComponent& wc = *wheelColliders[i];
        wc.setSuspensionLength(controls.Travel.FloatValue);
        wc.spring = controls.Stiffness.FloatValue;
        wc.damper = controls.Damping.FloatValue;
    }
}

void Suspension::applyWheelSettings(Slots slots)
{
    if (!slotsFilled(slots))
        return;
    const size_t count = slotCount(slots);
    for (size_t i = 0; i < count; ++i)
        wheelColliders[i]->ApplySettings();
}

void Suspension::pushWheelParameters(const SuspensionControls& controls, Slots slots)
{
    setWheelParameters(controls, slots);
    applyWheelSettings(slots);
}

bool Suspension::physicsPose(Slots slots, RigPose& pose)
{
    if (NoWheelColliders)
        return false;
    if (!slotsFilled(slots)) {
        NoWheelColliders = true;
        return false;
    }
    pose.remote = false;
    pose.steer = carController ? carController->Steering : 0.0f;
    pose.count = std::min(static_cast<int>(wheelColliders.size()), RigPose::MaxWheels);
    for (int i = 0; i < pose.count; ++i) {
        const CustomVP::WheelComponent* wc = wheelColliders[static_cast<size_t>(i)].get();
        // Slots past the checked ones may be empty; they pose nothing.
        if (!wc) {
            pose.count = i;
            break;
        }
        // A wheel without its collider skips this call only and sets no latch, so the next call
        // tries again. The pose may be partly filled by then and must not be used after a false.
        if (!wc->wheelCollider)
            return false;
        pose.wheels[static_cast<size_t>(i)] = {wc->GetVisualWheelPosition(), wc->wheelCollider->perFrameRotation()};
    }
    return true;
}

RigPose Suspension::rayPose(float steerAngle, float travel, float wheelRadius, float rpm) const
{
    RigPose pose;
    pose.remote = true;
    pose.steer = steerAngle;
    pose.count = std::min(static_cast<int>(Raycasters.size()), RigPose::MaxWheels);
    for (int i = 0; i < pose.count; ++i) {
        const Transform* origin = Raycasters[static_cast<size_t>(i)].get();
        // An empty raycaster ends the pose: with the second of three empty, count is 1 and the
        // third is not posed.
        if (!origin) {
            pose.count = i;
            break;
        }
        // A travel of 0.3 gives a reach of 0.5. Every wheel gets the same rpm as its spin.
        pose.wheels[static_cast<size_t>(i)] = {RigKit::rayWheelCentre(*origin, travel + ExtraReach, wheelRadius), rpm};
    }
    return pose;
}
