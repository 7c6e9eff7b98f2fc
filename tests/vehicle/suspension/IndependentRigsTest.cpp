/*
 * Poses five suspension rigs on headless vehicles and checks where their bones end up. A typical
 * test spawns a vehicle, runs two frames, then calls Pose with a lift for each wheel and a steer
 * angle, repeating the call where a rig solves from its bones' previous positions. Settings are
 * changed through Controls and take effect with ApplySettings. The remote tests let the physics
 * settle on a block and compare that pose with the one made without wheel physics. The fixtures
 * derive from one another, so snapshot and spawn helpers are shared down the chain.
 */
#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/RigFixture.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/FordAFrontSuspension.h"
#include "vehicle/suspension/IBeamFrontSuspension.h"
#include "vehicle/suspension/IndependentFrontSuspension.h"
#include "vehicle/suspension/IndependentSuspension.h"
#include "vehicle/suspension/SuspensionController.h"
#include "vehicle/suspension/TrophyFrontSuspension.h"
#include "vehicle/suspension/TrophyRearSuspension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(IndependentAppliers, HeightCorrectionAndSquare)
{
    // 30 is 10 past 20, where the result is still zero, and 10 * 0.01 gives 0.1. At 90 and 350 it
    // is zero again; 350 is how 10 degrees the other way reads in the 0 to 360 range.
    EXPECT_FLOAT_EQ(Independent::heightCorrection(20.0f, 0.01f), 0.0f);
    EXPECT_FLOAT_EQ(Independent::heightCorrection(90.0f, 0.01f), 0.0f);
    EXPECT_FLOAT_EQ(Independent::heightCorrection(30.0f, 0.01f), 0.1f);
    EXPECT_FLOAT_EQ(Independent::heightCorrection(350.0f, 0.01f), 0.0f) << "an arm above level";
    EXPECT_FLOAT_EQ(IndependentFrontSuspension::Squared(-3.0f), 9.0f);
}

TEST(IndependentAppliers, KnuckleTiltClosesTheUpperLinkOrIsNotANumber)
{
    Runtime runtime;
    // A left corner in the vehicle's frame: lower arm level 0.42 m, upper pivot 0.3 m up and 0.32 m in.
    Transform* mount = GameObject::create("Mount")->transform();
    mount->setPosition({-0.3f, 0.0f, 0.0f});
    mount->setRotation(Quaternion::lookRotation(Vector3::left(), Vector3::up()));
    Transform* lower = GameObject::create("Lower", mount)->transform();
    Transform* knuckle = GameObject::create("Knuckle")->transform();
    knuckle->setPosition({-0.72f, 0.0f, 0.0f});
    Transform* pivot = GameObject::create("Pivot")->transform();
    pivot->setPosition({-0.4f, 0.3f, 0.0f});
    RigKit::aim(*lower, *knuckle, Vector3::forward());
    // The fifth argument is the link's length squared, 0.32 * 0.32 = 0.1024. An upright knuckle
    // has its upper joint 0.3 above x = -0.72, which is 0.32 from the pivot, so no tilt is needed.
    EXPECT_NEAR(Independent::knuckleTilt(*knuckle, *pivot, *lower, 0.3f, 0.1024f, true), 0.0f, 0.05f)
        << "level arms of the rest pose stand the knuckle upright";
    // The pivot is about 0.44 m from the lower ball joint and the knuckle is 0.3 m tall, so the
    // link can span at most 0.74 m. At 2 m, squared to 4, the triangle has no solution and the
    // result is NaN.
    EXPECT_TRUE(std::isnan(Independent::knuckleTilt(*knuckle, *pivot, *lower, 0.3f, 4.0f, true)))
        << "a 2 m link cannot meet";
}

