/*
 * Drives a wheel component through whole frames on the shared four-wheel scene and checks what
 * passes between it and the wheel model it creates. Settings, steering and torques go from the
 * component to the model; spin, slips, compression and sink depth come back and are published or
 * used to place other objects. The model exists only after one frame, so each test steps the scene
 * before reading it. Within a frame the component runs ahead of its model, so a value computed by
 * the model can reach the component one frame later.
 */
#include "WheelScene.h"

#include "platform/core/Time.h"
#include "platform/physics/SphereCollider.h"
#include "vehicle/physics/WheelSpheres.h"

#include <cmath>

using namespace engine;
using namespace CustomVP;

class WheelComponentTest : public WheelScene
{
};

TEST_F(WheelComponentTest, FirstFrameCreatesTheModelAndProtectorAndAppliesSettings)
{
    const Vehicle v = vehicleOnFloor(WheelSweepType::SPHERE);
    WheelComponent& w = *v.wheels[0];
    EXPECT_EQ(w.GetVisualWheelPosition(), Vector3::zero()) << "no wheel model before the first frame";
    // Applying settings this early must be harmless: there is no model to write to, and the call
    // must not create one.
    w.ApplySettings();
    EXPECT_FALSE(w.wheelCollider);
    steps(1);

    ASSERT_TRUE(w.wheelCollider);
    const WheelCollider& wc = *w.wheelCollider;
    EXPECT_EQ(wc.gameObject(), w.gameObject());
    EXPECT_EQ(w.rigidBody.get(), v.body);
    EXPECT_EQ(wc.rigidBody.get(), v.body);
    EXPECT_EQ(wc.wheelRadius, Radius);
    EXPECT_FLOAT_EQ(wc.radiusInverse, 1.0f / Radius);
    // Inertia of a solid disc, half of mass times radius squared, with the rig's 20 kg wheel.
    EXPECT_FLOAT_EQ(wc.currentMomentOfInertia, 0.5f * 20.0f * Radius * Radius);
    EXPECT_FLOAT_EQ(wc.inertiaInverse, 1.0f / wc.currentMomentOfInertia);
    EXPECT_EQ(wc.suspensionLength, Travel);
    EXPECT_EQ(wc.suspensionSpring, Spring);
    EXPECT_EQ(wc.suspensionDamper, Damper);
    EXPECT_EQ(wc.currentSweepType, WheelSweepType::SPHERE);
    EXPECT_EQ(wc.springcurve, w.SpringCurve) << "the same curve object";
    EXPECT_NEAR(wc.fwdFrictionCurve.evaluate(0.065f), 1.25f, 1e-6f);
    EXPECT_NEAR(wc.sideFrictionCurve.evaluate(0.03f), 1.0f, 1e-6f);

    // The protector sits on the vehicle (the wheel's grandparent), on the layer the sweeps ignore, without friction.
    ASSERT_TRUE(w.SpherecastProtector);
    GameObject* protector = w.SpherecastProtector->gameObject();
    EXPECT_EQ(protector->name(), "SpherecastProtector");
    EXPECT_EQ(protector->transform()->parent(), v.object->transform());
    EXPECT_EQ(protector->layer(), VehicleLayer);
    EXPECT_EQ((WheelCollider::defaultRaycastMask >> VehicleLayer) & 1u, 0u) << "the sweeps look past it";
    EXPECT_FLOAT_EQ(w.SpherecastProtector->radius(), 0.9f * Radius);
    const PhysicsMaterial& material = *w.SpherecastProtector->sharedMaterial();
    EXPECT_EQ(material.name, "ZeroFriction");
    EXPECT_EQ(material.dynamicFriction, 0.0f);
    EXPECT_EQ(material.staticFriction, 0.0f);
    EXPECT_EQ(material.bounciness, 0.0f);

    // Grip changes reach the model only through UpdateFriction or ApplySettings.
    w.surfaceFrictionCoefficient = 0.3f;
    w.f_tailVal = 0.2f;
    EXPECT_EQ(wc.currentSurfaceFrictionCoef, 1.0f);
    w.UpdateFriction();
    EXPECT_EQ(wc.currentSurfaceFrictionCoef, 0.3f);
    // Slip 1 lies on the tail of the forward curve, so it reads the new tail value once the curve
    // is rebuilt.
    EXPECT_NEAR(wc.fwdFrictionCurve.evaluate(1.0f), 0.2f, 1e-6f);

    // A rig writing its travel T gives the model T + 0.2.
    w.setSuspensionLength(0.5f);
    EXPECT_FLOAT_EQ(w.suspensionLength(), 0.7f);
    // The setter changes the component alone; the model takes the new length when the settings are
    // applied.
    w.ApplySettings();
    EXPECT_FLOAT_EQ(wc.suspensionLength, 0.7f);
}

