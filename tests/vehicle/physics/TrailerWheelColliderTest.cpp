/*
 * Tests a trailer wheel both on a complete two-axle trailer and on bare mounts. The trailer helper
 * builds floor, body and four wheels and hands back pointers to them, so a test can brake all
 * wheels together, pull the body and read each wheel. Helper spheres appear once the physics has
 * been stepped, so the tests step before looking at them. The bare mounts fix the ride height,
 * which makes the compression and spring load exact.
 */
#include "WheelScene.h"

#include "platform/physics/SphereCollider.h"
#include "vehicle/physics/TrailerWheelCollider.h"

#include <cmath>

using namespace engine;
using namespace CustomVP;

class TrailerWheelColliderTest : public WheelScene
{
protected:
    struct Trailer
    {
        GameObject* object = nullptr;
        RigidBody* body = nullptr;
        std::vector<TrailerWheelCollider*> wheels;

        // Const because it changes the wheels pointed to and not the struct, so it also works on
        // the const trailers in the tests.
        void brake(float torque) const
        {
            for (TrailerWheelCollider* w : wheels)
                w->currentBrakeTorque = torque;
        }
    };

    // A 600 kg box trailer on two axles, its wheel mounts where the wheels just touch the floor.
    Trailer trailer()
    {
        floor();
        Trailer t;
        t.object = GameObject::create("Trailer");
        t.object->setLayer(VehicleLayer);
        t.object->transform()->setPosition({0.0f, Travel + Radius, 0.0f});
        t.object->addComponent<BoxCollider>()->setSize({1.6f, 0.3f, 3.0f});
        t.body = t.object->addComponent<RigidBody>();
        t.body->setMass(600.0f);
        // Puts the centre of mass at the origin, midway between the axles at z = 1 and z = -1, so
        // the four wheels share the load equally.
        t.body->setCenterOfMass(Vector3::zero());
        for (const Vector3& mount : {Vector3(-0.9f, 0.0f, 1.0f), Vector3(0.9f, 0.0f, 1.0f), Vector3(-0.9f, 0.0f, -1.0f),
                                     Vector3(0.9f, 0.0f, -1.0f)}) {
            GameObject* wheel = GameObject::create("TrailerWheel", t.object->transform());
            wheel->transform()->setLocalPosition(mount);
            auto* w = wheel->addComponent<TrailerWheelCollider>();
            w->wheelRadius = Radius;
            w->wheelMass = 15.0f;
            w->suspensionLength = Travel;
            w->suspensionSpring = 20000.0f;
            w->suspensionDamper = 2000.0f;
            t.wheels.push_back(w);
        }
        return t;
    }
};

TEST_F(TrailerWheelColliderTest, FirstFrameAddsBumpStopAndProtectorSpheres)
{
    const Trailer t = trailer();
    steps(1);
    const TrailerWheelCollider& w = *t.wheels[0];
    EXPECT_EQ(w.rigidBody.get(), t.body);
    ASSERT_TRUE(w.BumpStopCollider);
    ASSERT_TRUE(w.SpherecastProtector);
    const struct
    {
        const SphereCollider* sphere;
        const char* name;
        float radius;
    } spheres[] = {{w.BumpStopCollider.get(), "BumpStop", 0.1f},
                   {w.SpherecastProtector.get(), "SpherecastProtector", Radius}};
    // Both spheres have to sit under the wheel, on the vehicle layer and without friction, so that
    // touching the ground adds no drag of their own.
    for (const auto& s : spheres) {
        EXPECT_EQ(s.sphere->gameObject()->name(), s.name);
        EXPECT_EQ(s.sphere->transform()->parent(), w.transform());
        EXPECT_EQ(s.sphere->gameObject()->layer(), VehicleLayer);
        EXPECT_EQ(s.sphere->radius(), s.radius);
        EXPECT_EQ(s.sphere->sharedMaterial()->name, "ZeroFriction");
        EXPECT_EQ(s.sphere->sharedMaterial()->dynamicFriction, 0.0f);
    }
    EXPECT_EQ(w.BumpStopCollider->sharedMaterial(), w.SpherecastProtector->sharedMaterial()) << "one material";
    // The bump stop's lowest point is the wheel's lowest point at full compression, raised by the wanted sink.
    TrailerWheelCollider& wheel = *t.wheels[1];
    // The sphere's radius is 0.1, so its centre goes Radius - 0.05 - 0.1 below the mount and its
    // lowest point Radius - 0.05 below. Another step is needed before the sphere takes up the new
    // offset.
    wheel.hitOffset = 0.05f;
    steps(1);
    EXPECT_NEAR(wheel.BumpStopCollider->transform()->position().y,
                wheel.transform()->position().y - (Radius - 0.05f - 0.1f), 1e-5f);
}

