/*
 * Checks the poses of a transform hierarchy: conversion between local and world space,
 * reparenting, sibling order and the turning and moving helpers. The shared parent is moved,
 * turned and scaled at once, so leaving out a step or taking the steps in the wrong order changes
 * the expected numbers. The last tests guard the world values a transform keeps between reads.
 * They work the pose out again from local values up the parent chain and compare, after each of a
 * series of edits and after copying objects.
 */
#include "MathExpect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <functional>

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TransformTest : public ::testing::Test
{
protected:
    TransformTest()
    {
        // The runtime member is already built when this body runs, which creating an object relies
        // on.
        parent = GameObject::create("Parent")->transform();
        parent->setPosition({1.0f, 2.0f, 3.0f});
        parent->setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
        parent->setLocalScale({2.0f, 2.0f, 2.0f});
    }

    Runtime runtime;
    Transform* parent;
};

} // namespace

TEST_F(TransformTest, PointsVectorsAndDirectionsBothWaysWithScale)
{
    // One local value and what the three conversions make of it. For local (1,0,0) the point is
    // scaled to (2,0,0), turned to (0,0,-2) and moved by (1,2,3) to (1,2,1); the vector skips the
    // move, and the direction skips the scale as well.
    struct Case
    {
        Vector3 local;
        Vector3 point;
        Vector3 vector;
        Vector3 direction;
    };
    // A turn of 90 degrees about y takes +x to -z and +z to +x; the scale of 2 applies to points and vectors only.
    const Case cases[] = {
        {{1, 0, 0}, {1, 2, 1}, {0, 0, -2}, {0, 0, -1}},
        {{0, 0, 1}, {3, 2, 3}, {2, 0, 0}, {1, 0, 0}},
        {{0, 1.5f, 0}, {1, 5, 3}, {0, 3, 0}, {0, 1.5f, 0}},
        {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(near3(parent->transformPoint(c.local), c.point));
        EXPECT_TRUE(near3(parent->transformVector(c.local), c.vector));
        EXPECT_TRUE(near3(parent->transformDirection(c.local), c.direction));
        EXPECT_TRUE(near3(parent->inverseTransformPoint(c.point), c.local));
        EXPECT_TRUE(near3(parent->inverseTransformVector(c.vector), c.local));
        EXPECT_TRUE(near3(parent->inverseTransformDirection(c.direction), c.local));
        // The matrices must agree with the methods, so either can be used for points.
        EXPECT_TRUE(near3(parent->localToWorldMatrix().multiplyPoint3x4(c.local), c.point));
        EXPECT_TRUE(near3(parent->worldToLocalMatrix().multiplyPoint3x4(c.point), c.local));
    }
    EXPECT_TRUE(near3(parent->forward(), {1, 0, 0}));
    EXPECT_TRUE(near3(parent->right(), {0, 0, -1}));
    EXPECT_TRUE(near3(parent->up(), {0, 1, 0}));
}

TEST_F(TransformTest, ChildWorldPoseFollowsParentAndScaleChain)
{
    Transform* child = GameObject::create("Child", parent)->transform();
    child->setLocalPosition({0, 0, 1});
    child->setLocalScale({0.5f, 3.0f, 1.0f});
    // Local z of 1 is doubled by the parent's scale and turned to +x, which puts the child 2 away
    // from (1,2,3).
    EXPECT_TRUE(near3(child->position(), {3, 2, 3}));
    // Scales multiply per axis: 0.5, 3 and 1 times 2.
    EXPECT_TRUE(near3(child->lossyScale(), {1, 6, 2}));
    EXPECT_TRUE(near3(child->forward(), {1, 0, 0}));

    child->setPosition({1, 2, 1});
    // The world offset from the parent is (0,0,-2). Undoing the turn gives (2,0,0), and dividing
    // by the scale gives (1,0,0).
    EXPECT_TRUE(near3(child->localPosition(), {1, 0, 0}));
    child->setRotation(Quaternion::identity());
    EXPECT_TRUE(near3(child->forward(), {0, 0, 1}));
    // With no turn in the world, the local rotation has to cancel the parent's 90 degrees, which
    // takes +z to -x.
    EXPECT_TRUE(near3(child->localRotation() * Vector3::forward(), {-1, 0, 0}));
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues)
{
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keep world pose" : "keep local values");
        Transform* t = GameObject::create("Crate")->transform();
        t->setPosition({5, 0, 0});
        t->setRotation(Quaternion::euler(0, 45, 0));
        const Vector3 forward = t->forward();
        t->setParent(parent, keep);
        EXPECT_EQ(t->parent(), parent);
        if (keep) {
            EXPECT_TRUE(near3(t->position(), {5, 0, 0}));
            EXPECT_TRUE(near3(t->forward(), forward));
            EXPECT_TRUE(near3(t->lossyScale(), {1, 1, 1}));
            // The parent doubles everything, so a world scale of 1 needs a local scale of one
            // half.
            EXPECT_TRUE(near3(t->localScale(), {0.5f, 0.5f, 0.5f}));
        } else {
            EXPECT_TRUE(near3(t->localPosition(), {5, 0, 0}));
            // The local (5,0,0) is doubled to 10, turned to -z and added to (1,2,3).
            EXPECT_TRUE(near3(t->position(), {1, 2, -7}));
        }
        t->setParent(nullptr, true);
        EXPECT_EQ(t->parent(), nullptr);
        EXPECT_EQ(t->root(), t);
    }
}

