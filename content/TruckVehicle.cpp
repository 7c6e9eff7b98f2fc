#include "content/TruckVehicle.h"

#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/physics/CarController1.h"

#include <memory>
#include <vector>

using namespace engine;

namespace {

// The pickup's shape on its body box (the collider stays the box, so it drives as before): the hood, the doors and
// the bed's sides fill the box, the bed behind the cab is open down to its floor, and the cab's glass and roof stand
// above the box where the doors' window frames are. Numbers are in the body's space, the box's centre at the origin.
struct Piece
{
    Vector3 centre;
    Vector3 size;
};

std::shared_ptr<Mesh> boxes(const std::vector<Piece>& pieces, const char* name)
{
    std::vector<std::shared_ptr<Mesh>> cubes;
    std::vector<CombineInstance> parts;
    for (const Piece& p : pieces) {
        cubes.push_back(PrimitiveMeshes::cube(p.size));
        parts.push_back({cubes.back().get(), Matrix4x4::translate(p.centre)});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->combine(parts);
    mesh->name = name;
    return mesh;
}

// The cab runs from the bed's front wall to the windscreen's foot; the bed's floor is a little below the box's middle.
constexpr float CabRear = -0.6f;
constexpr float CabFront = 0.5f;
constexpr float BedFloor = -0.05f;
constexpr float HoodDrop = 0.1f;
// The glass and the roof above the box's top, as high as the doors' window frames.
constexpr float GlassHeight = 0.56f;
constexpr float RoofThickness = 0.05f;

void shapePickup(GameObject& root, const Vector3& size)
{
    Transform* body = root.transform()->find("Body");
    if (!body)
        return;
    const float halfX = size.x * 0.5f, halfY = size.y * 0.5f, halfZ = size.z * 0.5f;
    const float wall = 0.08f;
    const float bedLength = CabRear + halfZ;
    const float bedMiddle = -halfZ + bedLength * 0.5f;
    const float wallHeight = halfY - BedFloor;
    const float cabLength = CabFront - CabRear;
    const float cabMiddle = (CabRear + CabFront) * 0.5f;
    const float glassWidth = size.x - 0.12f;
    const std::vector<Piece> paint = {
        // The doors and the cab's lower half to the box's top, and the hood a step lower ahead of them.
        {{0.0f, 0.0f, cabMiddle}, {size.x, size.y, cabLength}},
        {{0.0f, -HoodDrop * 0.5f, (CabFront + halfZ) * 0.5f}, {size.x, size.y - HoodDrop, halfZ - CabFront}},
        // The bed: its floor, its sides and the tailgate.
        {{0.0f, (-halfY + BedFloor) * 0.5f, bedMiddle}, {size.x, BedFloor + halfY, bedLength}},
        {{-halfX + wall * 0.5f, (BedFloor + halfY) * 0.5f, bedMiddle}, {wall, wallHeight, bedLength}},
        {{halfX - wall * 0.5f, (BedFloor + halfY) * 0.5f, bedMiddle}, {wall, wallHeight, bedLength}},
        {{0.0f, (BedFloor + halfY) * 0.5f, -halfZ + wall * 0.5f}, {size.x, wallHeight, wall}},
        // The roof over the glass.
        {{0.0f, halfY + GlassHeight + RoofThickness * 0.5f, cabMiddle}, {glassWidth + 0.04f, RoofThickness, cabLength}},
    };
    body->gameObject()->getComponent<MeshFilter>()->mesh = boxes(paint, "PickupBody");

    // Glass all round the cab between the box's top and the roof: windscreen, side and back windows.
    GameObject* glass = GameObject::create("Windows", body);
    glass->addComponent<MeshFilter>()->mesh =
        boxes({{{0.0f, halfY + GlassHeight * 0.5f, cabMiddle}, {glassWidth, GlassHeight, cabLength - 0.04f}}},
              "PickupWindows");
    // Tinted but see-through, so the driver shows in the cab.
    auto tint = std::make_shared<Material>("Glass", ShaderKind::Transparent);
    tint->setColor({0.08f, 0.1f, 0.13f, 0.4f});
    glass->addComponent<MeshRenderer>(tint);
}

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
        shapePickup(root, spec.bodySize);
        car.RWD = true;
        car.BrakeTorque = 1800.0f;
        // Closer first and second gears than stock, so a full-throttle upshift lands above the kick-down speed.
        car.GearRatios = {3.0f, 2.0f, 1.4f, 1.0f, 0.75f};
        car.DynoCurve = truckEngineCurve();
    });
}
