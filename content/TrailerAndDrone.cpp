#include "content/TrailerAndDrone.h"

#include "content/CameraDrone.h"
#include "content/TrailerHitch.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "scenes/TrailerController.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

GameObject& part(Transform& parent, const std::string& name, std::shared_ptr<Mesh> mesh, const Vector3& at,
                 const Color& c)
{
    GameObject* object = GameObject::create(name, &parent);
    object->transform()->setLocalPosition(at);
    object->addComponent<MeshFilter>()->mesh = std::move(mesh);
    auto material = std::make_shared<Material>(name);
    material->setColor(c);
    object->addComponent<MeshRenderer>(material);
    return *object;
}

void buildTrailer(GameObject& root)
{
    const Color steel{0.22f, 0.24f, 0.26f}, tyre{0.05f, 0.05f, 0.05f}, rim{0.6f, 0.6f, 0.62f};
    auto* manager = root.addComponent<VehicleDataManager>();
    manager->vehicleType = CustomVP::VehicleType::Trailer;
    manager->MoneyPrice = 12000;
    manager->GoldPrice = 60;
    root.addComponent<RigidBody>()->setMass(600.0f);
    root.addComponent<VehicleNetView>();
    // A flat deck long enough for a pick-up, on one axle, with a drawbar to the hitch.
    const Vector3 deck{2.2f, 0.15f, 5.2f};
    GameObject& bed = part(*root.transform(), "Deck", PrimitiveMeshes::cube(deck), {0.0f, 0.75f, 0.0f}, steel);
    bed.addComponent<BoxCollider>()->setSize(deck);
    part(*root.transform(), "Drawbar", PrimitiveMeshes::cube({0.15f, 0.12f, 1.6f}), {0.0f, 0.6f, 3.3f}, steel);
    // Until the trailer rolls on wheel colliders of its own, a box at the wheels and a jack stand under the drawbar
    // hold it level on the ground.
    GameObject* axle = GameObject::create("AxleSupport", root.transform());
    axle->transform()->setLocalPosition({0.0f, 0.4f, -0.4f});
    axle->addComponent<BoxCollider>()->setSize({2.3f, 0.8f, 0.8f});
    GameObject& stand = part(*root.transform(), "SupportStand", PrimitiveMeshes::cube({0.12f, 0.55f, 0.12f}),
                             {0.0f, 0.28f, 3.6f}, steel);
    stand.addComponent<BoxCollider>()->setSize({0.12f, 0.55f, 0.12f});
    for (float x : {-1.0f, 1.0f}) {
        GameObject& wheel = part(*root.transform(), x < 0 ? "WheelLeft" : "WheelRight",
                                 PrimitiveMeshes::cylinder(0.4f, 0.3f), {x, 0.4f, -0.4f}, tyre);
        wheel.transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
        part(*wheel.transform(), "Rim", PrimitiveMeshes::cylinder(0.25f, 0.32f), {0.0f, 0.0f, 0.0f}, rim);
        part(*root.transform(), "Fender", PrimitiveMeshes::cube({0.35f, 0.05f, 1.0f}), {x, 0.9f, -0.4f}, steel);
    }
    // Ramps stowed at the rear; the hitch at the drawbar's end, and the carried vehicle's wheel centre over the
    // middle of the deck.
    part(*root.transform(), "Ramps", PrimitiveMeshes::cube({1.6f, 0.6f, 0.08f}), {0.0f, 1.1f, -2.6f}, steel);
    auto* hitch = root.addComponent<TrailerController>();
    hitch->connectPoint = {0.0f, 0.6f, 4.1f};
    hitch->center = {0.0f, 1.3f, 0.0f};
    fitTrailerHitch(root);
}

} // namespace

void TrailerAndDrone::add()
{
    Content::registerTemplate(TrailerPath, buildTrailer);
    Content::registerTemplate(DronePath, buildCameraDrone);
}