// Adds a spawn for the independent front rig and a snapshot of one corner. Its spawn() hides the
// template of the same name in RigFixture, so the other rigs have to be spawned with the qualified
// name.
class IndependentRigs : public RigFixture
{
protected:
    IndependentFrontSuspension& spawn()
    {
        return RigFixture::spawn<IndependentFrontSuspension>("IndependentTruck", true);
    }
    // Mixes positions and unit directions in one list. Snapshots are compared with each other, so
    // the order must stay fixed; for a direction, a tolerance of 1e-3 is about 0.06 degrees.
    static std::vector<Vector3> corner(const IndependentFrontWheel& w)
    {
        return {w.Knuckle->position(), w.LowerWishbone->forward(), w.UpperWishbone->forward(),
                w.UpperWishboneTarget->position(), w.BrakeDisk->position()};
    }
};

// Each corner follows its own wheel: raising one leaves the other where it was, the knuckle rides on the lower arm,
// and the upper link closes at its 0.32 m.
TEST_F(IndependentRigs, EachCornerMovesAloneAndItsLinksClose)
{
    auto& rig = spawn();
    runner.runFrames(2);
    // Left lift, right lift, steer, and whether the pose takes the remote path.
    const AxleCase cases[] = {{0.0f, 0.0f, 0.0f, false},
                              {0.0f, 0.15f, 10.0f, false},
                              {-0.1f, 0.15f, -20.0f, false},
                              {0.1f, -0.05f, 25.0f, true}};
    for (const AxleCase& c : cases) {
        const std::string what = c.what();
        // The knuckle is solved from where the last pose left it, so a corner settles over a few steps.
        expectLeftStaysAsTheRightRises(
            rig, c, 6, [&] { return corner(rig.FLWheel); }, 1e-3f);
        for (const IndependentFrontWheel* w : {&rig.FLWheel, &rig.FRWheel}) {
            EXPECT_LT(Vector3::distance(w->Knuckle->position(), w->KnucklePos->position()), 1e-4f) << what;
            EXPECT_NEAR(Vector3::distance(w->UpperWishbone->position(), w->UpperWishboneTarget->position()), 0.32f,
                        0.01f)
                << what;
            // Angles read back from 0 to 360, so steer -20 is expected as 340, while 25 becomes
            // 385 and wraps to 25.
            EXPECT_NEAR(w->Knuckle->localEulerAngles().z, std::fmod(c.steer + 360.0f, 360.0f), 0.05f) << what;
        }
        // The raised corner's lower ball joint rises with its wheel.
        const float rise = c.rightUp - c.leftUp;
        // The ball joint need not rise by quite as much as the wheel, so the margin grows with the
        // lift: for -0.1 and 0.15 the rise is 0.25 and the margin 0.06. The fixed 0.01 leaves some
        // room when both wheels are level.
        EXPECT_NEAR(rig.FRWheel.Knuckle->position().y - rig.FLWheel.Knuckle->position().y, rise,
                    0.2f * std::fabs(rise) + 0.01f)
            << what;
    }
}

TEST_F(IndependentRigs, FrontDriveRackAndWheelOffsets)
{
    auto& rig = spawn();
    runner.runFrames(2);
    EXPECT_TRUE(car().FWD) << "the truck comes as a four-by-four";
    EXPECT_TRUE(rig.FrontDrivetrain->activeSelf());
    // The -1 shows that the setting is not read as on for just any non-zero value. 1 comes last,
    // so the driveshaft check below runs with the front drivetrain active.
    for (const auto& [awd, fwd] : {std::pair{0, false}, std::pair{-1, false}, std::pair{1, true}}) {
        rig.Controls.AWD.IntValue = awd;
        rig.ApplySettings();
        EXPECT_EQ(car().FWD, fwd) << awd;
        EXPECT_EQ(rig.FrontDrivetrain->activeSelf(), fwd) << awd;
    }
    const float lock = car().maxSteeringAngle;
    // The rack moves against the steer sign, by 0.015 at full lock. At 1.5 times the lock it is
    // still -0.015, not -0.0225, so its travel is clamped.
    for (const auto& [steer, z] : {std::pair{-lock, 0.015f}, std::pair{0.0f, 0.0f}, std::pair{1.5f * lock, -0.015f}}) {
        rig.Pose(axlePose(rig, 0.0f, 0.0f, steer, false));
        EXPECT_NEAR(rig.SteeringRack->localPosition().z, z, 1e-4f) << steer;
    }
    // Steer 20 sets the outer shaft joint in by 20 / 2000.
    rig.Pose(axlePose(rig, 0.0f, 0.0f, 20.0f, false));
    EXPECT_NEAR(rig.FLWheel.OuterDriveshaftStartBone->localPosition().x, -0.01f, 1e-5f);
    // The wheels' holders follow the disks in and out, mirrored; applying twice changes nothing.
    rig.Pose(axlePose(rig, 0.2f, 0.2f, 0.0f, false));
    // Deviation is a result of posing, so the lifted pose has to come before this check.
    EXPECT_NEAR(rig.FLWheel.WheelCollidersHolder->localPosition().x, -rig.FLWheel.Deviation, 1e-5f);
    EXPECT_NEAR(rig.FRWheel.WheelCollidersHolder->localPosition().x, rig.FRWheel.Deviation, 1e-5f);
    rig.ApplySettings();
    // Taken after the first apply, so the two readings are separated only by a second apply with
    // the same settings.
    const Vector3 perch = rig.FLWheel.PerchBone->localPosition();
    rig.ApplySettings();
    EXPECT_EQ(rig.FLWheel.PerchBone->localPosition(), perch);
}

