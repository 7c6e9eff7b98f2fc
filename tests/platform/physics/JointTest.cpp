#include "PhysicsScene.h"

#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"

#include <cmath>
#include <numbers>

using namespace engine;

namespace {

class JointTest : public PhysicsScene
{
protected:
    GameObject* car = nullptr;
    GameObject* trailer = nullptr;
    RigidBody* trailerBody = nullptr;

    // A fixed tow car and a 100 kg trailer behind it, hitched at the trailer's front.
    ConfigurableJoint* hitch()
    {
        car = box("Car", {0.0f, 2.0f, 0.0f}, {2.0f, 1.0f, 4.0f});
        body(car, 1000.0f)->setKinematic(true);
        trailer = box("Trailer", {0.0f, 2.0f, -5.0f}, {2.0f, 1.0f, 4.0f});
        trailerBody = body(trailer, 100.0f);
        auto* joint = trailer->addComponent<ConfigurableJoint>();
        joint->setConnectedBody(car->getComponent<RigidBody>());
        joint->setAnchor({0.0f, 0.0f, 3.0f});
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
        joint->angularXMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
        joint->angularYMotion = ConfigurableJointMotion::Limited;
        joint->angularYLimit.limit = 30.0f;
        return joint;
    }

    float trailerYawDegrees() const
    {
        const Vector3 f = trailer->transform()->forward();
        return std::atan2(f.x, f.z) * 180.0f / std::numbers::pi_v<float>;
    }
};

} // namespace

TEST_F(JointTest, AHitchedTrailerSwingsToItsLimitAndStaysOnTheHitch)
{
    hitch();
    // Swing the trailer hard to one side: it turns about the hitch until the 30 degree limit holds it.
    trailerBody->setAngularVelocity({0.0f, 3.0f, 0.0f});
    steps(100);
    EXPECT_NEAR(std::abs(trailerYawDegrees()), 30.0f, 2.0f);
    const Vector3 hitchPoint = trailer->transform()->transformPoint({0.0f, 0.0f, 3.0f});
    EXPECT_LT(Vector3::distance(hitchPoint, {0.0f, 2.0f, -2.0f}), 0.02f) << "the anchor stays where it was hitched";
    EXPECT_NEAR(trailer->transform()->position().y, 2.0f, 0.05f) << "the locked axes hold it up against gravity";
}

TEST_F(JointTest, AConnectedAnchorSetByHandPullsTheBodiesTogether)
{
    ConfigurableJoint* joint = hitch();
    joint->setAutoConfigureConnectedAnchor(false);
    // The car's tow ball, half a metre further back than where the trailer stands.
    joint->setConnectedAnchor({0.0f, 0.0f, -2.5f});
    steps(50);
    EXPECT_NEAR(trailer->transform()->position().z, -5.5f, 0.05f);
}

TEST_F(JointTest, AJointBreaksAboveItsBreakForceAndGoesAway)
{
    struct Case
    {
        float breakForce;
        bool breaks;
    };
    // The trailer's 981 N of weight hangs on the hitch.
    for (const Case c : {Case{500.0f, true}, Case{5000.0f, false}}) {
        ConfigurableJoint* joint = hitch();
        joint->setBreakForce(c.breakForce);
        float reported = 0.0f;
        joint->onBreak = [&](float force) { reported = force; };
        Ref<ConfigurableJoint> ref(joint);
        steps(20);
        EXPECT_EQ(!ref, c.breaks) << c.breakForce;
        if (c.breaks) {
            EXPECT_GT(reported, 500.0f);
            EXPECT_LT(trailer->transform()->position().y, 1.5f) << "it falls once unhitched";
        } else
            EXPECT_NEAR(trailer->transform()->position().y, 2.0f, 0.05f);
        GameObject::destroyImmediate(car);
        GameObject::destroyImmediate(trailer);
    }
}

TEST_F(JointTest, DestroyingAJointUnhitchesAndAFixedJointHoldsAPose)
{
    ConfigurableJoint* joint = hitch();
    steps(5);
    GameObject::destroyImmediate(joint);
    steps(20);
    EXPECT_LT(trailer->transform()->position().y, 1.5f);

    GameObject* beam = box("Beam", {10.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    body(beam, 5.0f);
    beam->addComponent<FixedJoint>();
    steps(20);
    EXPECT_NEAR(beam->transform()->position().y, 3.0f, 0.01f) << "fixed to the world";
}

TEST_F(JointTest, RebuildingAJointKeepsItsRest)
{
    hitch();
    trailerBody->setAngularVelocity({0.0f, 3.0f, 0.0f});
    steps(100);
    const float swung = trailerYawDegrees();
    ASSERT_GT(std::abs(swung), 25.0f);
    // A new collider on the trailer builds its body, and so its joint, again; the limit still counts from straight.
    GameObject* mudguard = box("Mudguard", trailer->transform()->position(), {2.2f, 0.2f, 1.0f});
    mudguard->transform()->setParent(trailer->transform());
    trailerBody->setAngularVelocity({0.0f, swung > 0.0f ? 3.0f : -3.0f, 0.0f});
    steps(100);
    EXPECT_NEAR(std::abs(trailerYawDegrees()), 30.0f, 2.0f);
}

// A body put somewhere and joined there in the same frame stays where it was put, even when something asks the
// physics about it before the next step (as a vehicle set on a trailer's deck, whose controller reads its centre of
// mass every frame).
TEST_F(JointTest, ABodyJoinedWhereItWasJustPutStaysThere)
{
    GameObject* deck = box("Deck", {0.0f, 1.0f, 0.0f}, {2.0f, 0.2f, 6.0f});
    body(deck, 100.0f)->setKinematic(true);
    GameObject* load = box("Load", {0.0f, 2.0f, -8.0f}, {1.0f, 1.0f, 2.0f});
    RigidBody* loadBody = body(load, 500.0f);
    steps(5);
    load->transform()->setPosition({0.0f, 2.0f, 0.0f});
    auto* hold = load->addComponent<ConfigurableJoint>();
    hold->setConnectedBody(deck->getComponent<RigidBody>());
    hold->xMotion = hold->yMotion = hold->zMotion = ConfigurableJointMotion::Locked;
    hold->angularXMotion = hold->angularYMotion = hold->angularZMotion = ConfigurableJointMotion::Locked;
    (void)loadBody->centerOfMass();
    steps(60);
    EXPECT_LT(Vector3::distance(load->transform()->position(), {0.0f, 2.0f, 0.0f}), 0.05f)
        << "the joint pulled the body back to where it stood before";
}
