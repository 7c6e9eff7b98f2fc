/*
 * Exercises the small helpers that turn, place and measure suspension bones, one group at a time.
 * Each test builds a few bare transforms, makes the call and compares axes or positions with
 * values worked out by hand, mostly within one shared tolerance. The ray test also adds box
 * colliders, since it needs ground to hit. No test runs a frame, so results are read straight
 * after the call.
 */
#include "vehicle/suspension/RigKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float Tol = 1e-4f;

void expectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, Tol) << what;
    EXPECT_NEAR(actual.y, expected.y, Tol) << what;
    EXPECT_NEAR(actual.z, expected.z, Tol) << what;
}

class RigKitTest : public ::testing::Test
{
protected:
    Runtime runtime;
    HeadlessRunner runner{0.02f};

    static Transform* bone(const char* name, Transform* parent = nullptr, const Vector3& at = {})
    {
        Transform* t = GameObject::create(name, parent)->transform();
        t->setLocalPosition(at);
        return t;
    }
};

TEST_F(RigKitTest, AimPointsForwardAtTheTargetWithUpNearTheHint)
{
    Transform* a = bone("A", nullptr, {1.0f, 1.0f, 1.0f});
    // From (1, 1, 1) to (3, 1, 1) is +x. With up kept at +y, right comes out as -z, because the
    // axes are left-handed.
    RigKit::aim(*a, Vector3(3.0f, 1.0f, 1.0f), Vector3::up());
    expectNear(a->forward(), {1.0f, 0.0f, 0.0f}, "forward");
    expectNear(a->up(), {0.0f, 1.0f, 0.0f}, "up");
    expectNear(a->right(), {0.0f, 0.0f, -1.0f}, "right");

    // A bone standing on its target keeps its rotation.
    const Quaternion before = a->rotation();
    // The hint differs from the first call's, so a rotation rebuilt from it would show.
    RigKit::aim(*a, a->position(), Vector3::forward());
    EXPECT_EQ(a->rotation(), before);
}

TEST_F(RigKitTest, LinkPairAimsBothEndsAtEachOther)
{
    Transform* start = bone("Start");
    Transform* end = bone("End", nullptr, {0.0f, 2.0f, 0.0f});
    RigKit::linkPair(*start, *end, Vector3::forward());
    expectNear(start->forward(), {0.0f, 1.0f, 0.0f}, "start forward");
    expectNear(start->up(), {0.0f, 0.0f, 1.0f}, "start up");
    expectNear(end->forward(), {0.0f, -1.0f, 0.0f}, "end forward");
    expectNear(end->up(), {0.0f, 0.0f, 1.0f}, "end up");
}

TEST_F(RigKitTest, AimingAndSpinningInTheParentsSpaceMatchTheWorldForms)
{
    Transform* parent = bone("Parent", nullptr, {2.0f, 1.0f, -1.0f});
    // Turned about all three axes, so that a mix-up of local and world space cannot match by
    // chance.
    parent->setRotation(Quaternion::euler(10.0f, 70.0f, -20.0f));
    Transform* world = bone("World", parent, {0.3f, -0.2f, 0.5f});
    Transform* local = bone("Local", parent, {0.3f, -0.2f, 0.5f});
    const Vector3 target(4.0f, 0.0f, 2.0f);
    const Vector3 up(0.0f, 0.0f, 1.0f);
    RigKit::aim(*world, target, up);
    RigKit::aimLocal(*local, parent->inverseTransformPoint(target), parent->inverseTransformDirection(up));
    expectNear(local->forward(), world->forward(), "forward");
    expectNear(local->up(), world->up(), "up");
    RigKit::spin(*world, parent->right(), 33.0f);
    // The parent's right in world space is (1, 0, 0) in its own space, so both spins use the same
    // axis.
    RigKit::spinLocal(*local, Vector3::right(), 33.0f);
    expectNear(local->forward(), world->forward(), "forward after the spin");
    expectNear(local->up(), world->up(), "up after the spin");
}

