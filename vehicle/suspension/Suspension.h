#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicle/suspension/SuspensionValue.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace CustomVP {
class CarController1;
class WheelComponent;
} // namespace CustomVP

// Where each wheel is this step and how far it turned, for one rig's posing routine.
struct RigPose
{
    static constexpr int MaxWheels = 4;

    struct Wheel
    {
        engine::Vector3 centre;
        // Degrees the wheel turned in this step (or on this call when posed without wheel physics).
        float spin = 0.0f;
    };

    // Posed from ray casts (a remote copy, a vehicle on a trailer, a display copy) rather than from wheel physics.
    bool remote = false;
    // The vehicle's steer angle in degrees (two-wheelers: the steering input).
    float steer = 0.0f;
    int count = 0;
    std::array<Wheel, MaxWheels> wheels{};
};

// A suspension rig: a component on an object below the vehicle root that draws one axle (or one end of a vehicle).
// It writes travel, spring and damper into its wheel components and poses its bones from them, never applying a
// force. A template holds several alternative rigs per end; the suspension controller keeps one of each active.
//
// Design: what every rig shares lives here: taking values by name, the wheel push, and the two ways of finding the
// wheel centres (wheel physics, or rays for copies without it). Each rig class then writes its own short posing
// routine against RigPose with the bone operations of RigKit; the value order and the defaults are the rig's
// Controls class and its table of members.
class Suspension : public engine::Component
{
public:
    // Reach added to the travel when a wheel is posed from a ray, as the wheel model adds it to its travel.
    static constexpr float ExtraReach = 0.2f;

    std::string SuspensionName;
    int UpgradeStage = 0;
    bool DontLoadWheels = false;
    bool DirtBikeWheels = false;
    bool ATVWheels = false;
    Side side = Side::Front;
    std::vector<engine::Ref<CustomVP::WheelComponent>> wheelColliders;
    std::vector<engine::Ref<engine::Transform>> Raycasters;
    std::vector<engine::Ref<engine::Transform>> WheelHolders;

    engine::Ref<CustomVP::CarController1> carController;
    bool NoWheelColliders = false;

    // Poses the rig without wheel physics, the wheels found by rays.
    virtual void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) {}
    // No rig exports anything this way; the record takes the values instead.
    virtual std::optional<std::vector<float>> ExportData() { return std::nullopt; }
    // The rig's live tuning values in its own fixed order; a new list on every call.
    virtual std::vector<SuspensionValue*> GetControlValues() { return {}; }
    // Takes values by name (exact, the last namesake wins, unknown names ignored), then re-applies.
    virtual void SetControlValues(const std::vector<SuspensionValue>& values);
    virtual void ApplySettings() {}

    void onStart() override;

protected:
    // Which wheel slots a rig needs filled before it follows its wheels.
    enum class Slots
    {
        First,
        FirstTwo,
        All
    };

    // Whether the rig should apply at all: an inactive alternative keeps its values untouched.
    bool applies() const { return isActiveAndEnabled(); }
    size_t slotCount(Slots slots) const;
    bool slotsFilled(Slots slots) const;
    // Travel, spring and damper into the wheel components of the slots; nothing unless each of them is filled.
    void setWheelParameters(const SuspensionControls& controls, Slots slots);
    // The wheel components of the slots re-apply their settings; nothing unless each of them is filled.
    void applyWheelSettings(Slots slots);
    // Both, one after the other.
    void pushWheelParameters(const SuspensionControls& controls, Slots slots = Slots::All);
    // The physics-step pose: false when the rig does not pose this step (latched off, or the wheel models not made
    // yet). An empty slot latches NoWheelColliders for good.
    bool physicsPose(Slots slots, RigPose& pose);
    // The pose from rays of the raycasters: wheels hang travel + 0.2 below them unless the ground is nearer.
    RigPose rayPose(float steerAngle, float travel, float wheelRadius, float rpm) const;
};