TEST_F(TrailerWheelColliderTest, StandsBrakedAndFollowsAPull)
{
    const Trailer t = trailer();
    t.brake(1000.0f);
    steps(150);
    const Vector3 parked = t.body->position();
    // The first 150 steps let the trailer settle on its springs with the brakes on; what is
    // measured here is creep alone.
    steps(200);
    EXPECT_LT(Vector3::distance(t.body->position(), parked), 0.002f);
    for (const TrailerWheelCollider* w : t.wheels)
        EXPECT_TRUE(w->grounded);

    t.brake(0.0f);
    for (int i = 0; i < 150; ++i) {
        // Pulled at the hitch, ahead of the trailer.
        t.body->addForceAtPosition({0.0f, 0.0f, 1500.0f}, t.object->transform()->transformPoint({0.0f, 0.0f, 2.0f}));
        steps(1);
    }
    const Vector3 v = t.body->velocity();
    EXPECT_GT(v.z, 3.0f);
    EXPECT_LT(std::fabs(v.x), 0.05f * v.z);
    EXPECT_LT(std::fabs(t.object->transform()->position().x), 0.05f);
    // A wheel rolling without slip has spin times radius equal to the ground speed; a tenth of
    // that speed is allowed as slip.
    for (const TrailerWheelCollider* w : t.wheels)
        EXPECT_NEAR(w->currentAngularVelocity * Radius, v.z, 0.1f * v.z) << "rolling with the trailer";
}

TEST_F(TrailerWheelColliderTest, SpinIsKeptInTheAirAndBottomingOutAddsNoLoad)
{
    floor();
    GameObject* high = GameObject::create("High");
    high->transform()->setPosition({0.0f, 10.0f, 0.0f});
    auto* airborne = high->addComponent<TrailerWheelCollider>();
    GameObject* low = GameObject::create("Low");
    // The mount is 0.1 m lower than a wheel at full compression allows. Neither object is given a
    // RigidBody, so both stay at the height set here.
    low->transform()->setPosition({3.0f, Radius - 0.1f, 0.0f});
    auto* bottomed = low->addComponent<TrailerWheelCollider>();
    for (TrailerWheelCollider* w : {airborne, bottomed}) {
        w->wheelRadius = Radius;
        w->suspensionLength = Travel;
        w->suspensionSpring = 20000.0f;
    }
    steps(1);
    airborne->currentAngularVelocity = 12.0f;
    steps(20);
    EXPECT_FALSE(airborne->grounded);
    // Exact equality is meant: with no ground contact and no brake set, 20 steps must leave the
    // spin untouched.
    EXPECT_EQ(airborne->currentAngularVelocity, 12.0f);

    ASSERT_TRUE(bottomed->grounded);
    EXPECT_NEAR(bottomed->correctedSuspensionCompression, Travel + 0.1f, 1e-3f);
    // The compression reads Travel + 0.1, but the spring counts no more than its full travel, so
    // the extra 0.1 m adds no force.
    EXPECT_NEAR(bottomed->localForce.y, 20000.0f * Travel, 1.0f) << "spring x travel x 1, no bump-stop load";
    // Travel minus the compression is -0.1, so the wheel is drawn 0.1 m above its mount, at a
    // height of Radius, where it just rests on the floor.
    EXPECT_NEAR(bottomed->GetVisualWheelPosition().y,
                Radius - 0.1f - (Travel - bottomed->correctedSuspensionCompression), 1e-5f);
}