TEST_F(RigKitTest, SpinTurnsAboutAWorldAxisWhateverTheParent)
{
    Transform* parent = bone("Parent");
    parent->setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
    Transform* disk = bone("Disk", parent);
    // The disk's own right axis is world -z here; a quarter turn about it tips its forward (world +x) up.
    RigKit::spin(*disk, disk->right(), 90.0f);
    expectNear(disk->forward(), {0.0f, -1.0f, 0.0f}, "forward after the turn");
    // A turn about the disk's right leaves that axis where it was, so reading it again gives the
    // same axis and the opposite angle undoes the first turn.
    RigKit::spin(*disk, disk->right(), -90.0f);
    expectNear(disk->forward(), {1.0f, 0.0f, 0.0f}, "turned back");
}

TEST_F(RigKitTest, LocalAndWorldPointsGoThroughTheParent)
{
    Transform* parent = bone("Parent", nullptr, {1.0f, 2.0f, 3.0f});
    parent->setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
    parent->setLocalScale({2.0f, 2.0f, 2.0f});
    Transform* d = bone("Dummy", parent);
    // Less the parent's position the point is (2, 0, 0), without the yaw (0, 0, 2), and without
    // the scale of 2 (0, 0, 1).
    const Vector3 local = RigKit::localOf({3.0f, 2.0f, 3.0f}, *d);
    expectNear(local, {0.0f, 0.0f, 1.0f}, "local");
    expectNear(RigKit::worldOf(local, *d), {3.0f, 2.0f, 3.0f}, "back to world");
    Transform* root = bone("Root");
    expectNear(RigKit::localOf({4.0f, 5.0f, 6.0f}, *root), {4.0f, 5.0f, 6.0f}, "no parent");
}

TEST_F(RigKitTest, HubModesTakeAllOrPartOfTheWheelCentre)
{
    Transform* parent = bone("Axle", nullptr, {0.0f, 1.0f, 0.0f});
    struct Case
    {
        RigKit::HubMode mode;
        Vector3 local;
    };
    // Under an axle at height 1 the centre (1, 5, 2) becomes (1, 4, 2). World takes all of it,
    // Plane takes x and z and keeps the hub's own y of 0.2, and Height takes z alone.
    const Case cases[] = {{RigKit::HubMode::World, {1.0f, 4.0f, 2.0f}},
                          {RigKit::HubMode::Plane, {1.0f, 0.2f, 2.0f}},
                          {RigKit::HubMode::Height, {0.5f, 0.2f, 2.0f}}};
    for (const Case& c : cases) {
        // A fresh hub for each case, so the coordinates a mode keeps are the starting ones and not
        // the previous case's result.
        Transform* hub = bone("Hub", parent, {0.5f, 0.2f, 0.3f});
        RigKit::placeHub(*hub, {1.0f, 5.0f, 2.0f}, c.mode);
        expectNear(hub->localPosition(), c.local, "hub");
    }
}

