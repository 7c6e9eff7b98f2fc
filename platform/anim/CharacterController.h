#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

namespace engine {

class Animator;
class RigidBody;

// Walks a figure over terrain and props: on an object with a rigid body and a capsule collider (feet at the
// object's origin), it sets the body's ground speed from the wanted movement each physics step, lets gravity keep
// it on the ground, turns it to face where it goes and tells the figure's animator "Idle", "Walk" or "Run" (and the
// float "Speed" in metres per second). Disabled, it leaves the body alone.
//
// The wanted movement is `move` (world x and z, length 0 to 1: below 0.05 it stands, above runThreshold it runs), or,
// with readInput, the virtual axes "Horizontal" and "Vertical" seen from `view` (the on-foot camera), else from the
// world's axes.
class CharacterController : public Component
{
public:
    static constexpr const char* SpeedParameter = "Speed";

    float walkSpeed = 1.6f;
    float runSpeed = 4.5f;
    float runThreshold = 0.6f;
    // Degrees per second the character turns toward its heading.
    float turnSpeed = 540.0f;
    // How far below the feet the ground still counts as under them.
    float groundProbe = 0.25f;
    bool readInput = false;
    Ref<Transform> view;
    Vector3 move;

    bool grounded() const { return grounded_; }
    RigidBody* rigidBody() const;
    // The animator of the figure on this object or under it, or none.
    Animator* animator() const;

    void onEnable() override;
    void onFixedUpdate() override;
    void onUpdate() override;

private:
    Vector3 wanted() const;
    bool grounded_ = false;
    int gait_ = -1;
};

} // namespace engine