TEST_F(IndependentRigs, RemotePosingMatchesTheWheelPhysicsPose)
{
    auto& rig = spawn();
    settleWithABlockAt(rig.wheelColliders[1]->transform()->position());
    // Guards the comparison below: with both corners at one height, a pose that swapped the sides
    // could still match.
    EXPECT_GT(rig.FRWheel.Knuckle->position().y - rig.FLWheel.Knuckle->position().y, 0.05f)
        << "the right wheel stands on the block";
    expectRayPoseMatches(rig, 0.0f, [&] {
        std::vector<Vector3> bones = corner(rig.FLWheel);
        for (const Vector3& b : corner(rig.FRWheel))
            bones.push_back(b);
        return bones;
    });
}

} // namespace

namespace {

using TrophyAndHotRod = IndependentRigs;

TEST_F(TrophyAndHotRod, TrophyFrontCornersMoveAloneOnTheirLongLinks)
{
    auto& rig = RigFixture::spawn<TrophyFrontSuspension>("TrophyTruck", true);
    runner.runFrames(2);
    for (const float rightUp : {0.0f, 0.2f, -0.15f}) {
        // Every round starts with the right wheel back at 0 and lets the left settle at 0.05, so
        // the snapshot does not carry the previous round's lift.
        for (int step = 0; step < 6; ++step)
            rig.Pose(axlePose(rig, 0.05f, 0.0f, 15.0f, false));
        const Vector3 leftKnuckle = rig.FLWheel.Knuckle->position();
        for (int step = 0; step < 6; ++step)
            rig.Pose(axlePose(rig, 0.05f, rightUp, 15.0f, false));
        EXPECT_LT(Vector3::distance(rig.FLWheel.Knuckle->position(), leftKnuckle), 1e-3f) << rightUp;
        for (const TrophyFrontWheel* w : {&rig.FLWheel, &rig.FRWheel}) {
            // f is measured on the posed knuckle and the upper link is checked as 1.95 times it,
            // so the test holds a proportion, not a length in metres.
            const float f = Vector3::distance(w->Knuckle->position(), w->UpperWishboneTarget->position());
            EXPECT_NEAR(Vector3::distance(w->UpperWishbone->position(), w->UpperWishboneTarget->position()), 1.95f * f,
                        0.02f)
                << rightUp;
        }
        // The left wheel is already up by 0.05, so a right lift of 0.2 should show as 0.15, within
        // 0.04.
        EXPECT_NEAR(rig.FRWheel.Knuckle->position().y - rig.FLWheel.Knuckle->position().y, rightUp - 0.05f,
                    0.2f * std::fabs(rightUp - 0.05f) + 0.01f);
    }
    const float lock = car().maxSteeringAngle;
    // Here the rack runs along x and with the steer sign, and it too stops at its full-lock
    // travel.
    for (const auto& [steer, x] : {std::pair{-lock, -0.015f}, std::pair{0.0f, 0.0f}, std::pair{1.5f * lock, 0.015f}}) {
        rig.Pose(axlePose(rig, 0.0f, 0.0f, steer, false));
        EXPECT_NEAR(rig.SteeringRack->localPosition().x, x, 1e-4f) << steer;
    }
}

TEST_F(TrophyAndHotRod, TrophyRearArmsSwingTheHubsBackAndSteerByTheShare)
{
    auto& rig = RigFixture::spawn<TrophyRearSuspension>("TrophyTruck", false);
    runner.runFrames(2);
    rig.Controls.RearSteering.FloatValue = 0.5f;
    rig.Controls.ShocksOffset.FloatValue = 0.02f;
    rig.Controls.ShocksTravel.FloatValue = 0.03f;
    rig.ApplySettings();
    EXPECT_FLOAT_EQ(car().InverseSteerMultiplier, 0.5f);
    // The offset is mirrored between the sides, while the travel goes into z with the same sign on
    // both.
    expectNear(rig.RLWheel.ShockUps->localPosition(), {0.02f, 0.0f, -0.03f}, "left shock mount");
    expectNear(rig.RRWheel.ShockUps->localPosition(), {-0.02f, 0.0f, -0.03f}, "right shock mount");
    // The rear turns against the front by its share: 20 * 0.5 = 10 the other way, read back as 360
    // - 10 = 350, on both posing paths.
    for (bool remote : {false, true}) {
        rig.Pose(axlePose(rig, 0.0f, 0.0f, 20.0f, remote));
        for (const RearTrophyWheel* w : {&rig.RLWheel, &rig.RRWheel})
            EXPECT_NEAR(w->SteeringAxle->localEulerAngles().y, 350.0f, 0.05f);
    }
    // At rest the arms run straight back along the rig's up: no swing. A raised wheel swings its arm and its hub
    // comes forward by the arm's 1.25 m reach times (1 - cos); the other side stays.
    rig.Pose(axlePose(rig, 0.0f, 0.0f, 0.0f, false));
    EXPECT_NEAR(rig.RLWheel.Deviation, 0.0f, 2e-3f);
    // Taken before the left wheel is raised, because here the right side is the one that has to
    // stay still.
    const Vector3 rightHub = rig.RRWheel.Dummy->position();
    for (int step = 0; step < 4; ++step)
        rig.Pose(axlePose(rig, 0.25f, 0.0f, 0.0f, false));
    // A lift of 0.25 on a 1.25 m arm is a swing of about 11.5 degrees, and 1.25 * (1 - 0.98) is
    // roughly 0.025, well above the bound.
    EXPECT_GT(rig.RLWheel.Deviation, 0.01f);
    EXPECT_LT(Vector3::distance(rig.RRWheel.Dummy->position(), rightHub), 1e-3f);
    EXPECT_NEAR(rig.RLWheel.WheelColliderHolder->localPosition().z, rig.RLWheel.Deviation, 1e-4f);
    EXPECT_LT(rig.RearAxleDummy->forward().y, -0.05f) << "the axle body tilts down to the right";
}

TEST_F(TrophyAndHotRod, HotRodFrontSwingsItsArmsAndIsNotPosedWithoutWheelPhysics)
{
    auto& rig = RigFixture::spawn<FordAFrontSuspension>("HotRod", true);
    runner.runFrames(2);
    rig.Controls.AxisWidth.FloatValue = 0.4f;
    rig.ApplySettings();
    EXPECT_NEAR(rig.FLWheel.LowerArmEnd->localPosition().z, -0.4f, 1e-5f);
    EXPECT_NEAR(rig.FLWheel.WheelColliderHolder->localPosition().x, -0.4f, 1e-5f);
    EXPECT_NEAR(rig.FRWheel.WheelColliderHolder->localPosition().x, 0.4f, 1e-5f);
    // The width goes back to zero so that the poses below do not include it.
    rig.Controls.AxisWidth.FloatValue = 0.0f;
    rig.ApplySettings();
    // The knuckle takes the arm's end before the arm swings, so it settles over a few steps.
    for (int step = 0; step < 4; ++step)
        rig.Pose(axlePose(rig, 0.0f, 0.12f, 10.0f, false));
    for (const FordAFrontWheel* w : {&rig.FLWheel, &rig.FRWheel}) {
        EXPECT_NEAR(w->Knuckle->localEulerAngles().z, 10.0f, 0.05f);
        EXPECT_LT(Vector3::distance(w->Knuckle->position(), w->KnucklePos->position()), 1e-4f);
    }
    EXPECT_GT(rig.FRWheel.KnucklePos->position().y, rig.FLWheel.KnucklePos->position().y + 0.05f)
        << "the raised wheel lifts its own arm";
    const Vector3 before = rig.FLWheel.Knuckle->position();
    // The steer differs from the 10 just posed, so a rig that did pose here would have new input
    // to act on.
    rig.UpdateSuspension(-20.0f, 0.4f, 5.0f);
    EXPECT_EQ(rig.FLWheel.Knuckle->position(), before) << "a copy keeps its last pose";
}

} // namespace

