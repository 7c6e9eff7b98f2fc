#include "tests/support/RigFixture.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/suspension/ATVRearSuspension.h"
#include "vehicle/suspension/ATVSuspension.h"
#include "vehicle/suspension/DirtBikeSuspension.h"
#include "vehicle/suspension/MonsterSuspension.h"
#include "vehicle/suspension/RipsawSuspension.h"
#include "vehicle/suspension/SnowBikeSuspension.h"
#include "vehicle/suspension/UTVSuspension.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using SmallRigs = RigFixture;

// The wheel centres the wheel physics shows, slot by slot.
std::vector<Vector3> wheelCentres(const Suspension& rig)
{
    std::vector<Vector3> centres;
    for (const Ref<CustomVP::WheelComponent>& wc : rig.wheelColliders)
        centres.push_back(wc->GetVisualWheelPosition());
    return centres;
}

// One rig family of the small and special vehicles: the template that wears it, its end, the ground point a block
// lifts one of its wheels on, the bone that carries each wheel's hub, and how far across and along a hub may sit
// from its wheel's centre (a knuckle stands inboard of its wheel).
struct Family
{
    const char* vehicle;
    bool front;
    Vector3 block;
    std::function<std::vector<Vector3>(Suspension&)> hubs;
    float heightTolerance;
};

template <class Rig> Rig& as(Suspension& rig)
{
    return dynamic_cast<Rig&>(rig);
}

const Family families[] = {
    {"DirtBike",
     true,
     {0.0f, 0.0f, 0.72f},
     [](Suspension& r) { return std::vector{as<DirtBikeFrontSuspension>(r).Hub->position()}; },
     0.02f},
    {"DirtBike",
     false,
     {0.0f, 0.0f, -0.72f},
     [](Suspension& r) { return std::vector{as<DirtBikeRearSuspension>(r).Dummy->position()}; },
     0.02f},
    {"SnowBike",
     true,
     {0.0f, 0.0f, 0.8f},
     [](Suspension& r) { return std::vector{as<SnowBikeFrontSuspension>(r).hub->position()}; },
     0.05f},
    {"SportATV",
     true,
     {0.58f, 0.0f, 0.65f},
     [](Suspension& r) {
         auto& q = as<YamahaATVFrontSuspension>(r);
         return std::vector{q.FLWheel.Knuckle->position(), q.FRWheel.Knuckle->position()};
     },
     0.1f},
    {"SportATV",
     false,
     {0.6f, 0.0f, -0.6f},
     [](Suspension& r) {
         auto& q = as<YamahaATVRearSuspension>(r);
         return std::vector{q.RLWheel.Dummy->position(), q.RRWheel.Dummy->position()};
     },
     0.02f},
    {"DragATV",
     false,
     {0.6f, 0.0f, -0.95f},
     [](Suspension& r) {
         auto& q = as<DragATVRearSuspension>(r);
         return std::vector{q.RLWheel.Dummy->position(), q.RRWheel.Dummy->position()};
     },
     0.02f},
    {"SideBySide",
     true,
     {0.8f, 0.0f, 1.15f},
     [](Suspension& r) {
         auto& u = as<UTVFrontSuspension>(r);
         return std::vector{u.FLWheel.Knuckle->position(), u.FRWheel.Knuckle->position()};
     },
     0.1f},
    {"SideBySide",
     false,
     {0.8f, 0.0f, -1.15f},
     [](Suspension& r) {
         auto& u = as<UTVRearSuspension>(r);
         return std::vector{u.RLWheel.Dummy->position(), u.RRWheel.Dummy->position()};
     },
     0.02f},
    {"MonsterTruck",
     true,
     {1.35f, 0.0f, 1.7f},
     [](Suspension& r) {
         auto& m = as<MonsterSuspension>(r);
         return std::vector{m.LWheel.AxleEnd->position(), m.RWheel.AxleEnd->position()};
     },
     0.1f},
};

