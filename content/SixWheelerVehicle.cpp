#include "content/SixWheelerVehicle.h"

#include "content/VehicleBodies.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "vehicle/physics/CarController1.h"

void SixWheelerVehicle::runningGear(VehicleSpec& spec, float frontZ, float middleZ, float rearZ)
{
    spec.mounts = {{-0.95f, 0.0f, frontZ}, {0.95f, 0.0f, frontZ}, {-0.95f, 0.0f, middleZ},
                   {0.95f, 0.0f, middleZ}, {-0.95f, 0.0f, rearZ}, {0.95f, 0.0f, rearZ}};
    spec.frontRigs = {{"SolidAxleFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"DoubleSolidAxleRearSuspension", {2, 3, 4, 5}, false}};
    // Twin tyres on both rear axles carry the load.
    spec.rearDually = true;
    spec.wheelRadius = 0.55f;
    spec.wheelWidth = 0.4f;
    spec.wheelMass = 40.0f;
    // Within the rig's tuning limits, so a saved and restored vehicle drives as it left the factory.
    spec.travel = 0.3f;
    spec.spring = 33000.0f;
    spec.damper = 5000.0f;
}

void SixWheelerVehicle::add()
{
    engine::Content::registerTemplate(Path, [](engine::GameObject& root) {
        VehicleSpec spec;
        spec.type = CustomVP::VehicleType::Truck;
        spec.mass = 3500.0f;
        spec.bodySize = {2.1f, 1.2f, 6.2f};
        spec.bodyCenter = {0.0f, 0.55f, 0.0f};
        spec.paint = {0.2f, 0.35f, 0.15f};
        runningGear(spec, 2.2f, -0.9f, -2.3f);
        CustomVP::CarController1& car = buildVehicle(root, spec);
        content::CabLook look;
        look.bedDepth = 0.6f;
        look.noseDrop = 0.1f;
        content::shapeCabBody(root, spec, look);
        car.RWD = true;
        car.BaseTorque = 520.0f;
        car.BrakeTorque = 2500.0f;
        car.maxSteeringAngle = 28.0f;
        car.DynoCurve = truckEngineCurve();
        // A diesel, the working truck's engine: its own sound set, and smoke when it pulls.
        car.DieselStage = 4;
        // Geared lower than the pickup for its weight, each step close enough that an upshift lands above the
        // kick-down speed.
        car.GearRatios = {3.4f, 2.3f, 1.55f, 1.1f, 0.8f};
    });
}
