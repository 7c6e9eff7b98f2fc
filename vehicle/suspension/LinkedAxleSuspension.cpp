/*
 * Applies the shared tuning and performs the shared posing steps for a solid axle located by
 * control arms and a track bar. Every step asks parts() for the bones, values and side sign of the
 * concrete end, so the same code serves both ends. The fixed update and UpdateSuspension only
 * build a RigPose; the derived Pose is meant to check canPose, then call hangLeft, hangRight and
 * finish in that order, since each step builds on bones the one before has placed.
 */
#include "vehicle/suspension/LinkedAxleSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/WheelComponent.h"

using namespace engine;
using namespace SolidAxle;

void LinkedAxleSuspension::applyShared()
{
    // The shock mounts are moved by DoShocksOffset before DoShocks aims them; the other way round
    // the shocks would keep pointing along their old line.
    DoWidth();
    DoWheelColliderParameters();
    DoShocksOffset();
    DoControlArmsHiding();
    ChangeShocks();
    DoShocks();
    SwitchModels();
}

void LinkedAxleSuspension::DoWidth()
{
    // Parts holds references, so writes through it reach the end's own members, and fetching it
    // anew in each step costs no copy of the bones.
    const Parts p = parts();
    if (!slotsFilled(Slots::FirstTwo))
        return;
    const float w = p.controls.AxisWidth.FloatValue;
    const float m = p.controls.MiddleFrameWidth.FloatValue;
    // The middle frames take the opposite sign to the axle bones. With a width of 0.1 and a middle
    // width of 0.05, outward +1 gives the left axle 0.1 and the left middle frame -0.05; outward
    // -1 flips both.
    setLocal(p.left.Axle.get(), {p.outward * w, 0.0f, 0.0f});
    setLocal(p.right.Axle.get(), {-p.outward * w, 0.0f, 0.0f});
    placeHolders(*transform(), p.left.WheelColliderHolder.get(), p.right.WheelColliderHolder.get(), w);
    setLocal(MiddleFrameL.get(), {-p.outward * m, 0.0f, 0.0f});
    setLocal(MiddleFrameR.get(), {p.outward * m, 0.0f, 0.0f});
}

void LinkedAxleSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(parts().controls);
}

void LinkedAxleSuspension::DoShocksOffset()
{
    const Parts p = parts();
    const float offset = p.controls.ShocksOffset.FloatValue;
    const float height = p.controls.ShocksHeight.FloatValue;
    // The offset is mirrored between the sides, while the height lowers z equally on both.
    setLocal(p.left.ShockUps.get(), {offset, 0.0f, -height});
    setLocal(p.right.ShockUps.get(), {-offset, 0.0f, -height});
}

void LinkedAxleSuspension::DoControlArmsHiding()
{
    const Parts p = parts();
    // Only the exact value 1 shows the arms; any other number hides them.
    if (ControlArms)
        ControlArms->gameObject()->setActive(p.controls.ShowArms.IntValue == 1);
}

void LinkedAxleSuspension::ChangeShocks()
{
    const Parts p = parts();
    showShocks({&p.left.Shocks, &p.right.Shocks}, p.right.Shocks.size(), p.controls.ShocksGroup.IntValue);
}

void LinkedAxleSuspension::DoShocks()
{
    const Parts p = parts();
    const Vector3 up = transform()->up();
    aimShock(p.right.ShockUps.get(), p.right.ShockDowns.get(), up, up);
    aimShock(p.left.ShockUps.get(), p.left.ShockDowns.get(), up, up);
    scaleShocks({p.right.ShockUps.get(), p.right.ShockDowns.get(), p.left.ShockUps.get(), p.left.ShockDowns.get()},
                p.controls.ShocksSize.FloatValue);
}

void LinkedAxleSuspension::SwitchModels()
{
    const Parts p = parts();
    switchAxleModels({RegularAxle.get(), RockwellAxle.get(), RegularBrake.get(), PinionBrake.get(), DriveshaftEnd.get(),
                      DriveshaftStartRegularAxlePos.get(), DrivehsaftStartRockwellAxlePos.get()},
                     p.controls.AxleType.IntValue, p.controls.BrakeType.IntValue);
}

void LinkedAxleSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void LinkedAxleSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    const Parts p = parts();
    Pose(rayPose(SteerAngle, p.controls.Travel.FloatValue, WheelRadius, rpm));
}

bool LinkedAxleSuspension::canPose(const RigPose& pose)
{
    const Parts p = parts();
    // hangLeft and hangRight index both wheels and dereference both Dummies unchecked, so this
    // test has to pass before either is called.
    return pose.count >= 2 && p.left.Dummy && p.right.Dummy;
}

void LinkedAxleSuspension::hangLeft(const RigPose& pose, const Vector3& tiltReference)
{
    const Parts p = parts();
    const RigPose::Wheel& left = pose.wheels[0];
    const RigPose::Wheel& right = pose.wheels[1];
    // A remote pose sets the hub by height alone and leaves perFrameRotation as it was. The other
    // branch also reads the first wheel collider, so that slot must be filled.
    if (pose.remote) {
        RigKit::placeHub(*p.left.Dummy, left.centre, RigKit::HubMode::Height);
    } else {
        perFrameRotation = right.spin;
        const float tilt =
            tiltAngle(tiltReference, right.centre - left.centre, wheelColliders[0]->transform()->forward());
        placeTiltedHub(*p.left.Dummy, left.centre, RigKit::HubMode::Height, tilt, p.controls.AxisWidth.FloatValue);
    }
    link(p.left.ControlArmStart.get(), p.left.ControlArmEnd.get(), transform()->forward());
}

void LinkedAxleSuspension::hangRight(const RigPose& pose)
{
    const Parts p = parts();
    const Vector3 forward = transform()->forward();
    const RigPose::Wheel& right = pose.wheels[1];
    RigKit::placeHub(*p.right.Dummy, right.centre, RigKit::HubMode::Plane);
    // The beam spans both Dummies, so the left hub must already hang and the right one is placed
    // just above.
    placeBeam(p.beam.get(), p.left.Dummy.get(), p.right.Dummy.get(), forward);
    spinShafts(DriveshaftStart.get(), DriveshaftEnd.get(), PinionShaft.get(), MiddleDriveshaft.get(), right.spin);
    link(p.right.ControlArmStart.get(), p.right.ControlArmEnd.get(), forward);
}

void LinkedAxleSuspension::finish()
{
    link(TrackBarStart.get(), TrackBarEnd.get(), transform()->forward());
    // Shocks are aimed after the hubs and beam have moved, or they would trail the axle by one
    // pose.
    DoShocks();
}
