/*
 * Poses the front wishbones, knuckles, tie rods, brake disks and shocks of two quads that share
 * one class, told apart by drag_. ApplySettings puts the tuning values into bones and wheel
 * colliders. Each update places a wheel's dummy, then knuckleChain hangs the knuckle and arms on
 * it and records in Deviation how far the knuckle has moved sideways. DoWheelsOffset hands that
 * shift to the collider holders, so it has to run after the chain.
 */
#include "vehicle/suspension/ATVSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/RigKit.h"

#include <cmath>

using namespace engine;

std::vector<SuspensionValue*> ATVFrontSuspension::GetControlValues()
{
    YamahaATVFrontSuspensionControls& c = controls();
    return {&c.AxisWidth, &c.Damping, &c.PerchWidth, &c.ShocksGroup, &c.ShocksSize, &c.Stiffness, &c.Travel};
}

void ATVFrontSuspension::onStart()
{
    Suspension::onStart();
    // The rest position is taken before any setting moves a bone, and in the frame's own space, so
    // a change of width that carries the knuckle along does not count as deviation.
    for (YamahaATVFrontWheel* w : {&FLWheel, &FRWheel})
        if (w->Knuckle && w->Frame)
            w->KnuckleDefPos = w->Frame->inverseTransformPoint(w->Knuckle->position());
    // The drag quad is left as built here; its settings take effect once ApplySettings is called
    // from elsewhere.
    if (!drag_)
        ApplySettings();
}

void ATVFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    DoPerches();
    DoWidth();
    DoWheelColliderParameters();
    DoWheelsOffset();
    DoShocks();
    ChangeShocks();
    side = Side::Front;
    // The colliders are told to apply last, after their length, spring, damper and holder position
    // have been written.
    if (slotsFilled(Slots::FirstTwo)) {
        wheelColliders[0]->ApplySettings();
        wheelColliders[1]->ApplySettings();
    }
}

void ATVFrontSuspension::DoPerches()
{
    // The width counts from the middle to one side, so the perches end up twice this far apart.
    const float w = controls().PerchWidth.FloatValue;
    if (FLWheel.Perch)
        FLWheel.Perch->setLocalPosition({0.0f, -w, 0.0f});
    if (FRWheel.Perch)
        FRWheel.Perch->setLocalPosition({0.0f, w, 0.0f});
}

void ATVFrontSuspension::DoWidth()
{
    const float w = controls().AxisWidth.FloatValue;
    if (FLWheel.Frame)
        FLWheel.Frame->setLocalPosition({0.0f, -w, 0.0f});
    if (FRWheel.Frame)
        FRWheel.Frame->setLocalPosition({0.0f, w, 0.0f});
}

void ATVFrontSuspension::DoWheelColliderParameters()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    for (size_t i = 0; i < 2; ++i) {
        CustomVP::WheelComponent& wc = *wheelColliders[i];
        wc.setSuspensionLength(controls().Travel.FloatValue);
        wc.spring = controls().Stiffness.FloatValue;
        wc.damper = controls().Damping.FloatValue;
    }
}

void ATVFrontSuspension::DoWheelsOffset()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    // Deviation is multiplied by the vehicle's scale and mirrored: 0.02 at scale 1.5 puts the left
    // holder at x -0.03 and the right one at x 0.03.
    const float scale = transform()->lossyScale().x;
    if (FLWheel.WheelColliderHolder)
        FLWheel.WheelColliderHolder->setLocalPosition({-FLWheel.Deviation * scale, 0.0f, 0.0f});
    if (FRWheel.WheelColliderHolder)
        FRWheel.WheelColliderHolder->setLocalPosition({FRWheel.Deviation * scale, 0.0f, 0.0f});
}

void ATVFrontSuspension::DoShocks()
{
    const Vector3 right = transform()->right();
    for (YamahaATVFrontWheel* w : {&FRWheel, &FLWheel}) {
        // The drag quad's left shock is the one exception to the common up vector; using the
        // common one would turn it half round about its length.
        const Vector3 up = (w == &FLWheel && drag_) ? right : -right;
        if (w->ShockUps && w->ShockDowns) {
            RigKit::aim(*w->ShockUps, *w->ShockDowns, up);
            RigKit::aim(*w->ShockDowns, *w->ShockUps, up);
        }
    }
    // Size is set on each end by itself, so an end without a partner is still scaled though it is
    // not aimed.
    for (Transform* end :
         {FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), FRWheel.ShockUps.get(), FRWheel.ShockDowns.get()})
        if (end)
            RigKit::scaleAcross(*end, controls().ShocksSize.FloatValue);
}

