/*
 * Puts a tank road wheel through tilted ground, a capped spring, hand-set braking and a parked
 * eight-wheel hull. One helper mounts a road wheel under a given parent, the other stands one
 * without a parent above a tilted box. The tests step the physics and read the wheel's own fields.
 * Where exact numbers matter they call CalcFriction and IntegrateForces directly, so the velocity
 * and spin written just before are the ones used.
 */
#include "WheelScene.h"

#include "platform/physics/SphereCollider.h"
#include "vehicle/physics/TankWheelCollider.h"

#include <cmath>

using namespace engine;
using namespace CustomVP;

class TankWheelColliderTest : public WheelScene
{
protected:
    static constexpr float TankMass = 4000.0f;

    TankWheelCollider* roadWheel(Transform* parent, const Vector3& localPosition)
    {
        GameObject* object = GameObject::create("RoadWheel", parent);
        object->transform()->setLocalPosition(localPosition);
        auto* w = object->addComponent<TankWheelCollider>();
        w->wheelRadius = 0.3f;
        w->wheelMass = 30.0f;
        w->suspensionLength = 0.25f;
        w->suspensionSpring = 60000.0f;
        w->suspensionDamper = 6000.0f;
        // An eighth of the tank's weight, 4000 * 9.81 / 8 = 4905 N, so a lone wheel gets the share
        // it would carry under the eight-wheel hull.
        w->constantDownforce = TankMass * 9.81f / 8.0f;
        return w;
    }

    // A road wheel on a plain object above a face tilted by degrees about the axis, the face's top through the
    // point under the wheel at the height where the wheel is half compressed.
    TankWheelCollider* wheelOnFace(float degrees, const Vector3& axis, float x)
    {
        const Quaternion tilt = Quaternion::angleAxis(degrees, axis);
        // The box is 1 m thick, so moving its centre 0.5 m down along the tilted normal leaves the
        // top face passing through (x, 0, 0) at any angle.
        box("Face", Vector3(x, 0.0f, 0.0f) + tilt * Vector3(0.0f, -0.5f, 0.0f), {4.0f, 1.0f, 4.0f}, tilt);
        return roadWheel(nullptr, {x, 0.3f + 0.125f, 0.0f});
    }
};