TEST_F(RigKitTest, EulerAnglesReadBackInTheEnginesRanges)
{
    struct Case
    {
        Vector3 set;
        Vector3 read;
    };
    // Pitch reads back within 90 degrees of level, so 100 comes back as 80 with yaw and roll at
    // 180, which is the same rotation. Negative angles come back with 360 added.
    const Case cases[] = {{{30.0f, 45.0f, 60.0f}, {30.0f, 45.0f, 60.0f}},
                          {{-10.0f, 0.0f, 0.0f}, {350.0f, 0.0f, 0.0f}},
                          {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
                          {{100.0f, 0.0f, 0.0f}, {80.0f, 180.0f, 180.0f}},
                          {{180.0f, 0.0f, 0.0f}, {0.0f, 180.0f, 180.0f}}};
    for (const Case& c : cases) {
        Transform* t = bone("Bone");
        RigKit::setLocalEuler(*t, c.set);
        const Vector3 read = RigKit::localEuler(*t);
        EXPECT_NEAR(read.x, c.read.x, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
        EXPECT_NEAR(read.y, c.read.y, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
        EXPECT_NEAR(read.z, c.read.z, 1e-3f) << c.set.x << " " << c.set.y << " " << c.set.z;
    }
    // Applied about z, then x, then y.
    Transform* t = bone("Order");
    // The pitch takes forward to -y, which the yaw then leaves alone. Yaw first would send forward
    // to +x, where a pitch about x could not move it.
    RigKit::setLocalEuler(*t, {90.0f, 90.0f, 0.0f});
    expectNear(t->forward(), {0.0f, -1.0f, 0.0f}, "pitched down, the yaw turns it about its own line");
    expectNear(t->up(), {1.0f, 0.0f, 0.0f}, "up after pitch then yaw");
}

TEST_F(RigKitTest, BlendIsNormalisedAndClamped)
{
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::euler(0.0f, 90.0f, 0.0f);
    // The plain mean of these two quaternions is only about 0.92 long, so a result of unit length
    // shows the normalising.
    expectNear(RigKit::blend(a, b, 0.5f) * Vector3::forward(), {0.70710677f, 0.0f, 0.70710677f}, "half way");
    expectNear(RigKit::blend(a, b, 2.0f) * Vector3::forward(), {1.0f, 0.0f, 0.0f}, "clamped at the end");
    expectNear(RigKit::blend(a, b, -1.0f) * Vector3::forward(), {0.0f, 0.0f, 1.0f}, "clamped at the start");
}

TEST_F(RigKitTest, LookRotationAndItsDegenerateCases)
{
    expectNear(RigKit::lookRotation({0.0f, 0.0f, -2.0f}, Vector3::up()) * Vector3::right(), {-1.0f, 0.0f, 0.0f},
               "facing back");
    EXPECT_EQ(RigKit::lookRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
    // An up hint along the forward still faces forward.
    expectNear(RigKit::lookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(), {0.0f, 1.0f, 0.0f},
               "up along forward");
}

TEST_F(RigKitTest, ShowOnlyPicksOneModelOrNone)
{
    Transform* rig = bone("Rig");
    std::vector<Ref<GameObject>> models;
    for (int i = 0; i < 3; ++i)
        models.emplace_back(bone("Shock", rig)->gameObject());
    // showOnly has to pass over an empty entry; the loop below stops at three because this one
    // cannot be read.
    models.emplace_back(nullptr);
    RigKit::showOnly(models, 1);
    EXPECT_FALSE(models[0]->activeSelf());
    EXPECT_TRUE(models[1]->activeSelf());
    EXPECT_FALSE(models[2]->activeSelf());
    // An index of -1 matches no entry, so every model is hidden.
    RigKit::showOnly(models, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(models[static_cast<size_t>(i)]->activeSelf());
    Transform* shock = bone("Body");
    // The scale goes to x and y alone, so the shock gets thicker but keeps its length along z.
    RigKit::scaleAcross(*shock, 1.5f);
    expectNear(shock->localScale(), {1.5f, 1.5f, 1.0f}, "shock scale");
}

TEST_F(RigKitTest, RayCentreStandsOnTheGroundButNeverOnTheVehiclesOwnLayer)
{
    GameObject* ground = GameObject::create("Ground");
    // A box 10 high centred at -5 puts the ground's top at 0.
    ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
    ground->addComponent<BoxCollider>()->setSize({100.0f, 10.0f, 100.0f});
    // The copy's own body just below the ray origin, on the vehicles' layer.
    GameObject* body = GameObject::create("Body");
    // The body's top is at 0.75. If the ray counted it, an origin at 0.8 would give 0.75 + 0.4 =
    // 1.15 instead of 0.4.
    body->setLayer(26);
    body->transform()->setPosition({0.0f, 0.7f, 0.0f});
    body->addComponent<BoxCollider>()->setSize({1.0f, 0.1f, 1.0f});

    struct Case
    {
        float originHeight;
        float centreHeight;
    };
    // Travel 0.3 + 0.2 reach and a 0.4 m wheel: ground nearer than 0.9 m holds the wheel up.
    const Case cases[] = {{0.8f, 0.4f}, {0.85f, 0.4f}, {1.5f, 1.0f}, {3.0f, 2.5f}};
    for (const Case& c : cases) {
        Transform* origin = bone("Raycaster", nullptr, {0.0f, c.originHeight, 0.0f});
        EXPECT_NEAR(RigKit::rayWheelCentre(*origin, 0.5f, 0.4f).y, c.centreHeight, Tol) << c.originHeight;
    }
    // No ground at all: the wheel hangs its reach below a tilted origin, along the origin's own up.
    Transform* tilted = bone("Tilted", nullptr, {500.0f, 1.0f, 0.0f});
    // A roll of 90 turns the origin's up to -x, so hanging 0.5 below it means 0.5 towards +x. At x
    // = 500 the origin is far past the ground's edge at 50.
    tilted->setRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
    expectNear(RigKit::rayWheelCentre(*tilted, 0.5f, 0.4f), {500.5f, 1.0f, 0.0f}, "hanging");
}

} // namespace