void ATVFrontSuspension::ChangeShocks()
{
    // The right wheel's list sets how many groups are walked. A number outside that range hides
    // each shock that is walked.
    const int shown = controls().ShocksGroup.IntValue;
    for (size_t i = 0; i < FRWheel.Shocks.size(); ++i)
        for (const YamahaATVFrontWheel* w : {&FLWheel, &FRWheel})
            if (i < w->Shocks.size() && w->Shocks[i])
                w->Shocks[i]->setActive(static_cast<int>(i) == shown);
}

float ATVFrontSuspension::RackPosition(float steering, float maxSteeringAngle)
{
    // With a maximum of 30, steering 0 gives k 0.5 and rack 0, steering 15 gives 0.25 and -0.015,
    // and steering -30 gives 1 and 0.03. The clamp holds the rack at its ends beyond full lock.
    // The maximum divides, so it must not be zero.
    const float k = math::clamp((maxSteeringAngle - steering) / (2.0f * maxSteeringAngle), 0.0f, 1.0f);
    return k * 0.06f - 0.03f;
}

// Works outward from the lower arm: the arm is aimed first, the knuckle is set on KnucklePosition,
// and the upper arm is aimed after the knuckle has its place and turn. Pass aimLower as false when
// the arm has already been aimed.
void ATVFrontSuspension::knuckleChain(YamahaATVFrontWheel& w, float steer, bool left, bool aimLower)
{
    const Vector3 forward = transform()->forward();
    if (aimLower && w.LowerArm && w.Dummy)
        RigKit::aim(*w.LowerArm, *w.Dummy, forward);
    if (!w.Knuckle)
        return;
    if (w.KnucklePosition)
        w.Knuckle->setPosition(w.KnucklePosition->position());
    // Replaces the whole local rotation, so steer is an absolute angle and does not build up from
    // step to step.
    w.Knuckle->setLocalEulerAngles({0.0f, 0.0f, steer});
    if (w.UpperArm && w.UpperArmTarget)
        RigKit::aim(*w.UpperArm, *w.UpperArmTarget, forward);
    if (w.Frame) {
        const float y = w.Frame->inverseTransformPoint(w.Knuckle->position()).y;
        // The signs are mirrored so that outward is positive on both sides: left from -0.40 to
        // -0.42 and right from 0.40 to 0.42 both give 0.02.
        w.Deviation = left ? w.KnuckleDefPos.y - y : y - w.KnuckleDefPos.y;
    }
}

// Treats the arm as the long side of a right triangle: its length and the wheel's height give the
// sideways reach. Returns false, with nothing moved, when a bone is missing or the height cannot
// be reached.
bool ATVFrontSuspension::armLengthPlacement(YamahaATVFrontWheel& w, const Vector3& wheelCentre, bool left)
{
    if (!w.LowerArm || !w.KnucklePosition || !w.Dummy)
        return false;
    Transform& arm = *w.LowerArm;
    const float z = RigKit::localOf(wheelCentre, arm).z - 0.09f;
    const float length = Vector3::distance(arm.position(), w.KnucklePosition->position());
    const Vector3 p0 = arm.localPosition();
    // With length 0.5 and a height difference of 0.3 the root is 0.16, so the arm reaches 0.4
    // sideways.
    const float root = length * length - (z - p0.z) * (z - p0.z);
    // Out of the arm's reach the arm and the dummy keep their pose.
    if (root < 0.0f)
        return false;
    const float scale = transform()->lossyScale().x;
    // The arm's end lies on the side its own wheel is on.
    const float across = left ? -std::sqrt(root) : std::sqrt(root);
    const Vector3 p = RigKit::worldOf({p0.x, (across + p0.y) / scale, z}, arm);
    w.Dummy->setPosition(p);
    // The dummy and the arm get the same point, so the arm ends up pointing exactly at the dummy.
    RigKit::aim(arm, p, transform()->forward());
    return true;
}