namespace {

// The angle in degrees of a direction about the rig's forward, seen from behind, and about its up, seen from above.
float tiltAbout(const Vector3& axis, const Vector3& v, const Vector3& reference)
{
    // Drops the part of v along the axis, which must be of unit length, so that only the turn
    // about the axis is measured.
    const Vector3 p = v - axis * Vector3::dot(v, axis);
    const float a = Vector3::angle(reference, p);
    // The angle itself is unsigned, so the sign comes from the cross product. About up, with right
    // as the reference, a direction pointing back reads +90 and one pointing forward -90, the same
    // sign as a yaw.
    return Vector3::dot(Vector3::cross(reference, p), axis) < 0.0f ? -a : a;
}

class IBeamFront : public TrophyAndHotRod
{
protected:
    IBeamFrontSuspension& spawnIBeam()
    {
        auto& rig = RigFixture::spawn<IBeamFrontSuspension>("IBeamTruck", true);
        runner.runFrames(2);
        return rig;
    }
    // The knuckle gives two axes as well as its position, because a position alone would hide a
    // turn: forward shows its lean and right shows its steer.
    static std::vector<Vector3> side(const FrontIBeamWheel& w)
    {
        return {w.Arm->forward(),   w.Knuckle->position(),     w.Knuckle->forward(),
                w.Knuckle->right(), w.CamberMeasurer->right(), w.TrailingArm->forward()};
    }
};

TEST_F(IBeamFront, SetBackCamberAndWidths)
{
    EXPECT_FLOAT_EQ(IBeamFrontSuspension::SetBack(0.0f), 0.0f);
    EXPECT_NEAR(IBeamFrontSuspension::SetBack(90.0f), 0.7f / 3.0f, 1e-6f);
    auto& rig = spawnIBeam();
    // A measurer square with the rig reads no camber, and one along the rig's forward has nothing to read.
    rig.FLWheel.CamberMeasurer->setRotation(vehicle->transform()->rotation());
    EXPECT_NEAR(rig.MeasureCamber(rig.FLWheel, true), 0.0f, 1e-3f);
    rig.FLWheel.CamberMeasurer->setRotation(vehicle->transform()->rotation() * Quaternion::euler(0.0f, 90.0f, 0.0f));
    // After a quarter yaw the measurer's right axis lies along the rig's fore-and-aft line, which
    // leaves nothing across the rig to measure; the result is zero, not NaN.
    EXPECT_FLOAT_EQ(rig.MeasureCamber(rig.FLWheel, true), 0.0f);
    // Four different values, so a bone that follows the wrong setting fails its check.
    rig.Controls.AxisWidth.FloatValue = 0.05f;
    rig.Controls.TrailingArmMountsWidth.FloatValue = 0.02f;
    rig.Controls.PerchWidth.FloatValue = 0.03f;
    rig.Controls.PerchHeight.FloatValue = 0.04f;
    rig.ApplySettings();
    expectNear(rig.FLWheel.FrameBone->localPosition(), {0.05f, 0.0f, 0.0f}, "left frame");
    expectNear(rig.FRWheel.FrameBone->localPosition(), {-0.05f, 0.0f, 0.0f}, "right frame");
    expectNear(rig.FLWheel.TrailingArmMountBone->localPosition(), {-0.02f, 0.0f, 0.0f}, "left mount");
    expectNear(rig.FRWheel.TrailingArmMountBone->localPosition(), {0.02f, 0.0f, 0.0f}, "right mount");
    expectNear(rig.FLWheel.PerchBone->localPosition(), {-0.03f, 0.0f, 0.04f}, "left perch");
    expectNear(rig.FRWheel.PerchBone->localPosition(), {0.03f, 0.0f, 0.04f}, "right perch");
    std::vector<std::string> names;
    for (const SuspensionValue* v : rig.GetControlValues())
        names.push_back(v->ValueName);
    // The order counts as well: the names are expected alphabetically.
    EXPECT_EQ(names, (std::vector<std::string>{"Axis width", "Damping", "Perch height", "Perch width", "Shocks",
                                               "Shocks size", "Stiffness", "Trailing arm mount width", "Travel"}));
}

// Each beam pivots alone: raising one wheel tilts its own beam and leaves the other side where it was. The knuckle
// turns back by the measured camber, so its steering axis stays upright, and it steers by the steer angle.
TEST_F(IBeamFront, EachBeamTiltsAloneAndItsKnuckleStandsUprightAndSteers)
{
    auto& rig = spawnIBeam();
    const Vector3 up = vehicle->transform()->up();
    const Vector3 forward = vehicle->transform()->forward();
    const Vector3 right = vehicle->transform()->right();
    const AxleCase cases[] = {{0.0f, 0.0f, 0.0f, false},
                              {0.0f, 0.15f, 10.0f, false},
                              {-0.1f, 0.12f, -25.0f, false},
                              {0.12f, -0.08f, 20.0f, true}};
    for (const AxleCase& c : cases) {
        const std::string what = c.what();
        // The camber and set-back are read before the beam and arm are aimed, so a side settles over two steps.
        Vector3 rightBeamLevel;
        // The last callback keeps the right beam's direction from before its wheel is raised, as
        // the baseline for the tilt check below.
        expectLeftStaysAsTheRightRises(
            rig, c, 3, [&] { return side(rig.FLWheel); }, 1e-4f, [&] { rightBeamLevel = rig.FRWheel.Arm->forward(); });
        if (c.rightUp != 0.0f) {
            EXPECT_GT(Vector3::angle(rightBeamLevel, rig.FRWheel.Arm->forward()), 3.0f) << what;
        }
        for (const auto& [w, raised] : {std::pair{&rig.FLWheel, c.leftUp}, std::pair{&rig.FRWheel, c.rightUp}}) {
            // The beam's end rises with its wheel and tilts it by as much as the measurer reads.
            const float beamTilt = tiltAbout(forward, w->Arm->forward(), w == &rig.FLWheel ? -right : right);
            // Only the sizes are compared here; the direction of the tilt is left to the next
            // check.
            EXPECT_NEAR(std::fabs(w->RealCamber), std::fabs(beamTilt), 0.1f) << what;
            // Raising the left beam turns it from -right towards up, a negative turn about
            // forward, while the right beam's turn is positive. The -1 evens that out, so lift and
            // tilt must agree in sign; the small margin lets a level beam pass.
            EXPECT_GT(raised * beamTilt * (w == &rig.FLWheel ? -1.0f : 1.0f), -1e-3f) << what;
            EXPECT_LT(Vector3::angle(w->Knuckle->forward(), up), 0.3f) << what << " the knuckle stands upright";
            EXPECT_NEAR(tiltAbout(up, w->Knuckle->right(), right), c.steer, 0.5f) << what << " steer";
            // With a lift of 0.12 the dummy is 0.35 - 0.12 - 0.011 = 0.219 below its collider.
            // Index 0 is the left collider and 1 the right.
            EXPECT_NEAR(w->Dummy->position().y,
                        rig.wheelColliders[w == &rig.FLWheel ? 0 : 1]->transform()->position().y - 0.35f + raised +
                            0.011f,
                        1e-3f)
                << what;
        }
    }
    // A template without upright knuckles lets the wheels lean with their beams and hangs the dummies 1 mm higher.
    for (int step = 0; step < 3; ++step)
        rig.Pose(axlePose(rig, 0.0f, 0.15f, 0.0f, false));
    // Read once the pose has settled, so the later difference comes from the flag and not from
    // settling.
    const float dummy = rig.FRWheel.Dummy->localPosition().z;
    rig.KeepWheelsVertical = false;
    rig.Pose(axlePose(rig, 0.0f, 0.15f, 0.0f, false));
    EXPECT_NEAR(rig.FRWheel.Dummy->localPosition().z - dummy, 0.001f, 1e-5f);
    EXPECT_NEAR(rig.FRWheel.Knuckle->localEulerAngles().y, 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::angle(rig.FRWheel.Knuckle->forward(), up), std::fabs(rig.FRWheel.RealCamber), 0.3f);
    // Makes sure the lean is well beyond the 0.3 tolerance above; with almost no camber, an
    // upright knuckle would pass too.
    EXPECT_GT(std::fabs(rig.FRWheel.RealCamber), 3.0f);
}

TEST_F(IBeamFront, RackAndTrailingArmSetBack)
{
    auto& rig = spawnIBeam();
    const float lock = car().maxSteeringAngle;
    car().Steering = -lock;
    runner.runFrames(1);
    EXPECT_NEAR(rig.SteeringRackMovingPart->localPosition().z, -0.006f, 1e-4f);
    // Remote posing leaves the rack alone.
    rig.UpdateSuspension(lock, rig.wheelColliders[0]->wheelRadius, 0.0f);
    EXPECT_NEAR(rig.SteeringRackMovingPart->localPosition().z, -0.006f, 1e-4f);
    // The raised wheel's trailing arm swings up and sets its holder back by the swing's set-back.
    for (int step = 0; step < 3; ++step)
        rig.Pose(axlePose(rig, 0.0f, 0.2f, 0.0f, false));
    // The swing is measured from the posed bones, so the holder is checked against the geometry
    // and not against an angle stored by the rig.
    const float q = Vector3::angle(rig.FRWheel.TrailingArmTarget->position() - rig.FRWheel.TrailingArm->position(),
                                   vehicle->transform()->forward());
    EXPECT_GT(q, 5.0f);
    EXPECT_NEAR(rig.FRWheel.WheelColliderHolder->localPosition().z, -IBeamFrontSuspension::SetBack(q), 1e-5f);
    // The arm of the unraised wheel is not quite level either, so its holder is set back too, but
    // by less.
    EXPECT_LT(rig.FLWheel.WheelColliderHolder->localPosition().z, 0.0f);
    EXPECT_GT(rig.FLWheel.WheelColliderHolder->localPosition().z, rig.FRWheel.WheelColliderHolder->localPosition().z);
}

TEST_F(IBeamFront, RemotePosingMatchesTheWheelPhysicsPose)
{
    auto& rig = RigFixture::spawn<IBeamFrontSuspension>("IBeamTruck", true);
    settleWithABlockAt(rig.wheelColliders[1]->transform()->position());
    EXPECT_GT(rig.FRWheel.Knuckle->position().y - rig.FLWheel.Knuckle->position().y, 0.05f)
        << "the right wheel stands on the block";
    // The remote pose gets the steer the car has now, so that a mismatch does not come from a
    // different steer angle.
    expectRayPoseMatches(rig, car().Steering, [&] {
        std::vector<Vector3> bones = side(rig.FLWheel);
        for (const Vector3& b : side(rig.FRWheel))
            bones.push_back(b);
        return bones;
    });
}

} // namespace
