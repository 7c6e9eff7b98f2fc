/*
 * Registers five vehicle templates that share one chassis recipe and differ only in a small table.
 * Registering stores a builder for each car; when it runs, it fills a VehicleSpec, has
 * buildVehicle make the vehicle, tunes the returned controller and shapes the body from the same
 * spec.
 */
#include "content/FieldFindCars.h"

#include "content/VehicleBodies.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "vehicle/physics/CarController1.h"

#include <string>

using namespace engine;

namespace {

struct Classic
{
    const char* name;
    Color paint;
    float length;
    float torque;
    content::CabLook::Tail tail;
};

// Long and low, the weight over the rear wheels they drive.
void build(GameObject& root, const Classic& car)
{
    VehicleSpec spec;
    spec.type = CustomVP::VehicleType::Truck;
    spec.mass = 1500.0f;
    spec.bodySize = {1.8f, 0.7f, car.length};
    spec.bodyCenter = {0.0f, 0.4f, 0.0f};
    spec.paint = car.paint;
    // The axles scale with the body: a length of 4.7 puts them 1.504 before and behind the centre.
    const float axle = car.length * 0.32f;
    // Front pair first, then rear; the rigs below name their wheels by index into this list, so
    // reordering it means changing them too.
    spec.mounts = {{-0.8f, 0.0f, axle}, {0.8f, 0.0f, axle}, {-0.8f, 0.0f, -axle}, {0.8f, 0.0f, -axle}};
    spec.frontRigs = {{"IndependentFrontSuspension", {0, 1}, true}};
    spec.rearRigs = {{"SolidAxleRearSuspension", {2, 3}, false}};
    spec.wheelRadius = 0.36f;
    spec.travel = 0.2f;
    spec.spring = 26000.0f;
    spec.damper = 2800.0f;
    CustomVP::CarController1& controller = buildVehicle(root, spec);
    controller.RWD = true;
    controller.BaseTorque = car.torque;
    controller.BrakeTorque = 1500.0f;
    controller.GearRatios = {2.8f, 1.9f, 1.35f, 1.0f, 0.78f};
    // Long hoods and low roofs over raked glass; the utility coupe's bed is shallow.
    content::CabLook look;
    look.tail = car.tail;
    look.noseDrop = 0.06f;
    // The glass leans back 0.6, from its foot at 1.1 to the roof's front edge at 0.5.
    look.windscreenFoot = 1.1f;
    look.roofFront = 0.5f;
    look.cabBack = -0.55f;
    look.glassHeight = 0.46f;
    look.bedDepth = 0.3f;
    look.deckDrop = 0.04f;
    look.flareOut = 0.02f;
    content::shapeCabBody(root, spec, look);
}

using Tail = content::CabLook::Tail;
constexpr Classic classics[] = {{"Cuda", {0.85f, 0.55f, 0.05f}, 4.7f, 300.0f, Tail::Trunk},
                                {"ElCamino", {0.2f, 0.35f, 0.25f}, 5.1f, 280.0f, Tail::Bed},
                                {"Mustang", {0.1f, 0.2f, 0.6f}, 4.6f, 290.0f, Tail::Fastback},
                                {"Nova", {0.75f, 0.75f, 0.7f}, 4.5f, 260.0f, Tail::Trunk},
                                {"Camaro", {0.1f, 0.1f, 0.1f}, 4.7f, 310.0f, Tail::Fastback}};

} // namespace

void FieldFindCars::add()
{
    // The builder keeps a reference to its table row, which works because classics lives as long
    // as the program; a local table would leave it dangling.
    for (const Classic& car : classics)
        Content::registerTemplate(std::string("Vehicles/") + car.name, [&car](GameObject& root) { build(root, car); });
}