TEST_F(TransformTest, HierarchyFindSiblingsAndCycles)
{
    Transform* body = GameObject::create("Body", parent)->transform();
    Transform* cabin = GameObject::create("Cabin", body)->transform();
    Transform* seat = GameObject::create("Seat", cabin)->transform();
    Transform* bed = GameObject::create("Bed", parent)->transform();
    // Made inactive before the searches, to show that find reaches inactive objects too.
    seat->gameObject()->setActive(false);

    EXPECT_EQ(parent->find("Body/Cabin/Seat"), seat);
    EXPECT_EQ(parent->find("Bed"), bed);
    // A bare name matches direct children only; deeper ones need the path.
    EXPECT_EQ(parent->find("Cabin"), nullptr);
    EXPECT_EQ(parent->find("Body/Nope/Seat"), nullptr);
    EXPECT_EQ(seat->root(), parent);
    EXPECT_TRUE(seat->isChildOf(body));

    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_EQ(bed->siblingIndex(), 1);
    // Moving a child to the front pushes the others back by one and changes no count.
    bed->setSiblingIndex(0);
    EXPECT_EQ(parent->child(0), bed);
    EXPECT_EQ(parent->child(1), body);
    EXPECT_EQ(parent->child(2), nullptr);

    LogCapture log;
    // The seat is below the body, so this would close a loop. It is refused with one error, and
    // the old parent stays.
    body->setParent(seat);
    EXPECT_EQ(body->parent(), parent);
    EXPECT_EQ(log.count(LogLevel::Error), 1);

    // Moving under an inactive object deactivates in the hierarchy.
    bed->setParent(seat);
    EXPECT_FALSE(bed->gameObject()->activeInHierarchy());
}

TEST_F(TransformTest, RotateInSelfOrWorldSpaceLookAtAndRotateAround)
{
    Transform* t = GameObject::create("Arm")->transform();
    t->setRotation(Quaternion::euler(90, 0, 0));
    EXPECT_TRUE(near3(t->forward(), {0, -1, 0}));
    // Turns about the arm's own y axis, which the first turn laid along world z, so forward swings
    // from down to +x.
    t->rotate({0, 90, 0}, Space::Self);
    EXPECT_TRUE(near3(t->forward(), {1, 0, 0}));

    t->setRotation(Quaternion::euler(90, 0, 0));
    // The same turn about the world's y axis leaves a forward that points straight down where it
    // was.
    t->rotate({0, 90, 0}, Space::World);
    EXPECT_TRUE(near3(t->forward(), {0, -1, 0}));
    EXPECT_TRUE(near3(t->eulerAngles(), {90, 90, 0}));

    t->setLocalEulerAngles({0, 30, 0});
    EXPECT_TRUE(near3(t->localEulerAngles(), {0, 30, 0}));

    t->setPosition({0, 0, 0});
    t->lookAt(Vector3{5, 0, 0});
    EXPECT_TRUE(near3(t->forward(), {1, 0, 0}));
    // The target is the arm's own position, which gives no direction, so the rotation is kept.
    t->lookAt(Vector3{0, 0, 0});
    EXPECT_TRUE(near3(t->forward(), {1, 0, 0}));

    t->setPosition({1, 0, 0});
    // Both position and facing turn about the origin: (1,0,0) goes to (0,0,-1), and so does
    // forward.
    t->rotateAround({0, 0, 0}, Vector3::up(), 90);
    EXPECT_TRUE(near3(t->position(), {0, 0, -1}));
    EXPECT_TRUE(near3(t->forward(), {0, 0, -1}));

    // Forward is now -z, so 2 along the arm's own z moves it from -1 to -3. The world move after
    // it goes the other way.
    t->translate({0, 0, 2}, Space::Self);
    EXPECT_TRUE(near3(t->position(), {0, 0, -3}));
    t->translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(near3(t->position(), {0, 0, -1}));
}

