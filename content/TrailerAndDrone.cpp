/*
 * Assembles a car trailer and a small drone from primitive meshes, colliders and controllers, and
 * registers both as content templates. Each builder receives a root object, puts the physics body
 * and controller on it, and hangs the visible pieces below it through part(). The controllers are
 * then handed the points and transforms they work with: hitch and deck positions for the trailer;
 * frame, rotors and camera for the drone. The drone's motor sound is synthesised once and shared.
 */
#include "content/TrailerAndDrone.h"

#include "content/TrailerHitch.h"

#include "content/SoundSynthesis.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "scenes/DroneController.h"
#include "scenes/TrailerController.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Makes a visible child at a position local to the parent, with a material of its own. It adds no
// collider, so a piece that must be solid gets one from the caller, through the returned
// reference.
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
    // The deck's top is at 0.75 + 0.075 = 0.825 m. Its collider reuses the mesh size, so a change
    // to the deck dimensions keeps both in step.
    GameObject& bed = part(*root.transform(), "Deck", PrimitiveMeshes::cube(deck), {0.0f, 0.75f, 0.0f}, steel);
    bed.addComponent<BoxCollider>()->setSize(deck);
    part(*root.transform(), "Drawbar", PrimitiveMeshes::cube({0.15f, 0.12f, 1.6f}), {0.0f, 0.6f, 3.3f}, steel);
    // Until the trailer rolls on wheel colliders of its own, a box at the wheels and a jack stand under the drawbar
    // hold it level on the ground.
    GameObject* axle = GameObject::create("AxleSupport", root.transform());
    // Half of the 0.8 m height puts the box's underside at 0, level with the bottom of the wheels,
    // whose radius is 0.4 m. Its 2.3 m width reaches the wheels' outer faces at 1.0 + 0.15 m.
    axle->transform()->setLocalPosition({0.0f, 0.4f, -0.4f});
    axle->addComponent<BoxCollider>()->setSize({2.3f, 0.8f, 0.8f});
    GameObject& stand = part(*root.transform(), "SupportStand", PrimitiveMeshes::cube({0.12f, 0.55f, 0.12f}),
                             {0.0f, 0.28f, 3.6f}, steel);
    // The stand spans about 0.005 to 0.555 m, so its top runs slightly into the drawbar, whose
    // underside is at 0.54 m.
    stand.addComponent<BoxCollider>()->setSize({0.12f, 0.55f, 0.12f});
    for (float x : {-1.0f, 1.0f}) {
        GameObject& wheel = part(*root.transform(), x < 0 ? "WheelLeft" : "WheelRight",
                                 PrimitiveMeshes::cylinder(0.4f, 0.3f), {x, 0.4f, -0.4f}, tyre);
        // The cylinder stands upright along y, and the quarter turn about z lays its axis across
        // the trailer. The rim is a child of the wheel and inherits the turn; being 0.02 m longer,
        // it shows 0.01 m on either side.
        wheel.transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
        part(*wheel.transform(), "Rim", PrimitiveMeshes::cylinder(0.25f, 0.32f), {0.0f, 0.0f, 0.0f}, rim);
        part(*root.transform(), "Fender", PrimitiveMeshes::cube({0.35f, 0.05f, 1.0f}), {x, 0.9f, -0.4f}, steel);
    }
    // Ramps stowed at the rear; the hitch at the drawbar's end, and the carried vehicle's wheel centre over the
    // middle of the deck.
    part(*root.transform(), "Ramps", PrimitiveMeshes::cube({1.6f, 0.6f, 0.08f}), {0.0f, 1.1f, -2.6f}, steel);
    auto* hitch = root.addComponent<TrailerController>();
    // The drawbar is 1.6 m long and centred at z 3.3, so it ends at 4.1. Move this point along
    // with it.
    hitch->connectPoint = {0.0f, 0.6f, 4.1f};
    hitch->center = {0.0f, 1.3f, 0.0f};
    fitTrailerHitch(root);
}