TEST_F(WheelComponentTest, PerFrameHandOverAndPublishedValues)
{
    const Vehicle v = vehicleOnFloor();
    // Two seconds of frames let the body settle, so the wheel is grounded when the hand-over is
    // checked.
    steps(100);
    WheelComponent& w = *v.wheels[0];
    WheelCollider& wc = *w.wheelCollider;
    w.Steer = 12.0f;
    w.MotorTorque = 150.0f;
    // The sign of the brake input is dropped on the way to the model, which receives 300.
    w.BrakeTorque = -300.0f;
    steps(1);
    EXPECT_EQ(wc.currentSteeringAngle, 12.0f);
    EXPECT_EQ(wc.currentMotorTorque, 150.0f);
    EXPECT_EQ(wc.currentBrakeTorque, 300.0f);
    EXPECT_TRUE(w.IsGrounded);

    // Without physics steps (time scale 0) the published values follow only what is set here.
    Time::setTimeScale(0.0f);
    // One rpm in radians per second, 2 pi / 60, so 6 rpm is written to the model as about 0.628
    // rad/s.
    const float rpmToRad = 0.10471976f;
    const struct
    {
        float speed, rpm;
        bool published;
    } cases[] = {{0.8f, 3.0f, false}, {0.8f, 6.0f, true}, {1.2f, 3.0f, true}, {0.0f, -6.0f, true}};
    for (const auto& c : cases) {
        v.body->setVelocity({0.0f, 0.0f, c.speed});
        wc.currentAngularVelocity = c.rpm * rpmToRad;
        wc.sLong = 0.4f;
        wc.sLat = 0.3f;
        steps(1);
        EXPECT_NEAR(w.m_speed, c.speed, 1e-5f);
        EXPECT_NEAR(w.rpm, c.rpm, 1e-4f);
        EXPECT_EQ(w.sLong, c.published ? 0.4f : 0.0f) << c.speed << " " << c.rpm;
        EXPECT_EQ(w.sLat, c.published ? 0.3f : 0.0f) << c.speed << " " << c.rpm;
        EXPECT_FLOAT_EQ(w.CommonSlip, w.sLong + w.sLat);
    }

    // The component's own FakeRPM is what it publishes; the model's is what the visible wheel turns by.
    GameObject* visual = GameObject::create("Tyre");
    w.VisualWheel = visual->transform();
    // With the real spin at zero, the published 100 can come only from the override.
    wc.currentAngularVelocity = 0.0f;
    w.FakeRPM = 100.0f;
    wc.FakeRPM = 12.0f;
    steps(1);
    EXPECT_EQ(w.rpm, 100.0f);
    EXPECT_NEAR(Quaternion::angle(visual->transform()->rotation(), Quaternion::identity()), 12.0f, 1e-3f);
    EXPECT_TRUE(visual->transform()->position() == w.GetVisualWheelPosition());
    // The hub hangs below the mount by the unused travel: the full travel when uncompressed,
    // nothing when fully compressed.
    EXPECT_TRUE(w.GetVisualWheelPosition() ==
                w.transform()->position() - w.transform()->up() * (Travel - wc.correctedSuspensionCompression));
}

TEST_F(WheelComponentTest, ProtectorFollowsTheSinkDepthOncePerChange)
{
    const Vehicle v = vehicleOnFloor();
    steps(1);
    WheelComponent& w = *v.wheels[0];
    WheelCollider& wc = *w.wheelCollider;
    Transform* protector = w.SpherecastProtector->transform();
    wc.hitOffset = 0.1f;
    // The sink grows by 0.02 m per frame. The first frame still shows the component 0; the second
    // shows it 0.02 while the model moves on to 0.04, so two frames are needed for a non-zero
    // value.
    steps(2);
    // The component runs before its model in each frame, so it places the protector for the sink of the last frame.
    EXPECT_NEAR(protector->localPosition().y, w.lastHitOffset, 1e-6f);
    EXPECT_GT(w.lastHitOffset, 0.0f);
    steps(10);
    EXPECT_EQ(protector->localPosition().y, 0.1f);
    EXPECT_EQ(w.lastHitOffset, 0.1f);
    // An unchanged sink leaves the protector alone.
    protector->setLocalPosition({0.0f, 5.0f, 0.0f});
    steps(3);
    EXPECT_EQ(protector->localPosition().y, 5.0f);
}

TEST_F(WheelComponentTest, CompressionChangeIsPublishedPerFrame)
{
    // Starts 0.5 m plus the mount height above the point where the wheels touch, so the loop
    // covers free fall as well as the landing.
    const Vehicle v = vehicle({0.0f, Travel + Radius + 0.5f, 0.0f});
    floor();
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // Read before the step, because the frame replaces it with the new compression.
        const float before = v.wheels[2]->lastCompression;
        steps(1);
        const WheelComponent& w = *v.wheels[2];
        // The change is published as a magnitude, so rebound gives a positive value just as
        // compression does.
        EXPECT_NEAR(w.deltaCompression, std::fabs(w.Compression - before), 1e-6f);
        EXPECT_EQ(w.lastCompression, w.Compression);
        largest = std::max(largest, w.deltaCompression);
    }
    EXPECT_GT(largest, 0.01f) << "the drop onto the floor compresses the spring";
}
