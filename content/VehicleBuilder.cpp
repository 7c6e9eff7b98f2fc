#include "content/VehicleBuilder.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/WheelComponent.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

void addMesh(GameObject& object, std::shared_ptr<Mesh> mesh, const Color& color, const std::string& name)
{
    object.addComponent<MeshFilter>()->mesh = std::move(mesh);
    auto paint = std::make_shared<Material>(name + " Paint");
    paint->setColor(color);
    object.addComponent<MeshRenderer>(paint);
}

} // namespace

void registerVehicleMaterials()
{
    Content::registerAsset<PhysicsMaterial>("Physics/TruckCollider", [] {
        // Bodies slide off rocks and each other rather than sticking or bouncing.
        auto material = std::make_shared<PhysicsMaterial>("TruckCollider");
        material->dynamicFriction = 0.3f;
        material->staticFriction = 0.3f;
        material->bounciness = 0.0f;
        return material;
    });
}

CustomVP::CarController1& buildVehicle(GameObject& root, const VehicleSpec& spec)
{
    GameObject* body = GameObject::create("Body", root.transform());
    body->transform()->setLocalPosition(spec.bodyCenter);
    auto* collider = body->addComponent<BoxCollider>();
    collider->setSize(spec.bodySize);
    addMesh(*body, PrimitiveMeshes::cube(spec.bodySize), spec.paint, root.name());

    auto* rigidBody = root.addComponent<RigidBody>();
    rigidBody->setMass(spec.mass);
    root.addComponent<VehicleDataManager>()->vehicleType = spec.type;
    auto* car = root.addComponent<CustomVP::CarController1>();
    root.addComponent<EngineController>();
    root.addComponent<VehicleNetView>();
    car->BodyColliders.push_back(collider);
    if (spec.centreOfMass) {
        GameObject* marker = GameObject::create("COM", root.transform());
        marker->transform()->setLocalPosition(*spec.centreOfMass);
        car->monsterTruckCOM = marker->transform();
    }

    GameObject* wheels = GameObject::create("Wheels", root.transform());
    for (size_t i = 0; i < spec.mounts.size(); ++i) {
        // A wheel's protector sphere hangs from the wheel's grandparent, so each wheel gets a holder of its own at
        // its mount; one shared holder would put every protector at the vehicle's centre, under the belly.
        const std::string index = std::to_string(i);
        GameObject* holder = GameObject::create("WheelHolder" + index, wheels->transform());
        holder->transform()->setLocalPosition(spec.mounts[i]);
        GameObject* hub = GameObject::create("Hub" + index, holder->transform());
        GameObject* mount = GameObject::create("Wheel" + index, hub->transform());
        GameObject* visual = GameObject::create("Tire", mount->transform());
        GameObject* tyre = GameObject::create("TireMesh", visual->transform());
        // The cylinder stands on y; the tyre's axle is the wheel's right axis.
        tyre->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
        addMesh(*tyre, PrimitiveMeshes::cylinder(spec.wheelRadius, spec.wheelWidth, 20), Color(0.1f, 0.1f, 0.1f),
                "Tire");

        auto* wheel = mount->addComponent<CustomVP::WheelComponent>();
        wheel->VisualWheel = visual->transform();
        wheel->wheelRadius = spec.wheelRadius;
        wheel->wheelMass = spec.wheelMass;
        wheel->travel = spec.travel;
        wheel->spring = spec.spring;
        wheel->damper = spec.damper;
        car->wheels.push_back(CustomVP::_Wheel{wheel});
    }
    return *car;
}
