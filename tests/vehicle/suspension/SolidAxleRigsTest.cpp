/*
 * Checks the solid-axle rigs at two levels: first the shared placement helpers on bare objects
 * with numbers worked by hand, then whole vehicles whose rigs are posed and read back bone by
 * bone. A rig test spawns a template, runs frames so it is set up, hands Pose chosen wheel centres
 * and a steer angle, and compares hubs, beams, knuckles and racks with the geometry. Tests that
 * change Controls call ApplySettings before reading the result. Posing from wheel physics and
 * posing from a copy's rays write the same bones, so a comparison has to save the first result
 * before making the second.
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
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/AssetFrontSuspension.h"
#include "vehicle/suspension/AssetRearSuspension.h"
#include "vehicle/suspension/CrawlerSolidAxleSuspension.h"
#include "vehicle/suspension/SolidAxleDoubleRearSuspension.h"
#include "vehicle/suspension/SolidAxleFrontSuspension.h"
#include "vehicle/suspension/SolidAxleRearSuspension.h"
#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace engine;

namespace {

// One millimetre for positions; the angle checks that go through expectNear pass 0.05 degrees
// instead.
constexpr float Tol = 1e-3f;

// Compares component by component and does not wrap angles, so expected Euler angles have to be
// written in the 0 to 360 range the transform reports: a turn of -10 is expected as 350.
void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what, float tol = Tol)
{
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// How far a point lies off the line through a and b.
float offLine(const Vector3& p, const Vector3& a, const Vector3& b)
{
    // Taking away the part of v that runs along the unit direction leaves the perpendicular rest,
    // whose length is the distance. The line has no ends, so callers can pass a beam's position
    // and that position plus its forward, and a hub far beyond b still measures 0 when it is in
    // line. The two points must differ.
    const Vector3 d = (b - a).normalized();
    const Vector3 v = p - a;
    return (v - d * Vector3::dot(v, d)).magnitude();
}

class SolidAxleAppliers : public ::testing::Test
{
protected:
    // Built anew with the fixture for each test; the objects these tests create by hand live in
    // it, with no vehicle or wheel physics involved.
    Runtime runtime;
};

TEST_F(SolidAxleAppliers, TiltIsTheSignedAngleFromTheHubToTheWheelLine)
{
    struct Case
    {
        Vector3 r, d, n;
        float degrees;
    };
    // A rise of 0.1 over a run of 1 is atan(0.1) = 5.7106 degrees. The sign comes from the turn
    // around n: reversing n or dropping the wheel instead of lifting it flips it.
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0f},
        {{1, 0, 0}, {1, 0.1f, 0}, {0, 0, 1}, 5.7106f},
        {{1, 0, 0}, {1, 0.1f, 0}, {0, 0, -1}, -5.7106f},
        {{1, 0, 0}, {1, -0.1f, 0}, {0, 0, 1}, -5.7106f},
        // A zero reference or wheel line gives no tilt rather than a NaN.
        {{0, 0, 0}, {1, 0.1f, 0}, {0, 0, 1}, 0.0f},
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SolidAxle::tiltAngle(c.r, c.d, c.n), c.degrees, 1e-3f) << c.d.y << " " << c.n.z;

    // Axis width 0.07 lifts the left hub by (0.07 + 0.03) x tan(5.71) = 0.01 in its parent, or drops it.
    Transform* parent = GameObject::create("Axle")->transform();
    Transform* hub = GameObject::create("Hub", parent)->transform();
    // In this mode the lift goes to the local z, 0.3 + 0.01 = 0.31, and the y of 0.2 is replaced
    // by 0. The second call starts from the same rest position and gives 0.3 - 0.01 = 0.29, so the
    // lift is taken from the position passed in and does not add up over calls.
    SolidAxle::placeTiltedHub(*hub, {0.5f, 0.2f, 0.3f}, RigKit::HubMode::Plane, 5.7106f, 0.07f);
    expectNear(hub->localPosition(), {0.5f, 0.0f, 0.31f}, "lifted");
    SolidAxle::placeTiltedHub(*hub, {0.5f, 0.2f, 0.3f}, RigKit::HubMode::Plane, -5.7106f, 0.07f);
    expectNear(hub->localPosition(), {0.5f, 0.0f, 0.29f}, "dropped");
}

TEST_F(SolidAxleAppliers, ShocksBracketsHoldersAndRack)
{
    SolidAxle::Models left, right;
    for (int i = 0; i < 3; ++i) {
        left.emplace_back(GameObject::create("L" + std::to_string(i)));
        right.emplace_back(GameObject::create("R" + std::to_string(i)));
    }
    // One index picks the shock shown on both sides at once, and the other models are switched
    // off. An index of -1 matches no model, so the second call hides the whole set, including the
    // one shown before.
    SolidAxle::showShocks({&left, &right}, left.size(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(left[static_cast<size_t>(i)]->activeSelf(), i == 1);
        EXPECT_EQ(right[static_cast<size_t>(i)]->activeSelf(), i == 1);
    }
    SolidAxle::showShocks({&left, &right}, left.size(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(left[static_cast<size_t>(i)]->activeSelf() || right[static_cast<size_t>(i)]->activeSelf());

    Transform* bracket = GameObject::create("Bracket")->transform();
    SolidAxle::flipBracket(bracket, 1);
    // Rotations are compared by the angle between them, because Euler angles near 180 degrees have
    // more than one way of writing the same turn.
    EXPECT_LT(Quaternion::angle(bracket->localRotation(), Quaternion::euler(180.0f, 0.0f, 0.0f)), 0.01f);
    // The bracket is still flipped from the call above, so mounts 0 and -1 must set the upright
    // rotation outright; merely skipping the flip would leave it at 180.
    for (int mount : {0, -1}) {
        SolidAxle::flipBracket(bracket, mount);
        EXPECT_LT(Quaternion::angle(bracket->localRotation(), Quaternion::identity()), 0.01f) << mount;
    }

    // The holders move by the width times the rig's scale; the rig's own bones by the width.
    Transform* rig = GameObject::create("Rig")->transform();
    // Scale 2 along x and a width of 0.1 make the expected local offset 0.2, mirrored left and
    // right.
    rig->setLocalScale({2.0f, 1.0f, 1.0f});
    Transform* l = GameObject::create("HL", rig)->transform();
    Transform* r = GameObject::create("HR", rig)->transform();
    SolidAxle::placeHolders(*rig, l, r, 0.1f);
    expectNear(l->localPosition(), {-0.2f, 0.0f, 0.0f}, "left holder");
    expectNear(r->localPosition(), {0.2f, 0.0f, 0.0f}, "right holder");

    // The share runs from 0 at full lock one way to 1 at full lock the other, (steer / lock + 1) /
    // 2, so straight ahead is 0.5. At 45 degrees with a lock of 30 the formula gives 1.25, which
    // is held at 1.
    EXPECT_FLOAT_EQ(SolidAxle::rackShare(-30.0f, 30.0f), 0.0f);
    EXPECT_FLOAT_EQ(SolidAxle::rackShare(0.0f, 30.0f), 0.5f);
    EXPECT_FLOAT_EQ(SolidAxle::rackShare(30.0f, 30.0f), 1.0f);
    EXPECT_FLOAT_EQ(SolidAxle::rackShare(45.0f, 30.0f), 1.0f) << "clamped beyond the lock";
}

using SolidAxleRigs = RigFixture;

TEST_F(SolidAxleRigs, FrontAxleStaysOneRigidLineAndSteersItsKnuckles)
{
    auto& rig = spawn<SolidAxleFrontSuspension>("Pickup", true);
    runner.runFrames(2);
    // The cases lift either side, steer both ways and drop one wheel while raising the other, so a
    // swapped side or a lost sign shows in at least one of them.
    const AxleCase cases[] = {{0.0f, 0.0f, 0.0f, false},
                              {0.0f, 0.15f, 10.0f, false},
                              {0.15f, 0.0f, -20.0f, false},
                              {0.0f, 0.15f, 10.0f, true},
                              {-0.1f, 0.1f, 30.0f, true}};
    for (const AxleCase& c : cases) {
        const std::string what = c.what();
        rig.Pose(axlePose(rig, c));
        const Vector3 l = rig.FLWheel.Dummy->position();
        const Vector3 r = rig.FRWheel.Dummy->position();
        // The hubs must follow the difference between the two wheel heights, not just the height
        // of one wheel.
        EXPECT_NEAR(r.y - l.y, c.rightUp - c.leftUp, 0.01f) << what;
        // The beam runs through both hubs, so the leaf springs and perches on it tilt with the axle.
        const Transform& beam = *rig.FrontAxleDummy;
        // The right hub is tested against the line along the beam's own forward, which catches a
        // beam that starts at the correct place but points past the hub.
        EXPECT_LT(offLine(r, beam.position(), beam.position() + beam.forward()), 1e-3f) << what;
        const float rise = rig.FRWheel.LeafSpringBone->position().y - rig.FLWheel.LeafSpringBone->position().y;
        // The hubs are 1.76 apart and the spring bones 0.6 less, so the springs see only part of
        // the tilt: a 0.15 difference at the hubs becomes 0.15 x 1.16 / 1.76, about 0.099, between
        // the springs.
        EXPECT_NEAR(rise, (c.rightUp - c.leftUp) * (1.76f - 0.6f) / 1.76f, 0.01f) << what;
        // The beam's forward points from left to right, so a higher right wheel gives a positive
        // y. For 0.15 that is 0.15 / 1.76, about 0.085.
        EXPECT_NEAR(beam.forward().y, (c.rightUp - c.leftUp) / 1.76f, 0.01f) << what;
        // In the axle's own frame the lower wheel's hub is below the higher one's.
        const Vector3 leftInBeam = beam.inverseTransformPoint(l);
        const Vector3 rightInBeam = beam.inverseTransformPoint(r);
        EXPECT_NEAR(leftInBeam.y, rightInBeam.y, 1e-3f) << what;
        // The knuckle turns against the steer angle and the result is folded into 0 to 360: steer
        // 10 gives 350, steer -20 gives 380 and so 20, and steer 0 gives 360 and so 0.
        expectNear(rig.FLWheel.Knuckle->localEulerAngles(), {std::fmod(360.0f - c.steer, 360.0f), 90.0f, 90.0f}, what,
                   0.05f);
        expectNear(rig.FRWheel.Knuckle->localEulerAngles(), rig.FLWheel.Knuckle->localEulerAngles(), what, 0.05f);
    }
}

TEST_F(SolidAxleRigs, FrontRackSlidesAcrossWithinItsLock)
{
    auto& rig = spawn<SolidAxleFrontSuspension>("Pickup", true);
    runner.runFrames(2);
    const float lock = car().maxSteeringAngle;
    // The rack moves 0.02 either way from its centre, against the sign of the steer angle. Twice
    // the lock gives the same -0.02 as the lock itself, which shows that the travel is clamped.
    const float cases[][2] = {{lock, -0.02f}, {-lock, 0.02f}, {0.0f, 0.0f}, {2.0f * lock, -0.02f}};
    for (const auto& c : cases) {
        rig.Pose(axlePose(rig, 0.0f, 0.0f, c[0], false));
        EXPECT_NEAR(rig.SteeringRack->localPosition().z, c[1], 1e-4f) << c[0];
    }
    // Posed from a copy's rays the rack keeps its place.
    rig.Pose(axlePose(rig, 0.0f, 0.0f, lock, true));
    EXPECT_NEAR(rig.SteeringRack->localPosition().z, -0.02f, 1e-4f);

    rig.Controls.PerchWidth.FloatValue = 0.05f;
    rig.Controls.PerchHeight.FloatValue = -0.02f;
    rig.ApplySettings();
    // The width is mirrored between the sides, while the height goes to the local z with the same
    // sign on both.
    expectNear(rig.FLWheel.Perch->localPosition(), {0.05f, 0.0f, -0.02f}, "left perch");
    expectNear(rig.FRWheel.Perch->localPosition(), {-0.05f, 0.0f, -0.02f}, "right perch");
}

TEST_F(SolidAxleRigs, RearAxleSteersByItsShareAndHandsItToTheCar)
{
    auto& rig = spawn<SolidAxleRearSuspension>("Pickup", false);
    runner.runFrames(2);
    rig.Controls.RearSteering.FloatValue = 0.5f;
    rig.Controls.ShocksOffset.FloatValue = 0.1f;
    rig.Controls.ShocksHeight.FloatValue = 0.05f;
    rig.Controls.FrontFrameOffset.FloatValue = 0.05f;
    rig.Controls.RearFrameOffset.FloatValue = 0.05f;
    rig.ApplySettings();
    // ApplySettings also writes the rig's steering share to the car, so the car and the rear
    // carriers work with the same 0.5.
    EXPECT_FLOAT_EQ(car().InverseSteerMultiplier, 0.5f);
    for (const SolidAxleRearWheel* w : {&rig.RLWheel, &rig.RRWheel}) {
        expectNear(w->ShockUps->localPosition(), {0.1f, 0.0f, -0.05f}, "shock mount, same on both sides");
        // The two frame ends take the same 0.05 with opposite signs along y, so equal offsets move
        // them apart rather than shifting both one way.
        expectNear(w->FrontFrame->localPosition(), {0.0f, -0.05f, 0.0f}, "front frame end");
        expectNear(w->RearFrame->localPosition(), {0.0f, 0.05f, 0.0f}, "rear frame end");
    }
    for (bool remote : {false, true}) {
        rig.Pose(axlePose(rig, 0.1f, 0.0f, 20.0f, remote));
        // Half of the 20 degree steer, turned against it: 0 - 10, reported as 350. The local and
        // the remote pose must agree on this.
        expectNear(rig.RLWheel.SteeringAxle->localEulerAngles(), {0.0f, 0.0f, 350.0f}, "left carrier", 0.05f);
        expectNear(rig.RRWheel.SteeringAxle->localEulerAngles(), {0.0f, 0.0f, 350.0f}, "right carrier", 0.05f);
        const Transform& beam = *rig.RearAxleDummy;
        EXPECT_LT(offLine(rig.RRWheel.Dummy->position(), beam.position(), beam.position() + beam.forward()), 1e-3f);
        EXPECT_NEAR(beam.forward().y, -0.1f / 1.76f, 0.01f) << "the left wheel up tilts the axle down to the right";
    }
    // Without a track bar everything else still poses.
    rig.TrackBarStart = nullptr;
    rig.Pose(axlePose(rig, 0.0f, 0.1f, 0.0f, false));
    EXPECT_NEAR(rig.RearAxleDummy->forward().y, 0.1f / 1.76f, 0.01f);
}

// A copy posed from rays stands its axles where the wheel physics put them.
TEST_F(SolidAxleRigs, RemotePosingMatchesTheWheelPhysicsPose)
{
    spawn<SolidAxleFrontSuspension>("Pickup", true);
    auto& s = *vehicle->getComponent<SuspensionController>();
    // One front wheel on a ramp step, so the axle is tilted when it settles.
    settleWithABlockAt({0.9f, 0.0f, 1.75f});
    // The casts below rely on this order, front rig first and rear rig second, and on the Pickup
    // carrying these two rig types.
    std::vector<Suspension*> rigs{s.CurrentFrontSuspension.get(), s.CurrentRearSuspension.get()};
    auto hubs = [&] {
        auto* f = static_cast<SolidAxleFrontSuspension*>(rigs[0]);
        auto* r = static_cast<SolidAxleRearSuspension*>(rigs[1]);
        // Four hub positions come first, then two beam directions. The comparison loop treats them
        // alike, so its tolerances apply to the directions as well.
        return std::vector<Vector3>{f->FLWheel.Dummy->position(), f->FRWheel.Dummy->position(),
                                    r->RLWheel.Dummy->position(), r->RRWheel.Dummy->position(),
                                    f->FrontAxleDummy->forward(), r->RearAxleDummy->forward()};
    };
    // Saved before the rigs are posed again, since the ray pose overwrites the same bones. The
    // check that follows makes sure the axle really is tilted; two level poses would agree without
    // proving much.
    const std::vector<Vector3> local = hubs();
    EXPECT_GT(local[1].y - local[0].y, 0.05f) << "the right front wheel stands on the block";
    for (Suspension* rig : rigs)
        rig->UpdateSuspension(0.0f, rig->wheelColliders[0]->wheelRadius, 0.0f);
    const std::vector<Vector3> remote = hubs();
    // Heights and the axles' lines agree; across and along, a ray from the leaning body lands its wheel a little
    // off, since a copy raises the hit point along the world's vertical.
    for (size_t i = 0; i < local.size(); ++i) {
        EXPECT_NEAR(remote[i].y, local[i].y, 0.01f) << "bone " << i;
        EXPECT_NEAR(remote[i].x, local[i].x, 0.03f) << "bone " << i;
        EXPECT_NEAR(remote[i].z, local[i].z, 0.03f) << "bone " << i;
    }
}

} // namespace

namespace {

TEST_F(SolidAxleRigs, TandemPosesTwoRigidAxlesAndNeedsAllFourWheels)
{
    auto& rig = spawn<SolidAxleDoubleRearSuspension>("TandemTruck", false);
    runner.runFrames(2);
    rig.Controls.RearSteering.FloatValue = 1.0f;
    rig.ApplySettings();
    RigPose pose;
    pose.steer = 15.0f;
    pose.count = 4;
    // The wheel order is first axle left and right, then second axle left and right. The axles get
    // opposite tilts, so a rig that used one axle's wheels for both would fail.
    const float up[] = {0.0f, 0.1f, 0.1f, 0.0f};
    for (size_t i = 0; i < 4; ++i)
        pose.wheels[i].centre = rig.wheelColliders[i]->transform()->position() + Vector3(0.0f, up[i] - 0.35f, 0.0f);
    rig.Pose(pose);
    // The full share of 1.0 turns all four carriers by the whole 15 degrees against the steer, 360
    // - 15 = 345.
    for (const SolidAxleRearWheel* w : {&rig.RLWheel, &rig.RRWheel, &rig.RRLWheel, &rig.RRRWheel})
        expectNear(w->SteeringAxle->localEulerAngles(), {0.0f, 0.0f, 345.0f}, "carrier", 0.05f);
    // Each axle is its own rigid line: the first tilts up to the right, the second down.
    EXPECT_GT(rig.RearAxleDummy->forward().y, 0.04f);
    EXPECT_LT(rig.RearRearAxleDummy->forward().y, -0.04f);
    EXPECT_LT(offLine(rig.RRRWheel.Dummy->position(), rig.RearRearAxleDummy->position(),
                      rig.RearRearAxleDummy->position() + rig.RearRearAxleDummy->forward()),
              1e-3f);

    // A copy with no ground in reach hangs its second axle 0.2 m higher under its raycasters than the first.
    vehicle->transform()->setPosition({0.0f, 50.0f, 0.0f});
    rig.UpdateSuspension(0.0f, 0.55f, 3.0f);
    const float firstDrop = rig.Raycasters[0]->position().y - rig.RLWheel.Dummy->position().y;
    // Raycaster 2 belongs to the left wheel of the second axle, as raycaster 0 does to the first,
    // so each drop is measured from the wheel's own ray start.
    const float secondDrop = rig.Raycasters[2]->position().y - rig.RRLWheel.Dummy->position().y;
    EXPECT_NEAR(firstDrop - secondDrop, 0.2f, 0.01f);

    // Three bound wheels: nothing is applied to the wheels and the physics step poses nothing.
    const float travel = rig.wheelColliders[0]->suspensionLength();
    rig.wheelColliders.pop_back();
    rig.Controls.Travel.FloatValue = 0.15f;
    rig.ApplySettings();
    EXPECT_FLOAT_EQ(rig.wheelColliders[0]->suspensionLength(), travel);
    runner.runFrames(1);
    EXPECT_TRUE(rig.NoWheelColliders);
}

} // namespace

namespace {

TEST_F(SolidAxleRigs, LinkedAxlesSwapTheirModelsAndSteer)
{
    auto& front = spawn<AssetFrontSuspension>("LinkedTruck", true);
    auto& rear =
        *static_cast<AssetRearSuspension*>(vehicle->getComponent<SuspensionController>()->CurrentRearSuspension.get());
    runner.runFrames(2);
    // The truck shows its arms at both ends, though a front rig hides them unless told.
    EXPECT_EQ(AssetFrontControls().ShowArms.IntValue, 0);
    EXPECT_EQ(AssetRearSuspensionControls().ShowArms.IntValue, 1);
    EXPECT_TRUE(front.ControlArms->gameObject()->activeSelf());
    EXPECT_TRUE(rear.ControlArms->gameObject()->activeSelf());

    // Type 1 shows the Rockwell axle and brake type 0 the regular brake, each hiding its
    // counterpart. The values take effect together in the one ApplySettings call.
    front.Controls.AxleType.IntValue = 1;
    front.Controls.BrakeType.IntValue = 0;
    front.Controls.ShowArms.IntValue = 2;
    front.Controls.ShocksOffset.FloatValue = 0.05f;
    front.ApplySettings();
    EXPECT_TRUE(front.RockwellAxle->gameObject()->activeSelf());
    EXPECT_FALSE(front.RegularAxle->gameObject()->activeSelf());
    EXPECT_TRUE(front.RegularBrake->gameObject()->activeSelf());
    EXPECT_FALSE(front.PinionBrake->gameObject()->activeSelf());
    expectNear(front.DriveshaftEnd->position(), front.DrivehsaftStartRockwellAxlePos->position(), "Rockwell input");
    EXPECT_FALSE(front.ControlArms->gameObject()->activeSelf()) << "2 hides the arms like 0";
    // The shock offset is mirrored between the sides here, unlike the Pickup's rear axle, where
    // both sides get the same sign.
    EXPECT_NEAR(front.FLWheel.ShockUps->localPosition().x, 0.05f, Tol);
    EXPECT_NEAR(front.FRWheel.ShockUps->localPosition().x, -0.05f, Tol);
    // With a type that has no model both axles are hidden, yet the driveshaft still needs an end
    // point and keeps the Rockwell one.
    front.Controls.AxleType.IntValue = 2;
    front.ApplySettings();
    EXPECT_FALSE(front.RockwellAxle->gameObject()->activeSelf() || front.RegularAxle->gameObject()->activeSelf());
    expectNear(front.DriveshaftEnd->position(), front.DrivehsaftStartRockwellAxlePos->position(), "any other type");

    for (const float steer : {0.0f, -20.0f}) {
        front.Pose(axlePose(front, 0.0f, 0.12f, steer, false));
        // On this rig the steer is added to a rest angle of 90, so -20 gives 70. The sign is the
        // reverse of the Pickup's front knuckles.
        expectNear(front.FLWheel.Knuckle->localEulerAngles(), {0.0f, 90.0f + steer, 0.0f}, "knuckle", 0.05f);
        EXPECT_NEAR(front.FrontAxleDummy->forward().y, 0.12f / 1.8f, 0.01f) << "one rigid beam";
    }
    rear.Controls.RearSteering.FloatValue = 0.25f;
    rear.ApplySettings();
    EXPECT_FLOAT_EQ(car().InverseSteerMultiplier, 0.25f);
    rear.Pose(axlePose(rear, 0.12f, 0.0f, 20.0f, true));
    // A quarter of 20 degrees is 5, turned against the steer and reported as 355. With the left
    // wheel up by 0.12 over 1.8 the beam falls by about 0.067 towards the right.
    expectNear(rear.RLWheel.SteeringAxis->localEulerAngles(), {0.0f, 355.0f, 0.0f}, "rear axis", 0.05f);
    EXPECT_NEAR(rear.RearAxleDummy->forward().y, -0.12f / 1.8f, 0.01f);
}

TEST_F(SolidAxleRigs, CrawlerRackIsUnclampedAndTheRearSteersAgainstTheFront)
{
    auto& front = spawn<CrawlerSolidAxleSuspension>("RockCrawler", true);
    // Both ends of this vehicle use the same rig class, so the checks below separate what it does
    // in front from what it does at the rear.
    auto& rear = *static_cast<CrawlerSolidAxleSuspension*>(
        vehicle->getComponent<SuspensionController>()->CurrentRearSuspension.get());
    runner.runFrames(2);
    const float lock = car().maxSteeringAngle;
    // The rack moves 0.1 x steer / lock and, unlike the Pickup's, goes on past the lock: twice the
    // lock gives 0.2.
    const float cases[][2] = {{lock, 0.1f}, {-lock, -0.1f}, {2.0f * lock, 0.2f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        front.Pose(axlePose(front, 0.0f, 0.0f, c[0], true));
        EXPECT_NEAR(front.SteeringRack->localPosition().x, c[1], 1e-4f) << c[0];
        expectNear(front.LWheel.Knuckle->localEulerAngles(), {0.0f, 0.0f, std::fmod(c[0] + 360.0f, 360.0f)}, "knuckle",
                   0.05f);
    }
    // The rear axle takes the car's share of the steering, turned the other way, and spins its shafts backwards.
    EXPECT_FLOAT_EQ(car().InverseSteerMultiplier, 0.5f) << "applied on its first frame";
    // Round numbers make the result easy to follow: 20 x 0.5 = 10, turned the other way as -10,
    // which the knuckle reports as 350 and the rack shows as -10 / 30 x 0.1, about -0.033.
    car().Steering = 20.0f;
    car().maxSteeringAngle = 30.0f;
    // Saved just before the late step is called by hand. No frame runs in between, so the joint
    // has turned by exactly one step's rotation when it is compared.
    const Quaternion joint = rear.LWheel.Joint->localRotation();
    rear.onLateFixedUpdate();
    expectNear(rear.LWheel.Knuckle->localEulerAngles(), {0.0f, 0.0f, 350.0f}, "rear knuckle", 0.05f);
    EXPECT_NEAR(rear.SteeringRack->localPosition().x, (-10.0f / 30.0f + 1.0f) * 0.1f - 0.1f, 1e-4f);
    const float spin = rear.wheelColliders[0]->wheelCollider->perFrameRotation();
    EXPECT_LT(
        Quaternion::angle(rear.LWheel.Joint->localRotation(), joint * Quaternion::angleAxis(-spin, Vector3::up())),
        0.01f);
    // Remote steer from the sender's angle: the rear uses its own share.
    rear.UpdateSuspension(20.0f, 0.55f, 0.0f);
    expectNear(rear.LWheel.Knuckle->localEulerAngles(), {0.0f, 0.0f, 350.0f}, "remote rear knuckle", 0.05f);
    // Both axles stay one rigid line between their hubs.
    for (const CrawlerSolidAxleSuspension* rig : {&front, &rear})
        EXPECT_LT(offLine(rig->RWheel.Dummy->position(), rig->AxleDummy->position(),
                          rig->AxleDummy->position() + rig->AxleDummy->forward()),
                  1e-3f);
}

} // namespace
