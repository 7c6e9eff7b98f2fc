/*
 * Defines eight drivable vehicles as template builders. Each one fills a local VehicleSpec with
 * body, mounts, rigs and wheel values, passes it to buildVehicle, then shapes the visible body
 * from the same spec and tunes the returned car controller. The order matters: spec values have to
 * be set before buildVehicle reads them, and the controller does not exist until it returns.
 * RigVehicles::add publishes the builders under their template names.
 */
#include "content/RigVehicles.h"

#include "content/SixWheelerVehicle.h"
#include "content/VehicleBodies.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/CrawlerSolidAxleSuspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

// The plainest of the trucks, with a solid axle at both ends.
void pickup(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 2300.0f;
    // The collider is the frame and bed floor; the cab stands on it as a mesh.
    spec.bodySize = {1.95f, 0.55f, 5.6f};
    // The centre is 0.4 up and half the height is 0.275, so the collider's floor is at 0.125,
    // clear of the mounts at height 0.
    spec.bodyCenter = {0.0f, 0.4f, 0.0f};
    spec.paint = {0.12f, 0.25f, 0.5f};
    // Mounts go left before right and front before rear. The index lists in the rigs below rely on
    // this order: {0, 1} is the front pair and {2, 3} the rear pair, here 3.5 apart.
    spec.mounts = {{-0.88f, 0.0f, 1.75f}, {0.88f, 0.0f, 1.75f}, {-0.88f, 0.0f, -1.75f}, {0.88f, 0.0f, -1.75f}};
    // The name has to match an entry of the rig table exactly, since rigBuilderFor returns null
    // for any other. The last value marks the rig that steers.
    spec.frontRigs = {{"SolidAxleFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"SolidAxleRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.46f;
    spec.wheelWidth = 0.32f;
    spec.travel = 0.3f;
    spec.spring = 33000.0f;
    spec.damper = 4000.0f;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::CabLook look;
    look.glassHeight = 0.62f;
    look.bedDepth = 0.4f;
    content::shapeCabBody(root, spec, look);
    car.RWD = true;
    car.BrakeTorque = 2000.0f;
    // Ratios run from first gear to fifth; first multiplies torque four times as much as fifth,
    // 3.0 against 0.75.
    car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
}

// A six-wheeled truck. It sets no mounts, rigs or wheel values of its own but leaves them to
// runningGear, which therefore has to come before buildVehicle. It also leaves the controller's
// gear ratios as buildVehicle returns them.
void tandemTruck(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 3800.0f;
    spec.bodySize = {2.1f, 0.6f, 6.6f};
    spec.bodyCenter = {0.0f, 0.45f, -0.1f};
    spec.paint = {0.75f, 0.55f, 0.1f};
    SixWheelerVehicle::runningGear(spec, 2.3f, -0.85f, -2.3f);
    CustomVP::CarController1& car = buildVehicle(root, spec);
    // A long-nosed working truck: the engine ahead of the cab, the long bed behind it over both rear axles.
    content::CabLook look;
    look.glassHeight = 0.62f;
    look.bedDepth = 0.25f;
    look.noseDrop = 0.05f;
    content::shapeCabBody(root, spec, look);
    car.RWD = true;
    // The working engine's curve pulls from idle, so the loaded truck creeps on a light throttle.
    car.BaseTorque = 560.0f;
    car.DynoCurve = truckEngineCurve();
    car.BrakeTorque = 2600.0f;
    car.maxSteeringAngle = 28.0f;
}

// A shorter truck on the linked-axle rigs, with larger wheels and longer travel than the pickup.
void linkedTruck(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 2100.0f;
    spec.bodySize = {1.85f, 0.6f, 4.6f};
    // The collider's floor is at 0.55 - 0.3 = 0.25, so the centre of mass set below at 0.2 lies
    // just under it, and 0.1 above the mounts.
    spec.bodyCenter = {0.0f, 0.55f, 0.0f};
    spec.paint = {0.2f, 0.45f, 0.2f};
    spec.mounts = {{-0.9f, 0.1f, 1.5f}, {0.9f, 0.1f, 1.5f}, {-0.9f, 0.1f, -1.5f}, {0.9f, 0.1f, -1.5f}};
    spec.frontRigs = {{"AssetFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"AssetRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.5f;
    spec.wheelWidth = 0.36f;
    spec.travel = 0.35f;
    spec.spring = 30000.0f;
    spec.damper = 3500.0f;
    // The engine, gearbox and axles ride low in the frame, below the body's middle.
    spec.centreOfMass = Vector3(0.0f, 0.2f, 0.0f);
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::CabLook look;
    look.glassHeight = 0.6f;
    look.bedDepth = 0.4f;
    content::shapeCabBody(root, spec, look);
    car.RWD = true;
    car.BrakeTorque = 1900.0f;
    car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
}

// The crawler has the largest wheels and the softest steering limits of road use aside, it is the
// one builder here that goes back to a finished rig to change its settings.
void rockCrawler(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Crawler;
    spec.familyRigs = true;
    spec.mass = 1500.0f;
    spec.bodySize = {1.5f, 0.5f, 3.2f};
    spec.bodyCenter = {0.0f, 0.65f, 0.0f};
    spec.paint = {0.85f, 0.35f, 0.05f};
    spec.mounts = {{-0.85f, 0.25f, 1.25f}, {0.85f, 0.25f, 1.25f}, {-0.85f, 0.25f, -1.25f}, {0.85f, 0.25f, -1.25f}};
    spec.frontRigs = {{"CrawlerSolidAxleFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"CrawlerSolidAxleRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.55f;
    spec.wheelWidth = 0.42f;
    spec.wheelMass = 30.0f;
    // With mounts at 0.25, full droop puts the hubs at 0.25 - 0.4 = -0.15, so the centre of mass
    // at 0 is 0.15 above them and well below the collider's floor at 0.4.
    spec.travel = 0.4f;
    spec.spring = 24000.0f;
    spec.damper = 2500.0f;
    // Heavy axles and a low-slung engine: the weight sits near the hubs.
    spec.centreOfMass = Vector3(0.0f, 0.0f, 0.0f);
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::shapeCrawlerBody(root, spec);
    car.RWD = true;
    car.BrakeTorque = 1600.0f;
    car.maxSteeringAngle = 35.0f;
    // Geared for rocks, not for the road: on its tall tyres a fast sweeping turn would lay it on its side.
    car.BaseMaxSpeed = 45.0f;
    // The rear axle steers against the front by half its angle.
    for (const auto& rig : root.getComponent<SuspensionController>()->RearSuspensions)
        if (auto* crawler = dynamic_cast<CrawlerSolidAxleSuspension*>(rig.get())) {
            // The loop passes over rear rigs of other types. With the front limit of 35 degrees
            // above, 0.5 gives the rear wheels up to 17.5.
            crawler->Controls.RearSteering.FloatValue = 0.5f;
            // Called after the value is written, so that the rig takes up the new setting.
            crawler->ApplySettings();
        }
}

// Front and rear rigs are chosen separately: this truck pairs double wishbones in front with the
// same solid rear axle rig as the pickup.
void independentTruck(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 2200.0f;
    spec.bodySize = {1.9f, 0.55f, 5.2f};
    spec.bodyCenter = {0.0f, 0.45f, 0.0f};
    spec.paint = {0.55f, 0.55f, 0.58f};
    spec.mounts = {{-0.9f, 0.05f, 1.6f}, {0.9f, 0.05f, 1.6f}, {-0.9f, 0.05f, -1.6f}, {0.9f, 0.05f, -1.6f}};
    spec.frontRigs = {{"IndependentFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"SolidAxleRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.46f;
    spec.wheelWidth = 0.32f;
    spec.travel = 0.3f;
    spec.spring = 32000.0f;
    spec.damper = 3800.0f;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::CabLook look;
    look.glassHeight = 0.62f;
    look.bedDepth = 0.4f;
    content::shapeCabBody(root, spec, look);
    car.RWD = true;
    car.BrakeTorque = 2000.0f;
    car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
}

// The mounts stand 0.98 out, past the collider's half width of 0.95, so the wheels reach beyond
// the body's sides.
void trophyTruck(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 2000.0f;
    spec.bodySize = {1.9f, 0.5f, 5.0f};
    spec.bodyCenter = {0.0f, 0.6f, -0.1f};
    spec.paint = {0.9f, 0.9f, 0.92f};
    spec.mounts = {{-0.98f, 0.25f, 1.75f}, {0.98f, 0.25f, 1.75f}, {-0.98f, 0.25f, -1.65f}, {0.98f, 0.25f, -1.65f}};
    spec.frontRigs = {{"TrophyFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"TrophyRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.5f;
    spec.wheelWidth = 0.36f;
    spec.travel = 0.4f;
    spec.spring = 26000.0f;
    spec.damper = 3000.0f;
    // Level with the collider's floor, 0.6 - 0.25 = 0.35, which is 0.1 above the mounts.
    spec.centreOfMass = Vector3(0.0f, 0.35f, 0.0f);
    CustomVP::CarController1& car = buildVehicle(root, spec);
    // A desert racer: a long low nose, wide flares over the long-travel wheels, and the cage over the short bed.
    content::CabLook look;
    look.noseDrop = 0.06f;
    look.glassHeight = 0.55f;
    look.bedDepth = 0.3f;
    look.flareOut = 0.14f;
    look.bedCage = true;
    content::shapeCabBody(root, spec, look);
    car.RWD = true;
    car.BaseTorque = 520.0f;
    car.BrakeTorque = 1900.0f;
    car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
}

// Steers on the I-beam front rig and carries the solid axle behind.
void iBeamTruck(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 2100.0f;
    spec.bodySize = {1.9f, 0.55f, 5.3f};
    // Set back by 0.1, the body runs from -2.75 to 2.55 along z. With axles at 1.6 and -1.7 it
    // overhangs 0.95 in front and 1.05 behind.
    spec.bodyCenter = {0.0f, 0.5f, -0.1f};
    spec.paint = {0.15f, 0.3f, 0.55f};
    spec.mounts = {{-0.9f, 0.1f, 1.6f}, {0.9f, 0.1f, 1.6f}, {-0.9f, 0.1f, -1.7f}, {0.9f, 0.1f, -1.7f}};
    spec.frontRigs = {{"IBeamFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"SolidAxleRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.45f;
    spec.wheelWidth = 0.3f;
    spec.travel = 0.3f;
    spec.spring = 30000.0f;
    spec.damper = 3600.0f;
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::CabLook look;
    look.glassHeight = 0.6f;
    look.bedDepth = 0.4f;
    content::shapeCabBody(root, spec, look);
    car.RWD = true;
    car.BrakeTorque = 2000.0f;
    car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
}

// The lightest vehicle here, with its own body shape in place of the cab body, so it needs no
// CabLook.
void hotRod(GameObject& root)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.familyRigs = true;
    spec.mass = 1100.0f;
    spec.bodySize = {1.5f, 0.45f, 3.9f};
    spec.bodyCenter = {0.0f, 0.5f, -0.2f};
    spec.paint = {0.45f, 0.05f, 0.08f};
    // The front pair is slightly narrower and lower than the rear. With travel 0.2 the hubs droop
    // to 0 in front and 0.05 behind.
    spec.mounts = {{-0.78f, 0.2f, 1.45f}, {0.78f, 0.2f, 1.45f}, {-0.8f, 0.25f, -1.25f}, {0.8f, 0.25f, -1.25f}};
    spec.frontRigs = {{"FordAFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"SolidAxleRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.4f;
    spec.wheelWidth = 0.24f;
    spec.travel = 0.2f;
    spec.spring = 24000.0f;
    spec.damper = 2500.0f;
    // The axles are 2.7 apart with their midpoint at z 0.1, so a centre of mass at 0.2 puts a
    // little over half the weight on the front wheels: 1.45 / 2.7, about 54 percent.
    spec.centreOfMass = Vector3(0.0f, 0.3f, 0.2f);
    CustomVP::CarController1& car = buildVehicle(root, spec);
    content::shapeHotRodBody(root, spec);
    car.RWD = true;
    car.BaseTorque = 220.0f;
    car.maxSteeringAngle = 36.0f;
    car.BrakeTorque = 1300.0f;
    car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
}

} // namespace

// The strings are the keys the templates are found by, so renaming one means changing its users
// too. The builders hold no shared state; each call starts from a fresh spec, and tuning one
// vehicle leaves the others alone.
void RigVehicles::add()
{
    Content::registerTemplate("Vehicles/Pickup", pickup);
    Content::registerTemplate("Vehicles/TandemTruck", tandemTruck);
    Content::registerTemplate("Vehicles/LinkedTruck", linkedTruck);
    Content::registerTemplate("Vehicles/RockCrawler", rockCrawler);
    Content::registerTemplate("Vehicles/IndependentTruck", independentTruck);
    Content::registerTemplate("Vehicles/TrophyTruck", trophyTruck);
    Content::registerTemplate("Vehicles/HotRod", hotRod);
    Content::registerTemplate("Vehicles/IBeamTruck", iBeamTruck);
}
