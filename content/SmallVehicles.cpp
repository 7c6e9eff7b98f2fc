#include "content/SmallVehicles.h"

#include "content/SmallRigs.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/suspension/RipsawSuspension.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

void bodyPart(Transform* parent, const std::string& name, const Vector3& size, const Vector3& at, const Color& color)
{
    GameObject* part = GameObject::create(name, parent);
    part->transform()->setLocalPosition(at);
    part->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    auto paint = std::make_shared<Material>(name + " Paint");
    paint->setColor(color);
    part->addComponent<MeshRenderer>(paint);
}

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
    spec.frontRigs = {{"RipsawFrontSuspension", {0, 1, 2, 3}, false}};
    spec.rearRigs = {{"RipsawRearSuspension", {}, false}};
    spec.wheelRadius = 0.28f;
    spec.wheelMass = 40.0f;
    spec.travel = 0.25f;
    spec.spring = 45000.0f;
    spec.damper = 5000.0f;
    spec.centreOfMass = Vector3(0.0f, 0.35f, -0.1f);
    CustomVP::CarController1& car = buildVehicle(root, spec);
    bodyPart(root.transform(), "Cabin", {1.5f, 0.6f, 1.6f}, {0.0f, 1.4f, 0.3f}, spec.paint);
    bodyPart(root.transform(), "Glass", {1.3f, 0.35f, 0.05f}, {0.0f, 1.45f, 1.11f}, {0.15f, 0.2f, 0.25f});
    bodyPart(root.transform(), "Fenders", {2.3f, 0.05f, 4.1f}, {0.0f, 0.88f, -0.2f}, {0.2f, 0.24f, 0.15f});
    car.BaseTorque = 260.0f;
    car.BaseMaxSpeed = 45.0f;
    car.BrakeTorque = 1200.0f;
    car.RollingResistance = 0.3f;

    auto* drive = root.addComponent<CustomVP::TankController>();
    auto* rig = root.getComponentInChildren<RipsawSuspension>(true);
    const size_t half = rig->tankWheelColliders.size() / 2;
    for (size_t i = 0; i < rig->tankWheelColliders.size(); ++i)
        (i < half ? drive->leftWheels : drive->rightWheels).push_back(rig->tankWheelColliders[i]);
    drive->maxSteerTorque = 700.0f;
    // Full pull from a standstill, fading out at the top speed.
    drive->torqueCurve = AnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {0.8f, 0.7f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    GameObject* com = GameObject::create("CenterOfMass", root.transform());
    com->transform()->setLocalPosition(*spec.centreOfMass);
    drive->centerOfMass = com->transform();
}

} // namespace

void SmallVehicles::add()
{
    Content::registerTemplate("Vehicles/Tracked", tracked);
}