// Each family's hubs ride at their own wheels' heights, the one on the block higher than the other, and a copy
// posed from rays stands them where the wheel physics did.
TEST_F(SmallRigs, HubsFollowTheirWheelsAndRaysPoseThemAsThePhysicsDoes)
{
    for (const Family& f : families) {
        SCOPED_TRACE(std::string(f.vehicle) + (f.front ? " front" : " rear"));
        Suspension& rig = spawn<Suspension>(f.vehicle, f.front);
        settleWithABlockAt(vehicle->transform()->transformPoint(f.block));
        const std::vector<Vector3> hubs = f.hubs(rig);
        const std::vector<Vector3> centres = wheelCentres(rig);
        ASSERT_EQ(hubs.size(), centres.size());
        for (size_t i = 0; i < hubs.size(); ++i)
            EXPECT_NEAR(hubs[i].y, centres[i].y, f.heightTolerance) << "hub " << i;
        if (hubs.size() == 2) {
            EXPECT_GT(hubs[1].y - hubs[0].y, 0.05f) << "the wheel on the block stands higher";
        }
        expectRayPoseMatches(
            rig, car().Steering, [&] { return f.hubs(rig); }, 0.05f);
        GameObject::destroy(vehicle);
        runner.runFrames(1);
    }
}

// The side-by-side's lower arms keep the length they were built with, so the front wheels stand at the track of
// their mounts; the sport quad's front track is the same either side.
TEST_F(SmallRigs, SideBySideAndQuadFrontTracksStandAtTheirMounts)
{
    for (const char* name : {"SideBySide", "SportATV"}) {
        SCOPED_TRACE(name);
        Suspension& rig = spawn<Suspension>(name, true);
        runner.runSeconds(2.0f);
        const Transform& root = *vehicle->transform();
        const float left = root.inverseTransformPoint(rig.wheelColliders[0]->GetVisualWheelPosition()).x;
        const float right = root.inverseTransformPoint(rig.wheelColliders[1]->GetVisualWheelPosition()).x;
        EXPECT_NEAR(-left, right, 0.01f) << "symmetric";
        EXPECT_GT(right, 0.45f) << "out at the mounts";
        if (auto* utv = dynamic_cast<UTVFrontSuspension*>(&rig)) {
            EXPECT_GT(utv->Controls.AxisWidth.FloatValue, 0.3f);
            for (const UTVFrontWheel* w : {&utv->FLWheel, &utv->FRWheel})
                EXPECT_NEAR(std::fabs(root.inverseTransformPoint(w->Knuckle->position()).x), right - 0.16f, 0.05f);
        }
        GameObject::destroy(vehicle);
        runner.runFrames(1);
    }
}

// The tracked rig's physics posing: every road wheel stands on its wheel model's centre (within the arc its swing
// arm draws), each arm points at its wheel, and a block under the front right road wheel raises that wheel alone.
TEST_F(SmallRigs, TrackedRoadWheelsRideOnTheirModels)
{
    auto& rig = spawn<RipsawSuspension>("Tracked", true);
    settleWithABlockAt(vehicle->transform()->transformPoint({1.05f, 0.0f, 1.35f}));
    ASSERT_EQ(rig.wheels.size(), rig.tankWheelColliders.size());
    for (size_t i = 0; i < rig.wheels.size(); ++i) {
        const Vector3 centre = rig.tankWheelColliders[i]->visualWheelPos();
        EXPECT_LT(Vector3::distance(rig.wheels[i].wheel->position(), centre), 0.08f) << "road wheel " << i;
        const Vector3 toWheel = (rig.wheels[i].wheel->position() - rig.wheels[i].arm->position()).normalized();
        EXPECT_GT(Vector3::dot(toWheel, rig.wheels[i].arm->forward()), 0.99f) << "arm " << i;
    }
    const size_t half = rig.wheels.size() / 2;
    EXPECT_GT(rig.wheels[half].wheel->position().y - rig.wheels[0].wheel->position().y, 0.05f)
        << "the front right road wheel on the block";
}

} // namespace
