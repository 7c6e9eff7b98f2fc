#include "content/VehicleBuilder.h"

#include "content/RigTemplates.h"
#include "content/WheelModels.h"

#include "content/BodyParts.h"
#include "content/DriverSeat.h"
#include "content/GameSounds.h"
#include "missions/PlayerStoryScript.h"
#include "multiplayer/RammingChecker.h"
#include "multiplayer/RigidbodyNetView.h"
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
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/MotorcycleAssistant.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/PlainSuspension.h"
#include "vehicle/suspension/RigKit.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <cmath>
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

void assistBike(GameObject& root, Transform* lean, float maxLean)
{
    auto* assistant = root.addComponent<CustomVP::MotorcycleAssistant>();
    assistant->MaxLean = maxLean;
    assistant->BikeBody = lean;
    for (Suspension* rig : root.getComponentsInChildren<Suspension>(true))
        if (!rig->wheelColliders.empty())
            (rig->side == Side::Front ? assistant->FrontWC : assistant->RearWC) = rig->wheelColliders[0];
}

engine::AnimationCurve truckEngineCurve()
{
    return AnimationCurve{{0.0f, 0.4f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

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

namespace {

// The bones and wheel of one wheel of a plain rig: a holder at the mount that carries the wheel component (its
// protector sphere hangs from there, so each sits at its own wheel), the hub that follows the wheel centre with the
// wheel holder for rims and tyres under it, a brake disk, a shock and a link from the frame.
void addRigWheel(PlainSuspension& rig, const VehicleSpec& spec, int mountIndex, size_t slot)
{
    Transform* rigT = rig.transform();
    const Vector3 mount = spec.mounts[static_cast<size_t>(mountIndex)];
    const std::string index = std::to_string(slot);
    const float inward = mount.x > 0.0f ? -1.0f : mount.x < 0.0f ? 1.0f : 0.0f;

    GameObject* holder = GameObject::create("WheelColliderHolder" + index, rigT);
    holder->transform()->setLocalPosition(mount);
    GameObject* pivot = GameObject::create("WheelMount" + index, holder->transform());
    GameObject* wheelObject = GameObject::create("Wheel" + index, pivot->transform());
    auto* wheel = wheelObject->addComponent<CustomVP::WheelComponent>();
    wheel->wheelRadius = spec.wheelRadius;
    wheel->wheelMass = spec.wheelMass;
    wheel->setSuspensionLength(spec.travel);
    wheel->spring = spec.spring;
    wheel->damper = spec.damper;
    rig.wheelColliders.emplace_back(wheel);

    GameObject* raycaster = GameObject::create("Raycaster" + index, rigT);
    raycaster->transform()->setLocalPosition(mount);
    rig.Raycasters.emplace_back(raycaster->transform());

    PlainWheel bones;
    GameObject* hub = GameObject::create("Hub" + index, rigT);
    hub->transform()->setLocalPosition(mount - Vector3(0.0f, spec.travel, 0.0f));
    bones.Hub = hub->transform();
    GameObject* wheelHolder = GameObject::create("WheelHolder" + index, hub->transform());
    // The wheel models are built at one size; the holder fits them to this vehicle.
    wheelHolder->transform()->setLocalScale({spec.wheelWidth / WheelModels::Width,
                                             spec.wheelRadius / WheelModels::Radius,
                                             spec.wheelRadius / WheelModels::Radius});
    wheel->VisualWheel = wheelHolder->transform();
    rig.WheelHolders.emplace_back(wheelHolder->transform());

    const auto steel = Color(0.3f, 0.3f, 0.32f);
    GameObject* disk = GameObject::create("BrakeDisk", hub->transform());
    disk->transform()->setLocalPosition({inward * (spec.wheelWidth * 0.5f + 0.03f), 0.0f, 0.0f});
    addMesh(*disk, PrimitiveMeshes::cylinder(spec.wheelRadius * 0.45f, 0.03f, 12), steel, "BrakeDisk");
    disk->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
    GameObject* caliper = GameObject::create("Caliper", disk->transform());
    caliper->transform()->setLocalPosition({0.0f, 0.0f, spec.wheelRadius * 0.35f});
    addMesh(*caliper, PrimitiveMeshes::cube({0.06f, 0.05f, 0.08f}), Color(0.75f, 0.1f, 0.1f), "Caliper");
    bones.BrakeDisk = disk->transform();

    // The shock stands between the frame above the wheel and the hub; the link runs in from the hub to the frame.
    const float shockReach = spec.travel + 0.25f;
    GameObject* ups = GameObject::create("ShockUps" + index, rigT);
    ups->transform()->setLocalPosition(mount + Vector3(inward * (spec.wheelWidth * 0.5f + 0.12f), 0.25f, 0.0f));
    GameObject* downs = GameObject::create("ShockDowns" + index, hub->transform());
    downs->transform()->setLocalPosition({inward * (spec.wheelWidth * 0.5f + 0.12f), 0.0f, 0.0f});
    const Color shockColors[] = {Color(0.9f, 0.75f, 0.1f), Color(0.15f, 0.35f, 0.8f)};
    for (int model = 0; model < 2; ++model) {
        GameObject* body = GameObject::create("Shock" + std::to_string(model), ups->transform());
        addMesh(*body, PrimitiveMeshes::cylinder(0.045f + 0.015f * static_cast<float>(model), shockReach * 0.6f, 10),
                shockColors[model], "Shock");
        body->transform()->setLocalPosition({0.0f, 0.0f, shockReach * 0.3f});
        body->transform()->setLocalRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
        bones.Shocks.emplace_back(body);
    }
    GameObject* rod = GameObject::create("Rod", downs->transform());
    addMesh(*rod, PrimitiveMeshes::cylinder(0.02f, shockReach * 0.6f, 8), Color(0.8f, 0.8f, 0.82f), "ShockRod");
    rod->transform()->setLocalPosition({0.0f, 0.0f, shockReach * 0.3f});
    rod->transform()->setLocalRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
    bones.ShockUps = ups->transform();
    bones.ShockDowns = downs->transform();

    if (inward != 0.0f) {
        const float span = std::fabs(mount.x) * 0.7f;
        GameObject* armStart = GameObject::create("ArmStart" + index, rigT);
        armStart->transform()->setLocalPosition({mount.x * 0.3f, mount.y - spec.travel, mount.z});
        GameObject* arm = GameObject::create("Arm", armStart->transform());
        addMesh(*arm, PrimitiveMeshes::cube({0.06f, 0.06f, span}), steel, "Arm");
        arm->transform()->setLocalPosition({0.0f, 0.0f, span * 0.5f});
        GameObject* armEnd = GameObject::create("ArmEnd" + index, hub->transform());
        armEnd->transform()->setLocalPosition({inward * (spec.wheelWidth * 0.5f + 0.05f), 0.0f, 0.0f});
        bones.ArmStart = armStart->transform();
        bones.ArmEnd = armEnd->transform();
    }
    rig.Wheels.push_back(std::move(bones));
}

Suspension& addRig(GameObject& root, const VehicleSpec& spec, const RigSpec& rigSpec, Side side)
{
    GameObject* object = GameObject::create(rigSpec.name, root.transform());
    // Rigs with a family of their own draw their axle; the rest wear the plain rig.
    if (RigBuilder build = spec.familyRigs ? rigBuilderFor(rigSpec.name) : nullptr)
        return build(*object, spec, rigSpec);
    auto* rig = object->addComponent<PlainSuspension>();
    rig->SuspensionName = rigSpec.name;
    rig->SuspensionSide = side;
    rig->side = side;
    rig->Steers = rigSpec.steers;
    rig->ATVWheels = spec.atvWheels;
    rig->DirtBikeWheels = spec.bikeWheels;
    // The template's springs are the rig's own values, so the rig writes back what the wheels were built with.
    rig->Controls.Travel.FloatValue = spec.travel;
    rig->Controls.Stiffness.FloatValue = spec.spring;
    rig->Controls.Damping.FloatValue = spec.damper;
    for (size_t slot = 0; slot < rigSpec.wheels.size(); ++slot)
        addRigWheel(*rig, spec, rigSpec.wheels[slot], slot);
    for (const PlainWheel& wheel : rig->Wheels)
        RigKit::showOnly(wheel.Shocks, rig->Controls.ShocksGroup.IntValue);
    return *rig;
}

} // namespace

CustomVP::CarController1& buildVehicle(GameObject& root, const VehicleSpec& spec)
{
    GameObject* body = GameObject::create("Body", root.transform());
    body->transform()->setLocalPosition(spec.bodyCenter);
    auto* collider = body->addComponent<BoxCollider>();
    collider->setSize(spec.bodySize);
    addMesh(*body, PrimitiveMeshes::cube(spec.bodySize), spec.paint, root.name());
    addBodyParts(root, spec);

    auto* rigidBody = root.addComponent<RigidBody>();
    rigidBody->setMass(spec.mass);
    root.addComponent<VehicleDataManager>()->vehicleType = spec.type;
    root.addComponent<PlayerStoryScript>();
    auto* car = root.addComponent<CustomVP::CarController1>();
    root.addComponent<EngineController>();
    // The service's view first: the vehicle view registers its calls on it when a copy is made.
    root.addComponent<engine::NetworkView>();
    root.addComponent<VehicleNetView>();
    auto* effects = root.addComponent<CustomVP::CarEffects>();
    // The exhaust leaves under the tail, to the left, pointing back.
    GameObject* exhaust = GameObject::create("Exhaust", root.transform());
    exhaust->transform()->setLocalPosition(
        spec.bodyCenter + Vector3(-0.3f * spec.bodySize.x, -0.35f * spec.bodySize.y, -0.5f * spec.bodySize.z - 0.05f));
    exhaust->transform()->setLocalRotation(Quaternion::euler(0.0f, 180.0f, 0.0f));
    effects->ExhaustPoints.emplace_back(exhaust->transform());
    if (!spec.engineSound.empty())
        GameSounds::fitEngineSound(root, spec.engineSound);
    root.addComponent<RigidbodyNetView>();
    root.addComponent<RammingChecker>();
    car->BodyColliders.push_back(collider);
    // The chase camera stands back by about one and a half body lengths; the first-person view sits where the
    // driver's eyes would be, a little left of centre and above the body.
    car->FollowDistance = std::max(5.0f, spec.bodySize.z * 1.6f + 1.0f);
    GameObject* eyes = GameObject::create("FirstPersonPoint", root.transform());
    eyes->transform()->setLocalPosition(spec.bodyCenter +
                                        Vector3(-0.22f * spec.bodySize.x, 0.5f * spec.bodySize.y + 0.45f, 0.0f));
    car->FirstPersonPoint = eyes->transform();
    if (spec.centreOfMass) {
        GameObject* marker = GameObject::create("COM", root.transform());
        marker->transform()->setLocalPosition(*spec.centreOfMass);
        car->monsterTruckCOM = marker->transform();
    }

    // The engine's air intake sits about the middle of the body: water above it floods the engine.
    GameObject* waterline = GameObject::create("DamageWaterline", root.transform());
    waterline->transform()->setLocalPosition(spec.bodyCenter);
    car->DamageWaterline = waterline->transform();

    auto* suspensions = root.addComponent<SuspensionController>();
    suspensions->carController = car;
    for (const RigSpec& rig : spec.frontRigs)
        suspensions->FrontSuspensions.emplace_back(&addRig(root, spec, rig, Side::Front));
    for (const RigSpec& rig : spec.rearRigs)
        suspensions->RearSuspensions.emplace_back(&addRig(root, spec, rig, Side::Rear));
    for (WheelsControls* options : {&suspensions->FrontWheelsControls, &suspensions->RearWheelsControls})
        options->DefaultWheelColliderRadius = spec.wheelRadius;
    suspensions->RearWheelsControls.duallyTires = spec.rearDually;
    for (size_t i = 0; i < spec.spareWheels.size(); ++i) {
        GameObject* spare = GameObject::create("SpareWheel" + std::to_string(i), root.transform());
        spare->transform()->setLocalPosition(spec.spareWheels[i]);
        spare->transform()->setLocalRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
        spare->transform()->setLocalScale(Vector3::one() * (spec.wheelRadius / WheelModels::Radius));
        suspensions->SpareWheelHolders.emplace_back(spare);
    }
    // The garage lists the models this vehicle's rigs take, by number.
    const std::string kind = spec.atvWheels ? "ATV" : spec.bikeWheels ? "Bike" : "";
    const int models = spec.atvWheels ? WheelModels::ATVCount : spec.bikeWheels ? WheelModels::BikeCount : 0;
    for (int i = 0; i < std::max(models, WheelModels::RimCount); ++i)
        if (GameObject* rim = Content::load(SuspensionController::RimsPath + kind + "Rim" + std::to_string(i)))
            suspensions->Rims.emplace_back(rim);
    for (int i = 0; i < std::max(models, WheelModels::TireCount); ++i)
        if (GameObject* tire = Content::load(SuspensionController::TiresPath + kind + "Tire" + std::to_string(i)))
            suspensions->Tires.emplace_back(tire);
    // The stock rigs are fitted in the template: their wheels go into the car's wheel list and the stock rims and
    // tyres onto their holders, so a fresh copy drives before any saved record reaches it.
    suspensions->SetFrontSuspension(0);
    suspensions->SetRearSuspension(0);
    addDriverSeat(root, spec);
    return *car;
}
