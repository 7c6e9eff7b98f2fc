#include "content/DirtBikeVehicle.h"

#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "vehicle/physics/CarController1.h"

void DirtBikeVehicle::add()
{
    engine::Content::registerTemplate(Path, [](engine::GameObject& root) {
        VehicleSpec spec;
        spec.type = CustomVP::VehicleType::Bike;
        spec.mass = 180.0f;
        spec.bodySize = {0.35f, 0.6f, 1.5f};
        spec.bodyCenter = {0.0f, 0.35f, 0.0f};
        spec.paint = {0.9f, 0.55f, 0.05f};
        spec.mounts = {{0.0f, 0.0f, 0.72f}, {0.0f, 0.0f, -0.72f}};
        spec.frontRigs = {{"DirtBikeFrontSuspension", {0}, true}};
        spec.rearRigs = {{"DirtBikeRearSuspension", {1}, false}};
        spec.bikeWheels = true;
        spec.wheelRadius = 0.35f;
        spec.wheelWidth = 0.12f;
        spec.wheelMass = 6.0f;
        // Within the rig's tuning limits, so a saved and restored vehicle drives as it left the factory.
        spec.travel = 0.4f;
        spec.spring = 12000.0f;
        spec.damper = 900.0f;
        CustomVP::CarController1& car = buildVehicle(root, spec);
        car.BaseTorque = 120.0f;
        car.BaseMaxSpeed = 60.0f;
        car.BrakeTorque = 350.0f;
    });
}
