/*
 * Poses a track unit from its wheel's state on every physics step. onStart gathers the tread
 * materials; onFixedUpdate then reads steering, contact point and rpm through wc and writes the
 * body's pose, the small wheels' spin and the texture offsets. The pitch in xAngle carries over
 * between steps, so it eases towards the ground and holds its last value in the air.
 */
#include "vehicle/suspension/TankTracksController.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/physics/WheelComponent.h"

#include <string>

using namespace engine;

namespace {

constexpr const char* kTexture = "_Texture";
constexpr const char* kDirt = "_Dirt";

} // namespace

void TankTracksController::onStart()
{
    if (!TracksMaterial)
        return;
    // The substring match below also accepts materials whose names add something to this one.
    const std::string& name = TracksMaterial->name;
    for (MeshRenderer* renderer : gameObject()->getComponentsInChildren<MeshRenderer>())
        for (const std::shared_ptr<Material>& material : renderer->materials())
            if (material && material->name.find(name) != std::string::npos)
                tracksMats.push_back(material);
}

void TankTracksController::onFixedUpdate()
{
    if (!wc || !wc->wheelCollider || !MasterWheel || !Body)
        return;
    const CustomVP::WheelCollider& collider = *wc->wheelCollider;
    const Transform& wheel = *wc->transform();
    const float steer = collider.currentSteeringAngle;
    if (SteeringHelper)
        SteeringHelper->setLocalEulerAngles({0.0f, steer, 0.0f});
    Body->setPosition(MasterWheel->position());

    // The contact point moved into the wheel's own plane gives the ground's pitch under the unit.
    const Transform* mount = wheel.parent();
    Vector3 local = mount ? mount->inverseTransformPoint(collider.hitPoint) : collider.hitPoint;
    local.x = wheel.localPosition().x;
    const Vector3 contact = mount ? mount->transformPoint(local) : local;
    const Vector3 down = -wheel.up();
    const float pitch = Vector3::signedAngle(down, contact - wheel.position(), wheel.right());
    // With a 0.02 s step the factor is 0.1, so a pitch of 10 degrees moves xAngle from 0 to 1,
    // then to 1.9; the clamp keeps a step longer than 0.2 s from overshooting.
    if (wc->IsGrounded)
        xAngle += (pitch - xAngle) * math::clamp(Time::frameTime() * PitchSmoothing, 0.0f, 1.0f);

    Vector3 side = MasterWheel->right();
    // A unit at negative local x reverses side, which flips the normal that roll is measured from.
    if (transform()->localPosition().x < 0.0f)
        side = -side;
    const Vector3 normal = Vector3::cross(side, transform()->forward());
    const float roll = Vector3::signedAngle(normal, transform()->up(), transform()->forward());
    Body->setLocalEulerAngles({xAngle, steer, -roll});

    for (const Ref<Transform>& little : littleWheels)
        if (little)
            little->rotate(Vector3::right(), wc->rpm * LittleWheelSpin, Space::Self);
    for (const std::shared_ptr<Material>& material : tracksMats) {
        Vector2 offset = material->getTextureOffset(kTexture);
        // The shift is per step, 0.05 at 100 rpm, and both textures take the same offset so that
        // the dirt moves with the tread.
        offset.y += wc->rpm * TreadScroll;
        material->setTextureOffset(kTexture, offset);
        material->setTextureOffset(kDirt, offset);
    }
}