namespace {

// The world pose worked out from the local values up the chain, without any kept value.
Vector3 freshPosition(const Transform& t)
{
    Vector3 p = t.localPosition();
    // Each step applies the ancestor's scale, then its turn, then its offset, nearest parent
    // first.
    for (const Transform* a = t.parent(); a; a = a->parent())
        p = a->localPosition() + a->localRotation() * Vector3::scale(a->localScale(), p);
    return p;
}

// Bit for bit: kept values must be the very numbers a fresh walk gives.
testing::AssertionResult same3(const Vector3& a, const Vector3& b)
{
    if (a.x == b.x && a.y == b.y && a.z == b.z)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

Quaternion freshRotation(const Transform& t)
{
    // The parent's rotation stands on the left, so the object's own turn is applied first. The
    // grouping from the root down matters for the exact comparison below, since float products
    // depend on it.
    return t.parent() ? freshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

Vector3 freshScale(const Transform& t)
{
    return t.parent() ? Vector3::scale(freshScale(*t.parent()), t.localScale()) : t.localScale();
}

} // namespace

TEST_F(TransformTest, KeptWorldValuesFollowEveryEditAboveThem)
{
    // Three levels, so an edit at the top has to reach the leaf through a transform that was not
    // edited itself.
    Transform* middle = GameObject::create("Middle", parent)->transform();
    middle->setLocalPosition({0.5f, -1.0f, 2.0f});
    middle->setLocalRotation(Quaternion::euler(10.0f, 20.0f, 30.0f));
    Transform* leaf = GameObject::create("Leaf", middle)->transform();
    leaf->setLocalPosition({1.0f, 0.25f, -0.75f});
    leaf->setLocalScale({1.0f, 2.0f, 0.5f});
    Transform* other = GameObject::create("Other")->transform();
    other->setPosition({-4.0f, 1.0f, 0.0f});

    struct Edit
    {
        const char* what;
        // Captures the test's locals by reference, so it may only run inside this test.
        std::function<void()> apply;
    };
    // The edits run in this order and build on each other: moving back under the root, for
    // example, needs the step before it, which moved the middle under another parent.
    const Edit edits[] = {
        {"root local position",
         [&] {
             parent->setLocalPosition({7.0f, 0.0f, -2.0f});
         }},
        {"root local rotation", [&] { parent->setLocalRotation(Quaternion::euler(0.0f, -35.0f, 5.0f)); }},
        {"root local scale",
         [&] {
             parent->setLocalScale({1.0f, 3.0f, 2.0f});
         }},
        {"middle world position",
         [&] {
             middle->setPosition({2.0f, 2.0f, 2.0f});
         }},
        {"middle world rotation", [&] { middle->setRotation(Quaternion::euler(45.0f, 0.0f, 0.0f)); }},
        {"middle euler angles",
         [&] {
             middle->setLocalEulerAngles({0.0f, 90.0f, 0.0f});
         }},
        {"root rotated in place",
         [&] {
             parent->rotate({0.0f, 15.0f, 0.0f});
         }},
        {"root rotated about a point",
         [&] {
             parent->rotateAround({1, 1, 1}, {0, 1, 0}, 30.0f);
         }},
        {"root translated",
         [&] {
             parent->translate({0.0f, 0.0f, 3.0f});
         }},
        // A bone turned or scaled in place keeps its position and takes its new world rotation and scale.
        {"leaf turned in place", [&] { leaf->setLocalRotation(Quaternion::euler(-20.0f, 5.0f, 60.0f)); }},
        {"leaf scaled in place",
         [&] {
             leaf->setLocalScale({0.5f, 1.5f, 2.0f});
         }},
        {"leaf aimed in the world",
         [&] {
             leaf->lookAt({3.0f, -2.0f, 1.0f});
         }},
        {"middle moved under another parent", [&] { middle->setParent(other, false); }},
        {"middle back under the root, world pose kept", [&] { middle->setParent(parent, true); }},
        {"middle to the scene root", [&] { middle->setParent(nullptr, false); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Read first, so the edit has kept values to make stale.
        (void)leaf->position();
        (void)leaf->localToWorldMatrix();
        edit.apply();
        EXPECT_TRUE(same3(leaf->position(), freshPosition(*leaf)));
        EXPECT_EQ(leaf->rotation(), freshRotation(*leaf));
        EXPECT_TRUE(same3(leaf->lossyScale(), freshScale(*leaf)));
        // The leaf's own origin, sent through its matrix, must land on its world position.
        EXPECT_TRUE(near3(leaf->localToWorldMatrix().multiplyPoint3x4(Vector3::zero()), freshPosition(*leaf)));
        EXPECT_TRUE(near3(leaf->up(), freshRotation(*leaf) * Vector3::up()));
    }
}

TEST_F(TransformTest, CopiesPlacedAtInstantiationReadTheirNewPose)
{
    Transform* original = GameObject::create("Original", parent)->transform();
    Transform* inside = GameObject::create("Inside", original)->transform();
    inside->setLocalPosition({0.0f, 1.0f, 0.0f});
    (void)inside->position();
    // The child's world position was read just before, at (1,4,3). A copy that took this value
    // over would report it instead of the new place.
    GameObject* copy = GameObject::instantiate(*original->gameObject(), {10.0f, 0.0f, 0.0f}, Quaternion::identity());
    const Transform* copied = copy->transform()->child(0);
    EXPECT_TRUE(near3(copy->transform()->position(), {10.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(same3(copied->position(), freshPosition(*copied)));
    // The copy has no scaled parent, so its child stands 1 above it, not 2 as in the original.
    EXPECT_TRUE(near3(copied->position(), {10.0f, 1.0f, 0.0f}));
    // Placed under the same parent with the same local values, the copied child must land exactly
    // where the original child is.
    GameObject* under = GameObject::instantiate(*original->gameObject(), parent);
    EXPECT_TRUE(same3(under->transform()->child(0)->position(), inside->position()));
}