TEST_F(TankWheelColliderTest, SteepContactsAreUsedAsFortyFiveDegrees)
{
    TankWheelCollider* steep = wheelOnFace(60.0f, Vector3::right(), 0.0f);
    // The wheels stand 10 m apart, so their 4 m faces do not overlap.
    TankWheelCollider* gentle = wheelOnFace(30.0f, Vector3::right(), 10.0f);
    TankWheelCollider* sideways = wheelOnFace(60.0f, Vector3::forward(), 20.0f);
    steps(30);
    for (TankWheelCollider* w : {steep, gentle, sideways})
        ASSERT_TRUE(w->grounded);
    EXPECT_NEAR(Vector3::angle(steep->hitNormal, Vector3::up()), 45.0f, 0.1f);
    EXPECT_GT(steep->hitNormal.z, 0.0f) << "leaning the same way as the face";
    EXPECT_NEAR(Vector3::angle(gentle->hitNormal, Vector3::up()), 30.0f, 0.1f);

    // Tilted along the wheel's forward axis the 45 degrees fade the spring to 1 - 45/135; along the axle they do not.
    const auto unfaded = [](const TankWheelCollider& w) {
        // Rebuilds the vertical force as damping plus spring without the slope factor, so that
        // localForce.y divided by it gives the factor alone.
        const float c = w.correctedSuspensionCompression;
        return w.fDamp + w.suspensionSpring * w.suspensionLength * w.springcurve->evaluate(c / w.suspensionLength);
    };
    EXPECT_NEAR(steep->localForce.y / unfaded(*steep), 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(sideways->localForce.y / unfaded(*sideways), 1.0f, 1e-3f);
}

TEST_F(TankWheelColliderTest, SpringCapBrakeDirectionAndForwardMultiplier)
{
    floor();
    // Only 0.05 m of the 0.25 m travel is left open, so the wheel is compressed by about 0.2 m.
    TankWheelCollider* w = roadWheel(nullptr, {0.0f, 0.3f + 0.05f, 0.0f});
    steps(2);
    ASSERT_TRUE(w->grounded);
    const float uncapped = w->localForce.y;
    // The uncapped force has to exceed the cap set below, or reaching exactly 5000 would prove
    // nothing.
    ASSERT_GT(uncapped, 5000.0f);
    w->maxSpringForce = 5000.0f;
    steps(1);
    EXPECT_EQ(w->localForce.y, 5000.0f);
    EXPECT_TRUE(w->fwdFrictionCurve.max() == 1.25f && w->sideFrictionCurve.max() == 1.05f);

    // The full brake acts against the ground's motion every step, whichever way the wheel turns.
    w->constantDownforce = 0.0f;
    w->currentBrakeTorque = 135.0f;
    const float change = 135.0f * w->inertiaInverse * Step;
    // With the ground moving at +2 the brake lowers the spin, even from -5 to a faster backward
    // turn; at -2 it raises it. The last row starts close to zero and still expects the full
    // change.
    const struct
    {
        float vLong, spin, after;
    } cases[] = {{2.0f, 5.0f, 5.0f - change},
                 {2.0f, -5.0f, -5.0f - change},
                 {-2.0f, 5.0f, 5.0f + change},
                 {2.0f, 0.1f, 0.1f - change}};
    for (const auto& c : cases) {
        w->localVelocity = Vector3(0.0f, 0.0f, c.vLong);
        w->currentAngularVelocity = c.spin;
        w->CalcFriction();
        EXPECT_NEAR(w->currentAngularVelocity, c.after, 1e-5f) << c.vLong << " " << c.spin;
        EXPECT_EQ(w->localForce.x, 0.0f) << "no downforce, no tyre forces";
        EXPECT_EQ(w->localForce.z, 0.0f);
    }

    // The multiplier scales the push and what the next step compares against, not the stored force.
    w->constantDownforce = 10000.0f;
    w->forwardTorqueMult = 2.0f;
    w->localVelocity = Vector3(0.0f, 0.0f, 2.0f);
    w->currentAngularVelocity = 0.0f;
    w->currentBrakeTorque = 0.0f;
    // Cleared so that the value read at the end comes from this one friction and force pass.
    w->prevFLong = 0.0f;
    w->CalcFriction();
    w->IntegrateForces();
    ASSERT_LT(w->localForce.z, 0.0f);
    EXPECT_FLOAT_EQ(w->prevFLong, 2.0f * w->localForce.z);
}

TEST_F(TankWheelColliderTest, BrakedTankStandsStillOnFlatGround)
{
    floor();
    GameObject* hull = GameObject::create("Hull");
    hull->setLayer(VehicleLayer);
    hull->transform()->setPosition({0.0f, 0.3f + 0.25f, 0.0f});
    hull->addComponent<BoxCollider>()->setSize({2.4f, 0.8f, 5.0f});
    auto* body = hull->addComponent<RigidBody>();
    body->setMass(TankMass);
    // The centre of mass lies midway between the evenly spaced wheels, so the eight share the load
    // equally.
    body->setCenterOfMass(Vector3::zero());
    std::vector<TankWheelCollider*> wheels;
    for (float x : {-1.3f, 1.3f})
        for (float z : {-1.8f, -0.6f, 0.6f, 1.8f})
            wheels.push_back(roadWheel(hull->transform(), {x, 0.0f, z}));
    steps(100);
    for (TankWheelCollider* w : wheels) {
        ASSERT_TRUE(w->grounded);
        w->currentBrakeTorque = 4000.0f;
    }
    steps(50);
    const Vector3 parked = body->position();
    // The hull has settled unbraked and then come to rest on the brakes, so movement from here on
    // is creep: at most 5 mm over 500 steps.
    steps(500);
    EXPECT_LT(Vector3::distance(body->position(), parked), 0.005f);
    EXPECT_LT(body->velocity().magnitude(), 0.01f);
    for (const TankWheelCollider* w : wheels)
        EXPECT_LT(std::fabs(w->currentAngularVelocity), 1e-3f);
}
