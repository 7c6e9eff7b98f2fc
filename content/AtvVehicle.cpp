#include "content/AtvVehicle.h"

#include "content/VehicleBodies.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "vehicle/physics/CarController1.h"

void AtvVehicle::add()
{
    engine::Content::registerTemplate(Path, [](engine::GameObject& root) {
        VehicleSpec spec;
        spec.type = CustomVP::VehicleType::ATV;
        spec.mass = 350.0f;
        spec.bodySize = {1.0f, 0.6f, 1.8f};
        spec.bodyCenter = {0.0f, 0.3f, 0.0f};
        spec.paint = {0.15f, 0.3f, 0.7f};
        spec.mounts = {{-0.6f, 0.0f, 0.65f}, {0.6f, 0.0f, 0.65f}, {-0.6f, 0.0f, -0.6f}, {0.6f, 0.0f, -0.6f}};
        spec.frontRigs = {{"YamahaATVFrontSuspension", {0, 1}, true}};
        spec.rearRigs = {{"YamahaATVRearSuspension", {2, 3}, false}};
        spec.atvWheels = true;
        // The rider and engine sit low between the wheels; on the body's underside it would tip in tight turns.
        spec.centreOfMass = engine::Vector3(0.0f, -0.3f, 0.0f);
        spec.wheelRadius = 0.3f;
        spec.wheelWidth = 0.25f;
        spec.wheelMass = 8.0f;
        // Within the rig's tuning limits, so a saved and restored vehicle drives as it left the factory.
        spec.travel = 0.2f;
        spec.spring = 12000.0f;
        spec.damper = 1200.0f;
        CustomVP::CarController1& car = buildVehicle(root, spec);
        content::shapeQuadBody(root, spec);
        car.FWD = true;
        car.RWD = true;
        car.BaseTorque = 110.0f;
        car.BaseMaxSpeed = 55.0f;
        car.BrakeTorque = 400.0f;
        // Engine braking of a light vehicle: let off, it comes to a stop within a few seconds, forwards or back.
        car.RollingResistance = 0.5f;
        car.maxSteeringAngle = 35.0f;
        // A light vehicle on small wheels: long gears keep the wheels from spinning up on every pull away.
        car.GearRatios = {1.0f, 0.75f, 0.6f, 0.5f, 0.42f};
    });
}
