/*
 * Moves a character's rigid body from stick, keyboard or scripted input and keeps its animator in
 * step. wanted() is the one source of movement: the physics step turns it into velocity and
 * heading, and the frame update turns it into a gait for the animator. Each step applies its own
 * copy of the stand, walk and run limits, so a change to one must be made in the other.
 */
#include "platform/anim/CharacterController.h"

#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"

#include <cmath>

namespace engine {

namespace {

// The index is the gait number onUpdate computes, and the names are the triggers the animator's
// transitions must use.
constexpr const char* kGaits[] = {"Idle", "Walk", "Run"};
// The ray starts this far above the feet, inside the capsule, so it never finds the character itself.
constexpr float kProbeStart = 0.5f;

} // namespace

RigidBody* CharacterController::rigidBody() const
{
    return gameObject()->getComponent<RigidBody>();
}

Animator* CharacterController::animator() const
{
    Figure* figure = gameObject()->getComponentInChildren<Figure>(true);
    return figure ? figure->animator() : nullptr;
}

void CharacterController::onEnable()
{
    if (RigidBody* body = rigidBody())
        body->setFreezeRotation(true);
    // The controller sets the ground speed itself: friction would only drag the feet behind it.
    for (Collider* c : gameObject()->getComponents<Collider>())
        if (!c->sharedMaterial()) {
            auto slick = std::make_shared<PhysicsMaterial>("Character");
            slick->staticFriction = slick->dynamicFriction = 0.0f;
            slick->frictionCombine = PhysicsMaterialCombine::Minimum;
            c->setSharedMaterial(std::move(slick));
        }
    // No gait matches -1, so the next update sends its trigger again even if the gait is
    // unchanged.
    gait_ = -1;
}

Vector3 CharacterController::wanted() const
{
    Vector3 m = move;
    if (readInput) {
        // The on-screen stick and the keyboard both walk the character.
        const float x = math::clamp(Input::getAxis(VirtualInputNames::Horizontal) +
                                        VirtualInput::getAxis(VirtualInputNames::Horizontal),
                                    -1.0f, 1.0f);
        const float z = math::clamp(Input::getAxis(VirtualInputNames::Vertical) +
                                        VirtualInput::getAxis(VirtualInputNames::Vertical),
                                    -1.0f, 1.0f);
        // The view is flattened so looking down does not slow the walk; a view straight up or down
        // has no heading left and falls back to the world's forward.
        Vector3 forward = view ? view->forward() : Vector3::forward();
        forward.y = 0.0f;
        forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward();
        const Vector3 right = Vector3::cross(Vector3::up(), forward);
        m = forward * z + right * x;
    }
    m.y = 0.0f;
    // Both axes at full give a length of 1.41, which is cut to 1 so diagonals are no faster.
    return Vector3::clampMagnitude(m, 1.0f);
}

void CharacterController::onFixedUpdate()
{
    RigidBody* body = rigidBody();
    if (!body || body->isKinematic())
        return;
    const Vector3 feet = transform()->position();
    RaycastHit hit;
    // The ray is 0.5 + 0.25 = 0.75 long, so with the default probe it reaches 0.25 below the feet.
    grounded_ = Physics::raycast(feet + Vector3::up() * kProbeStart, Vector3::down(), hit, kProbeStart + groundProbe,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    const Vector3 m = wanted();
    const float amount = m.magnitude();
    if (grounded_) {
        // Only the band counts: with the default threshold an amount of 0.3 walks at the full
        // walkSpeed, and one of 0.8 runs at runSpeed.
        const float speed = amount < 0.05f ? 0.0f : (amount > runThreshold ? runSpeed : walkSpeed);
        // Along the ground, so walking downhill does not launch the character off the slope.
        Vector3 v = Vector3::projectOnPlane(amount > 0.0f ? m / amount * speed : Vector3::zero(), hit.normal);
        const Vector3 now = body->velocity();
        // Uphill the body keeps its own vertical speed. Otherwise the lower value wins: with -0.5
        // along the slope, a body at 0 gets -0.5 and one falling at -2 keeps -2.
        if (v.y > 0.0f)
            v.y = now.y;
        else
            v.y = std::min(now.y, v.y);
        body->setVelocity(v);
    }
    if (amount > 0.05f) {
        const Quaternion heading = Quaternion::lookRotation(m / amount, Vector3::up());
        body->setRotation(Quaternion::rotateTowards(transform()->rotation(), heading, turnSpeed * Time::frameTime()));
    }
}

void CharacterController::onUpdate()
{
    Animator* a = animator();
    if (!a)
        return;
    const float amount = wanted().magnitude();
    const int gait = amount < 0.05f ? 0 : (amount > runThreshold ? 2 : 1);
    a->setFloat(SpeedParameter, gait == 0 ? 0.0f : (gait == 2 ? runSpeed : walkSpeed) * amount);
    // A trigger is sent only on a change; repeating it each frame could leave it set for a later
    // state to use.
    if (gait == gait_)
        return;
    // Only the new gait's trigger stays set: one left over would fire later from another state.
    for (const char* name : kGaits)
        a->resetTrigger(name);
    a->setTrigger(kGaits[gait]);
    gait_ = gait;
}

} // namespace engine
