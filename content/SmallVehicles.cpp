/*
 * Builds the small and special vehicles: a tracked one, a snow bike, two quads, a side-by-side and
 * a monster truck. Each builder fills a VehicleSpec with dimensions, wheel mounts and rig names,
 * passes it to buildVehicle, then shapes a body and tunes the CarController1 it gets back. The
 * mounts are listed front to rear, left before right, and the rigs pick theirs by index into that
 * list. SmallVehicles::add hands the builders to Content as named templates, so a vehicle is
 * reached by its template name.
 */
#include "content/SmallVehicles.h"

#include "content/GameSounds.h"
#include "content/SmallRigs.h"
#include "content/VehicleBodies.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/suspension/MonsterSuspension.h"
#include "vehicle/suspension/RipsawSuspension.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

// The only vehicle here that gets a TankController beside its CarController1. The second part must
// run after buildVehicle, since it looks up the RipsawSuspension below the root and uses it
// without a null check.
void tracked(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 3200.0f;
    spec.bodySize = {1.7f, 0.7f, 4.0f};
    spec.bodyCenter = {0.0f, 0.75f, 0.0f};
    spec.paint = {0.3f, 0.36f, 0.22f};
    // Front left, front right, rear left, rear right road wheel, at the top of their travel.
    spec.mounts = {{-1.05f, 0.35f, 1.35f}, {1.05f, 0.35f, 1.35f}, {-1.05f, 0.35f, -1.75f}, {1.05f, 0.35f, -1.75f}};
    // One rig spans all four mounts, so the rear entry lists none. The flag that is true for the
    // other vehicles' front rigs is false here.
    spec.frontRigs = {{"RipsawFrontSuspension", {0, 1, 2, 3}, false}};
    spec.rearRigs = {{"RipsawRearSuspension", {}, false}};
    spec.wheelRadius = 0.28f;
    spec.wheelMass = 40.0f;
    // With the mounts at the top of the travel, a wheel centre runs from y 0.35 down to 0.35 -
    // 0.25 = 0.10.
    spec.travel = 0.25f;
    spec.spring = 45000.0f;
    spec.damper = 5000.0f;
    spec.centreOfMass = Vector3(0.0f, 0.35f, -0.1f);
    spec.engineSound = GameSounds::TrackedDieselSet;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    // A diesel: it smokes when it pulls.
    car.DieselStage = 4;
    content::shapeTrackedBody(root, spec);
    car.BaseTorque = 260.0f;
    car.BaseMaxSpeed = 45.0f;
    car.BrakeTorque = 1200.0f;
    car.RollingResistance = 0.3f;

    auto* drive = root.addComponent<CustomVP::TankController>();
    auto* rig = root.getComponentInChildren<RipsawSuspension>(true);
    // The rig's collider list has to hold the whole left track first, then the right. With 12
    // colliders half is 6, so 0 to 5 go left and 6 to 11 right; changing that order in the rig
    // would mix the two sides' drive.
    const size_t half = rig->tankWheelColliders.size() / 2;
    for (size_t i = 0; i < rig->tankWheelColliders.size(); ++i)
        (i < half ? drive->leftWheels : drive->rightWheels).push_back(rig->tankWheelColliders[i]);
    drive->maxSteerTorque = 700.0f;
    // Full pull from a standstill, fading out at the top speed.
    drive->torqueCurve = AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {0.8f, 0.7f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    // The controller takes a transform rather than a vector, so the spec's point becomes a child
    // of the root and moves with the vehicle. The dereference below relies on centreOfMass having
    // been set above.
    GameObject* com = GameObject::create("CenterOfMass", root.transform());
    com->transform()->setLocalPosition(*spec.centreOfMass);
    drive->centerOfMass = com->transform();
}

// Two mounts on the centre line, one rig each. The visible body hangs on its own child transform,
// which is also given to assistBike.
void snowBike(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Bike;
    spec.familyRigs = true;
    spec.mass = 200.0f;
    spec.bodySize = {0.32f, 0.45f, 1.2f};
    spec.bodyCenter = {0.0f, 0.5f, -0.1f};
    spec.paint = {0.2f, 0.2f, 0.22f};
    spec.mounts = {{0.0f, 0.45f, 0.8f}, {0.0f, 0.45f, -0.65f}};
    spec.frontRigs = {{"SnowBikeFrontSuspension", {0}, true}};
    spec.rearRigs = {{"SnowBikeRearSuspension", {1}, false}};
    spec.wheelRadius = 0.3f;
    spec.wheelWidth = 0.2f;
    spec.wheelMass = 6.0f;
    spec.travel = 0.3f;
    spec.spring = 12000.0f;
    spec.damper = 900.0f;
    spec.centreOfMass = Vector3(0.0f, 0.3f, 0.0f);
    spec.engineSound = GameSounds::TwoStrokeBikeSet;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    car.BaseTorque = 110.0f;
    car.BaseMaxSpeed = 50.0f;
    car.BrakeTorque = 200.0f;
    car.GearRatios = {1.0f, 0.75f, 0.6f, 0.5f, 0.42f};
    // Created before the body is shaped, because the same transform goes to both calls below: the
    // first shapes the body with it, the second ties it to the bike's assistance.
    Transform* lean = GameObject::create("BikeBody", root.transform())->transform();
    content::shapeBikeBody(root, spec, *lean, true);
    assistBike(root, lean, 25.0f);
}

// A sport quad or its drag twin, on the quad rigs of those names.
void quad(GameObject& root, bool drag)
{
    // Both quads share this path, and the spec has to be complete before buildVehicle reads it;
    // later changes would reach only the body shaping.
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::ATV;
    spec.familyRigs = true;
    spec.mass = drag ? 300.0f : 330.0f;
    spec.bodySize = {0.9f, 0.45f, drag ? 1.9f : 1.6f};
    spec.bodyCenter = {0.0f, 0.5f, 0.0f};
    spec.paint = drag ? Color(0.85f, 0.1f, 0.1f) : Color(0.1f, 0.25f, 0.75f);
    // The drag quad is longer between the axles: 0.85 + 0.95 = 1.8 against 0.65 + 0.6 = 1.25 for
    // the sport one.
    const float front = drag ? 0.85f : 0.65f;
    const float rear = drag ? -0.95f : -0.6f;
    spec.mounts = {{-0.58f, 0.45f, front}, {0.58f, 0.45f, front}, {-0.6f, 0.45f, rear}, {0.6f, 0.45f, rear}};
    // The prefix completes the rig names, giving for example DragATVFrontSuspension. They must
    // match the names the rigs are known by, so rename both together.
    const std::string kind = drag ? "DragATV" : "YamahaATV";
    spec.frontRigs = {{kind + "FrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{kind + "RearSuspension", {2, 3}, false}};
    spec.atvWheels = true;
    // The drag quad's mass sits 0.2 further back, putting more load on the rear axle, the only one
    // it drives.
    spec.centreOfMass = Vector3(0.0f, 0.2f, drag ? -0.2f : 0.0f);
    spec.wheelRadius = drag ? 0.28f : 0.3f;
    spec.wheelWidth = 0.25f;
    spec.wheelMass = 8.0f;
    spec.travel = 0.2f;
    spec.spring = 12000.0f;
    spec.damper = 1200.0f;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::shapeQuadBody(root, spec);
    car.RWD = true;
    // Written for both kinds, so the drag quad is rear driven and the sport quad drives all four
    // whatever the controller held before.
    car.FWD = !drag;
    car.BaseTorque = drag ? 90.0f : 110.0f;
    car.BaseMaxSpeed = drag ? 70.0f : 55.0f;
    car.BrakeTorque = 400.0f;
    // Engine braking of a light vehicle: let off, it comes to a stop within a few seconds, forwards or back.
    car.RollingResistance = 0.5f;
    car.maxSteeringAngle = drag ? 30.0f : 35.0f;
    car.GearRatios = {1.0f, 0.75f, 0.6f, 0.5f, 0.42f};
}

void sideBySide(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::SideBySide;
    spec.familyRigs = true;
    spec.mass = 750.0f;
    spec.bodySize = {1.4f, 0.5f, 2.8f};
    spec.bodyCenter = {0.0f, 0.65f, 0.0f};
    spec.paint = {0.95f, 0.7f, 0.1f};
    spec.mounts = {{-0.8f, 0.55f, 1.15f}, {0.8f, 0.55f, 1.15f}, {-0.8f, 0.55f, -1.15f}, {0.8f, 0.55f, -1.15f}};
    spec.frontRigs = {{"PolarisUTVFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"PolarisUTVRearSuspension", {2, 3}, false}};
    // Below the body's underside at 0.65 - 0.25 = 0.4, which makes it harder to tip over in a
    // turn.
    spec.centreOfMass = Vector3(0.0f, 0.3f, 0.0f);
    spec.wheelRadius = 0.36f;
    spec.wheelWidth = 0.28f;
    spec.wheelMass = 12.0f;
    spec.travel = 0.3f;
    spec.spring = 18000.0f;
    spec.damper = 1800.0f;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::shapeSideBySideBody(root, spec);
    car.FWD = true;
    car.RWD = true;
    car.BaseTorque = 220.0f;
    car.BaseMaxSpeed = 60.0f;
    car.BrakeTorque = 800.0f;
    car.RollingResistance = 0.5f;
    car.maxSteeringAngle = 32.0f;
    car.GearRatios = {1.6f, 1.1f, 0.85f, 0.7f, 0.6f};
}

// Both axles use the same suspension class, told apart by SuspensionSide once buildVehicle has
// made them; the rear steering setting therefore comes late.
void monsterTruck(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 4500.0f;
    // The underside lies at 1.7 - 0.3 = 1.4, just above the mounts at 1.35. Half the width is 1.1,
    // while a tyre's outer face reaches 1.35 + 0.375 = 1.725.
    spec.bodySize = {2.2f, 0.6f, 4.2f};
    spec.bodyCenter = {0.0f, 1.7f, 0.0f};
    spec.paint = {0.45f, 0.1f, 0.6f};
    spec.mounts = {{-1.35f, 1.35f, 1.7f}, {1.35f, 1.35f, 1.7f}, {-1.35f, 1.35f, -1.7f}, {1.35f, 1.35f, -1.7f}};
    spec.frontRigs = {{"MonsterFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"MonsterRearSuspension", {2, 3}, false}};
    spec.centreOfMass = Vector3(0.0f, 0.9f, 0.0f);
    spec.wheelRadius = 0.85f;
    spec.wheelWidth = 0.75f;
    spec.wheelMass = 120.0f;
    spec.travel = 0.45f;
    spec.spring = 90000.0f;
    spec.damper = 9000.0f;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    // A pickup's shell high on the chassis, the tyres standing out under it.
    content::CabLook look;
    look.glassHeight = 0.6f;
    look.bedDepth = 0.35f;
    look.flareOut = 0.1f;
    content::shapeCabBody(root, spec, look);
    car.FWD = true;
    car.RWD = true;
    // Past the engine sizes whose final drive shortens with their torque: all of it reaches the wheels, and the
    // working engine's curve pulls the big tyres from idle, so it creeps on a light throttle.
    car.BaseTorque = 4500.0f;
    car.DynoCurve = truckEngineCurve();
    car.BaseMaxSpeed = 65.0f;
    car.BrakeTorque = 6000.0f;
    car.maxSteeringAngle = 35.0f;
    // The rear axle steers against the front by a share of the lock.
    for (MonsterSuspension* rig : root.getComponentsInChildren<MonsterSuspension>(true))
        if (rig->SuspensionSide == Side::Rear)
            rig->Controls.RearSteering.FloatValue = 0.5f;
    car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
}

} // namespace

// Passes functions on without building anything itself. The quad builder takes a second argument,
// so two small lambdas fix its flag and fit the one-argument form of the others.
void SmallVehicles::add()
{
    Content::registerTemplate("Vehicles/Tracked", tracked);
    Content::registerTemplate("Vehicles/SnowBike", snowBike);
    Content::registerTemplate("Vehicles/SportATV", [](GameObject& root) { quad(root, false); });
    Content::registerTemplate("Vehicles/DragATV", [](GameObject& root) { quad(root, true); });
    Content::registerTemplate("Vehicles/SideBySide", sideBySide);
    Content::registerTemplate("Vehicles/MonsterTruck", monsterTruck);
}
