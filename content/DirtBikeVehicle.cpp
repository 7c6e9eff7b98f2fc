#include "content/DirtBikeVehicle.h"

#include "content/GameSounds.h"
#include "content/VehicleBodies.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/MotorcycleAssistant.h"

#include <memory>
#include <string>

using namespace engine;

void DirtBikeVehicle::add()
{
    Content::registerTemplate(Path, [](GameObject& root) {
        VehicleSpec spec;
        spec.type = CustomVP::VehicleType::Bike;
        spec.familyRigs = true;
        spec.mass = 180.0f;
        // The collider is the frame between the wheels; the tank, seat and rider lean on top of it as meshes.
        spec.bodySize = {0.3f, 0.45f, 1.1f};
        spec.bodyCenter = {0.0f, 0.45f, 0.0f};
        spec.paint = {0.2f, 0.2f, 0.22f};
        spec.mounts = {{0.0f, 0.4f, 0.72f}, {0.0f, 0.4f, -0.72f}};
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
        spec.centreOfMass = Vector3(0.0f, 0.1f, 0.15f);
        spec.engineSound = GameSounds::TwoStrokeBikeSet;
        CustomVP::CarController1& car = buildVehicle(root, spec);
        car.BaseTorque = 120.0f;
        car.BaseMaxSpeed = 60.0f;
        // Short of locking the wheels: a locked wheel of a bike slides out from under it.
        car.BrakeTorque = 200.0f;
        car.GearRatios = {1.0f, 0.75f, 0.6f, 0.5f, 0.42f};

        GameObject* body = GameObject::create("BikeBody", root.transform());
        Transform* lean = body->transform();
        content::shapeBikeBody(root, spec, *lean, false);

        assistBike(root, lean, 30.0f);
    });
}