void ATVFrontSuspension::onLateFixedUpdate()
{
    RigPose at;
    if (!physicsPose(Slots::FirstTwo, at) || at.count < 2)
        return;
    const float steer = carController ? carController->Steering : 0.0f;
    // The rack moves before the loop because the tie rods are aimed at it there. Without a
    // controller it stays put and the wheels are posed straight.
    if (carController && SteeringRack)
        SteeringRack->setLocalPosition({0.0f, RackPosition(steer, carController->maxSteeringAngle), 0.0f});
    const Vector3 forward = transform()->forward();
    const float dt = Time::fixedStep();
    const float scale = transform()->lossyScale().x;
    for (int i = 0; i < 2; ++i) {
        const bool left = i == 0;
        YamahaATVFrontWheel& w = left ? FLWheel : FRWheel;
        const CustomVP::WheelComponent& wc = *wheelColliders[static_cast<size_t>(i)];
        if (w.BrakeDisk) {
            // One turn a minute is 6 degrees a second, so 100 rpm over a step of 0.02 at scale 1
            // turns the disk by -12 degrees.
            if (drag_)
                w.BrakeDisk->rotate(Vector3::forward(), wc.rpm * dt * -6.0f / scale, Space::Self);
            else
                RigKit::spin(*w.BrakeDisk, w.BrakeDisk->up(), at.wheels[static_cast<size_t>(i)].spin);
        }
        if (w.TieRod && SteeringRack)
            RigKit::aim(*w.TieRod, *SteeringRack, forward);
        const Vector3 centre = at.wheels[static_cast<size_t>(i)].centre;
        bool aimLower = true;
        if (w.Dummy) {
            // Both sides of the sport quad keep their arm's length, so the front track stays the same either side.
            if (!drag_) {
                // The result is not needed: on false the arm keeps its last pose, and aimLower
                // stays off so knuckleChain does not change it either.
                armLengthPlacement(w, centre, left);
                aimLower = false;
            } else {
                Vector3 d = w.Dummy->localPosition();
                d.z = RigKit::localOf(centre, *w.Dummy).z - (drag_ ? 0.1f : 0.09f);
                if (!drag_ && w.Knuckle)
                    d.y = -std::fabs(w.Knuckle->localPosition().y);
                w.Dummy->setLocalPosition(d);
            }
        }
        knuckleChain(w, steer, left, aimLower);
    }
    // Both steps wait for the two wheels: the shocks are aimed between bones that have just moved,
    // and the holders use the new Deviation.
    DoShocks();
    DoWheelsOffset();
}

void ATVFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    const RigPose at = rayPose(SteerAngle, controls().Travel.FloatValue, WheelRadius, rpm);
    for (YamahaATVFrontWheel* w : {&FLWheel, &FRWheel})
        if (w->BrakeDisk) {
            // Here rpm is used directly as the degrees to turn in this call, with no time step.
            // The disks turn even when the ray pose holds no wheels.
            if (drag_)
                w->BrakeDisk->rotate(Vector3::forward(), rpm, Space::Self);
            else
                RigKit::spin(*w->BrakeDisk, w->BrakeDisk->up(), rpm);
        }
    for (int i = 0; i < 2 && i < at.count; ++i) {
        const bool left = i == 0;
        YamahaATVFrontWheel& w = left ? FLWheel : FRWheel;
        const Vector3 up = (!left && !drag_) ? transform()->forward() : transform()->up();
        if (w.TieRod && SteeringRack)
            RigKit::aim(*w.TieRod, *SteeringRack, up);
        if (w.Dummy) {
            Vector3 d = w.Dummy->localPosition();
            // Both quads take the simple way here: the dummy sinks to 0.1 below the wheel centre
            // and knuckleChain aims the lower arm at it, without keeping the arm's length.
            d.z = RigKit::localOf(at.wheels[static_cast<size_t>(i)].centre, *w.Dummy).z - 0.1f;
            w.Dummy->setLocalPosition(d);
        }
        knuckleChain(w, SteerAngle, left, true);
    }
    DoShocks();
    DoWheelsOffset();
}