// Four small motors: a 190 Hz whine with its harmonics over a breath of rotor wash, a whole number of cycles long
// so it loops without a click.
std::shared_ptr<AudioClip> motorBuzz()
{
    // Built on the first call and then shared by every drone, so the synthesis loop runs once.
    static const std::shared_ptr<AudioClip> clip = [] {
        constexpr float hz = 190.0f;
        // As many samples as the rate makes the clip one second long, which holds exactly 190
        // cycles. A fractional frequency would break the loop.
        const int n = SoundSynthesis::SampleRate;
        std::vector<float> samples(static_cast<std::size_t>(n));
        Random noise(7);
        for (int i = 0; i < n; ++i) {
            const float phase = 2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / static_cast<float>(n);
            float s = 0.0f;
            // Harmonic h has amplitude 1/h, and the six add up to at most 2.45. Scaled by 0.25
            // that is about 0.61, which leaves room below 1 for the 0.05 of noise.
            for (int h = 1; h <= 6; ++h)
                s += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h);
            samples[static_cast<std::size_t>(i)] = 0.25f * s + 0.05f * (noise.value() * 2.0f - 1.0f);
        }
        return std::make_shared<AudioClip>("DroneMotors", 1, n, std::move(samples));
    }();
    return clip;
}

void buildDrone(GameObject& root)
{
    const Color shell{0.9f, 0.9f, 0.92f}, arm{0.15f, 0.15f, 0.17f}, rotor{0.3f, 0.3f, 0.32f};
    auto* body = root.addComponent<RigidBody>();
    // Mass and drag set the top speeds together with the forces below: 27 / (1.2 × 1.5) = 15 m/s
    // flying and 18 / 1.8 = 10 m/s climbing. Changing either one shifts both speeds.
    body->setMass(1.2f);
    // Without gravity the height force has no weight to carry, so the same force gives the same
    // speed up or down.
    body->setUseGravity(false);
    body->setDrag(1.5f);
    body->setAngularDrag(4.0f);
    root.addComponent<SphereCollider>()->setRadius(0.3f);

    auto* sound = root.addComponent<AudioSource>();
    sound->setClip(motorBuzz());
    sound->loop = true;
    sound->spatialBlend = 1.0f;
    sound->minDistance = 2.0f;
    sound->maxDistance = 80.0f;

    auto* drone = root.addComponent<DroneController>();
    // About 15 m/s flat out against the drag, 10 m/s climbing.
    drone->flyForce = 27.0f;
    drone->heightForce = 18.0f;
    drone->steerSpeed = 4.0f;
    drone->leanSpeed = 4.0f;
    drone->maxLeanAngle = 22.0f;
    drone->maxHeightDeviation = 0.06f;
    drone->randomPosPower = 0.04f;
    drone->randomPosRate = 0.6f;
    drone->randomRotAngle = 4.0f;

    // The visible parts hang from this child, while the rigid body, collider and sound stay on the
    // root. Tilting or shifting the frame therefore leaves the collision sphere where it is.
    Transform* frame = GameObject::create("Body", root.transform())->transform();
    drone->anchor = frame;
    part(*frame, "Shell", PrimitiveMeshes::cube({0.3f, 0.1f, 0.3f}), {0.0f, 0.0f, 0.0f}, shell);
    for (int i = 0; i < 4; ++i) {
        // The index runs left then right, front pair first: 0 is (-0.22, 0.22), 1 is (0.22, 0.22),
        // 2 is (-0.22, -0.22) and 3 is (0.22, -0.22). The rotors list keeps this order.
        const float x = (i % 2 ? 1.0f : -1.0f) * 0.22f, z = (i < 2 ? 1.0f : -1.0f) * 0.22f;
        part(*frame, "Arm" + std::to_string(i), PrimitiveMeshes::cube({0.05f, 0.03f, 0.05f}),
             {x * 0.6f, 0.0f, z * 0.6f}, arm);
        GameObject& blades = part(*frame, "Rotor" + std::to_string(i), PrimitiveMeshes::cube({0.22f, 0.01f, 0.03f}),
                                  {x, 0.06f, z}, rotor);
        drone->rotors.emplace_back(blades.transform());
    }
    // The lens sits low at the front and pokes out past the shell, whose front face is at z 0.15.
    // As a child of the frame, the camera point follows its lean.
    GameObject& lens = part(*frame, "Camera", PrimitiveMeshes::sphere(0.05f), {0.0f, -0.06f, 0.13f}, arm);
    drone->cameraPos = lens.transform();
}

} // namespace

void TrailerAndDrone::add()
{
    Content::registerTemplate(TrailerPath, buildTrailer);
    Content::registerTemplate(DronePath, buildDrone);
}
