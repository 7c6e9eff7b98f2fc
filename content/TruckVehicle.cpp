#include "content/TruckVehicle.h"

#include "content/VehicleBodies.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;

namespace {

// The bed's floor a little below the body's middle, the cab's back 0.6 m behind it: the spare stands there.
constexpr float CabRear = -0.6f;
constexpr float BedFloor = -0.05f;

} // namespace

void TruckVehicle::add()
{
    engine::Content::registerTemplate(Path, [](engine::GameObject& root) {
        VehicleSpec spec;
        spec.type = CustomVP::VehicleType::Truck;
        spec.mass = 2000.0f;
        spec.bodySize = {1.9f, 1.0f, 4.6f};
        spec.bodyCenter = {0.0f, 0.45f, 0.0f};
        spec.paint = {0.65f, 0.12f, 0.08f};
        spec.mounts = {{-0.85f, 0.0f, 1.45f}, {0.85f, 0.0f, 1.45f}, {-0.85f, 0.0f, -1.45f}, {0.85f, 0.0f, -1.45f}};
        spec.frontRigs = {{"SolidAxleFrontSuspension", {0, 1}, true}, {"IndependentFrontSuspension", {0, 1}, true}};
        spec.rearRigs = {{"SolidAxleRearSuspension", {2, 3}, false}};
        // The spare stands on the bed's floor against the cab's back.
        spec.spareWheels = {{0.0f, spec.bodyCenter.y + BedFloor + 0.46f, CabRear - 0.22f}};
        spec.wheelRadius = 0.45f;
        // Within the rig's tuning limits, so a saved and restored vehicle drives as it left the factory.
        spec.travel = 0.3f;
        spec.spring = 33000.0f;
        spec.damper = 4000.0f;
        CustomVP::CarController1& car = buildVehicle(root, spec);
        content::CabLook look;
        look.bedDepth = spec.bodySize.y * 0.5f - BedFloor;
        content::shapeCabBody(root, spec, look);
        car.RWD = true;
        car.BrakeTorque = 1800.0f;
        // Closer first and second gears than stock, so a full-throttle upshift lands above the kick-down speed.
        car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
        car.DynoCurve = truckEngineCurve();
    });
}
