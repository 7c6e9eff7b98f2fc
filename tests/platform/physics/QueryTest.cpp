/*
 * Checks rays, sphere sweeps, overlap tests and closest-point lookups against small scenes whose
 * answers can be worked out by hand. The tests build objects through the PhysicsScene helpers and
 * then call the static Physics functions, often without stepping the world first, so a new
 * collider has to be visible to queries at once. Later tests change layers, parents and bodies on
 * existing colliders and query again. ASSERT is used where a RaycastHit is read next, so that a
 * miss ends the test instead of comparing stale fields.
 */
#include "PhysicsScene.h"

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr int VehicleLayer = 26;
// Every bit set except bit 26: 1 << 26 is 0x04000000, and its complement is 0xFBFFFFFF. It must
// change together with VehicleLayer.
constexpr std::uint32_t AllButVehicles = 0xFBFFFFFFu;

class QueryTest : public PhysicsScene
{
};

} // namespace

TEST_F(QueryTest, ARayReportsTheNearestHitWithItsColliderBodyAndObject)
{
    // The wall is created before the nearer crate, so the nearest hit can't simply be the first
    // collider made. Its front face is at z = 10 - 1 = 9.
    GameObject* wall = box("Wall", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 2.0f});
    GameObject* crate = box("Crate", {0.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f});
    RigidBody* rb = body(crate);
    rb->setKinematic(true);
    RaycastHit hit;
    // The direction has length 3, yet the distance is expected in world units: the crate's face is
    // at 5 - 0.5 = 4.5, not at 4.5 / 3. The query must therefore normalise the direction.
    ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider.get(), crate->getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_EQ(hit.gameObject(), crate);

    EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit, 4.0f)) << "short of the crate";
    // At y = 1.8 the ray passes over the crate, whose top is at 0.5, but stays below the wall's
    // top at 2.
    ASSERT_TRUE(Physics::raycast({0.0f, 1.8f, 0.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_EQ(hit.gameObject(), wall);
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST_F(QueryTest, RaysFindTheSurfaceOfLargeBoxesExactly)
{
    // Wheels stand on such floors: a few millimetres of error in the hit distance become spring jitter.
    box("Floor", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f});
    // All pairs of these values give 36 rays, from near the middle of the floor to well out on it;
    // its edges are at 200 either way.
    const float xs[] = {-150.0f, -3.3f, 0.0f, 0.9f, 1.5f, 77.0f};
    for (float x : xs)
        for (float z : xs) {
            RaycastHit hit;
            // The floor's top is at -0.5 + 0.5 = 0, so a start at 0.7 leaves 0.3 of the 1.0 range
            // to spare.
            ASSERT_TRUE(Physics::raycast({x, 0.7f, z}, {0.0f, -1.0f, 0.0f}, hit, 1.0f));
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << x << " " << z;
            EXPECT_NEAR(hit.distance, 0.7f, 1e-4f) << x << " " << z;
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f) << x << " " << z;
        }
}

TEST_F(QueryTest, AllHitsAlongARayComeNearestFirstOncePerCollider)
{
    // Created out of order, so that neither creation order nor its reverse gives the expected
    // result and the hits have to be sorted by distance.
    for (float z : {9.0f, 3.0f, 6.0f})
        box("Slab" + std::to_string(static_cast<int>(z)), {0.0f, 0.0f, z}, {2.0f, 2.0f, 1.0f});
    const std::vector<RaycastHit> hits = Physics::raycastAll({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_EQ(hits.size(), 3u);
    const char* order[] = {"Slab3", "Slab6", "Slab9"};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].gameObject()->name(), order[i]);
        // Near faces lie half a unit before the centres: 3, 6 and 9 give 2.5, 5.5 and 8.5.
        EXPECT_NEAR(hits[i].distance, 2.5f + 3.0f * static_cast<float>(i), 1e-3f);
    }
}

TEST_F(QueryTest, ASphereCastReportsHowFarItsCentreTravelled)
{
    box("Wall", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 2.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, hit, 20.0f));
    // The centre stops one radius short of the face at z = 9, so it travels 9 - 0.5 = 8.5, while
    // the contact point lies on the face itself. The wider tolerance of 0.02 leaves room for the
    // sweep's approximation.
    EXPECT_NEAR(hit.distance, 8.5f, 0.02f);
    EXPECT_NEAR(hit.point.z, 9.0f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A range of 8 ends before the 8.5 the centre needs, although the sphere's front reaches 8.5
    // by then.
    EXPECT_FALSE(Physics::sphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f}, hit, 8.0f));
}

TEST_F(QueryTest, QueriesNeverReportAColliderTheyStartInside)
{
    // The box spans y = 0.5 to 1.5, so the ray starting at y = 1 and the sphere centred at 1.2
    // both begin inside it.
    GameObject* body = box("Body", {0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 4.0f});
    floor();
    RaycastHit hit;
    // A wheel's ray from inside the car body finds the ground, not the body.
    ASSERT_TRUE(Physics::raycast({0.0f, 1.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Floor");
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::sphereCast({0.0f, 1.2f, 0.0f}, 0.3f, Vector3::down(), hit, 5.0f));
    EXPECT_EQ(hit.gameObject()->name(), "Floor");
    // The sphere rests on the floor with its centre at y = 0.3, having moved 1.2 - 0.3 = 0.9.
    EXPECT_NEAR(hit.distance, 0.9f, 0.02f);
    const auto all = Physics::raycastAll({0.0f, 1.0f, 0.0f}, Vector3::down());
    // raycastAll has to leave the enclosing box out as well, not merely place it behind the floor.
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](const RaycastHit& h) { return h.gameObject() == body; }));
    // From outside the same body is hit.
    ASSERT_TRUE(Physics::raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), body);
}

TEST_F(QueryTest, LayerMasksAndTheTriggerPolicyChooseWhatIsReported)
{
    // Three boxes in line along +z: the car on the vehicle layer, then a trigger, then a solid
    // box. The name of the first one reported shows which of them the mask and the trigger policy
    // let through.
    box("Car", {0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, VehicleLayer);
    GameObject* zone = box("Zone", {0.0f, 0.0f, 4.0f}, {1.0f, 1.0f, 1.0f});
    zone->getComponent<BoxCollider>()->setTrigger(true);
    box("Rock", {0.0f, 0.0f, 6.0f}, {1.0f, 1.0f, 1.0f});

    struct Case
    {
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        // Read by the query only under UseGlobal; the Ignore and Collide cases set it to the
        // opposite of their own policy to show that they override it.
        bool globalHitsTriggers;
        // Name of the object the ray should report; empty when it should find nothing.
        const char* expected;
    };
    const Case cases[] = {
        {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, "Car"},
        {AllButVehicles, QueryTriggerInteraction::UseGlobal, true, "Zone"},
        {AllButVehicles, QueryTriggerInteraction::UseGlobal, false, "Rock"},
        {AllButVehicles, QueryTriggerInteraction::Ignore, true, "Rock"},
        {AllButVehicles, QueryTriggerInteraction::Collide, false, "Zone"},
        {1u << VehicleLayer, QueryTriggerInteraction::UseGlobal, true, "Car"},
        {0u, QueryTriggerInteraction::Collide, true, ""},
    };
    for (const Case& c : cases) {
        // This is a global setting rather than a query argument, so each case sets it before
        // querying.
        Physics::setQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        const bool found = Physics::raycast({0.0f, 0.0f, 0.0f}, Vector3::forward(), hit, 100.0f, c.mask, c.triggers);
        EXPECT_EQ(found ? hit.gameObject()->name() : std::string(), c.expected) << c.mask;
        // The sphere reaches from z = 1 to 7 and so touches all three boxes; the mask and policy
        // alone decide which are returned.
        const auto overlaps = Physics::overlapSphere({0.0f, 0.0f, 4.0f}, 3.0f, c.mask, c.triggers);
        const bool sawZone =
            std::any_of(overlaps.begin(), overlaps.end(), [&](Collider* o) { return o->gameObject() == zone; });
        // An overlap isn't blocked by nearer objects. In the first case the ray stops at the car,
        // but the zone is still expected among the overlaps, hence the extra condition beside the
        // ray's answer.
        EXPECT_EQ(sawZone, std::string(c.expected) == "Zone" || (c.mask == Physics::AllLayers && c.globalHitsTriggers))
            << c.mask;
    }
}

TEST_F(QueryTest, OverlapsAndClosestPoints)
{
    GameObject* a = box("A", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    GameObject* b = sphere("B", {5.0f, 0.0f, 0.0f}, 1.0f);
    auto* capsule = GameObject::create("C")->addComponent<CapsuleCollider>();
    capsule->transform()->setPosition({0.0f, 0.0f, 5.0f});

    // A's face is at x = 1, which is 0.5 from the centre and inside the radius of 0.6. The next
    // probe is 1.5 from both A and B, far beyond its radius of 0.4.
    EXPECT_TRUE(Physics::checkSphere({1.5f, 0.0f, 0.0f}, 0.6f));
    EXPECT_FALSE(Physics::checkSphere({2.5f, 0.0f, 0.0f}, 0.4f));
    // The second argument holds half extents: the box covers x = 0.5 to 4.5 and so reaches A,
    // ending at 1, and B, starting at 4. Read as full sizes it would cover 1.5 to 3.5 and touch
    // neither.
    const auto both = Physics::overlapBox({2.5f, 0.0f, 0.0f}, {2.0f, 0.5f, 0.5f});
    EXPECT_EQ(both.size(), 2u);
    // The sphere's lowest point is y = 0.9, so this also depends on how high the capsule reaches
    // at its default size.
    EXPECT_EQ(Physics::overlapSphere({0.0f, 1.2f, 5.0f}, 0.3f).size(), 1u) << "the capsule's cap";

    // A point outside is clamped to the box: x goes from 3 to 1 while y = 0.5 is already in range.
    // A point inside, as tested below, comes back unchanged.
    const Vector3 outside = a->getComponent<BoxCollider>()->closestPoint({3.0f, 0.5f, 0.0f});
    EXPECT_NEAR(outside.x, 1.0f, 1e-3f);
    EXPECT_NEAR(outside.y, 0.5f, 1e-3f);
    EXPECT_EQ(a->getComponent<BoxCollider>()->closestPoint({0.2f, 0.1f, 0.0f}), Vector3(0.2f, 0.1f, 0.0f));
    const Vector3 onSphere = Physics::closestPoint({5.0f, 3.0f, 0.0f}, *b->getComponent<SphereCollider>());
    EXPECT_NEAR(onSphere.y, 1.0f, 1e-3f);
}

TEST_F(QueryTest, DegenerateShapesAndDirectionsGiveNoHit)
{
    // No height here and no radius below: both lie on the z axis, right in the way of the queries
    // that follow.
    box("Flat", {0.0f, 0.0f, 3.0f}, {2.0f, 0.0f, 2.0f});
    sphere("Dot", {0.0f, 0.0f, 6.0f}, 0.0f);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, Vector3::forward(), hit));
    // A zero direction can't be normalised, so it has to count as a miss rather than yield numbers
    // that are not finite.
    EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, Vector3::zero(), hit));
    EXPECT_FALSE(Physics::sphereCast({0.0f, 0.0f, 0.0f}, 0.0f, Vector3::forward(), hit));
    EXPECT_FALSE(Physics::sphereCast({0.0f, 0.0f, 0.0f}, 1.0f, Vector3::zero(), hit));
    // Here the query shape is the degenerate one, with no extent along x. The overlapSphere after
    // it is a proper shape, covering z = 1 to 11, and must still find neither collider.
    EXPECT_TRUE(Physics::overlapBox({0.0f, 0.0f, 3.0f}, {0.0f, 1.0f, 1.0f}).empty());
    EXPECT_TRUE(Physics::overlapSphere({0.0f, 0.0f, 6.0f}, 5.0f).empty());
    // Placed behind both degenerate shapes: after two steps the ray must pass them and reach this
    // box, which shows that they neither block queries nor spoil the world.
    box("Real", {0.0f, 0.0f, 9.0f}, {1.0f, 1.0f, 1.0f});
    steps(2);
    ASSERT_TRUE(Physics::raycast({0.0f, 0.0f, 0.0f}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject()->name(), "Real");
}

TEST_F(QueryTest, TriangleMeshesAreHitFromTheirFrontOnly)
{
    // One square facing up at y = 0.
    auto* ground = GameObject::create("Ground")->addComponent<MeshCollider>();
    // The winding sets the front. For 0, 2, 1 the edges (10, 0, 10) and (10, 0, 0) have the cross
    // product (0, 100, 0), which points up; 0, 3, 2 gives the same.
    ground->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    // The point x = z = 1 lies on the diagonal shared by the two triangles, so this also checks
    // that a ray doesn't slip through the seam.
    ASSERT_TRUE(Physics::raycast({1.0f, 2.0f, 1.0f}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(Physics::raycast({1.0f, -2.0f, 1.0f}, Vector3::up(), hit));
    ASSERT_TRUE(Physics::sphereCast({1.0f, 2.0f, 1.0f}, 0.5f, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_EQ(hit.collider.get(), ground);
    // The centre is 0.3 above the surface with a radius of 0.5, so the sphere overlaps the mesh
    // from the outset and the sweep reports no hit.
    EXPECT_FALSE(Physics::sphereCast({1.0f, 0.3f, 1.0f}, 0.5f, Vector3::down(), hit)) << "starts touching";
    EXPECT_FALSE(Physics::sphereCast({1.0f, -2.0f, 1.0f}, 0.5f, Vector3::up(), hit));
}

TEST_F(QueryTest, ABodyIsSkippedOnlyWhenNoneOfItsCollidersIsOnAQueriedLayer)
{
    floor();
    // A vehicle: its box on the vehicles' layer, and a roof rack under it on the default layer.
    GameObject* car = box("Car", {0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 4.0f}, VehicleLayer);
    body(car, 1000.0f);
    GameObject* rack = box("Rack", {0.0f, 0.0f, 0.0f}, {1.0f, 0.2f, 1.0f});
    // Passing false keeps the local pose rather than the world pose. The rack then sits above the
    // car's centre, where a ray from overhead meets it before the car's box.
    rack->transform()->setParent(car->transform(), false);
    rack->transform()->setLocalPosition({0.0f, 1.0f, 0.0f});

    struct Case
    {
        int rackLayer;
        std::uint32_t mask;
        const char* expected;
    };
    // In the first case the car's own box is masked out, yet the rack on the same body must be
    // found, so the body can't be rejected by one layer alone. In the third no collider of the
    // body matches, and the ray goes on to the floor.
    const Case cases[] = {
        {0, AllButVehicles, "Rack"},
        {0, 1u << VehicleLayer, "Car"},
        {VehicleLayer, AllButVehicles, "Floor"},
        {VehicleLayer, 1u << VehicleLayer, "Rack"},
        {VehicleLayer, 0u, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The layer changes on an existing collider and the queries follow without a step, so the
        // change has to take effect at once.
        rack->setLayer(c.rackLayer);
        RaycastHit hit;
        const bool found = Physics::raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit, 10.0f, c.mask);
        EXPECT_EQ(found ? hit.gameObject()->name() : std::string(), c.expected);
        // The floor is not part of the car, so the body is compared only for hits on the car or
        // its rack.
        if (found && std::string(c.expected) != "Floor") {
            EXPECT_EQ(hit.rigidbody(), car->getComponent<RigidBody>());
        }
        // A sweep must select by the same rule as the ray, so it repeats the check with a thin
        // sphere.
        const bool swept = Physics::sphereCast({0.0f, 5.0f, 0.0f}, 0.1f, Vector3::down(), hit, 10.0f, c.mask);
        EXPECT_EQ(swept ? hit.gameObject()->name() : std::string(), c.expected);
    }
}

TEST_F(QueryTest, AHitKnowsTheBodyItsColliderHangsUnderAfterEveryChange)
{
    GameObject* a = box("A", {-5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    RigidBody* bodyA = body(a);
    // Kinematic, so gravity doesn't carry the bodies, and the plate with them, away from the ray
    // during the steps.
    bodyA->setKinematic(true);
    GameObject* b = box("B", {5.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    RigidBody* bodyB = body(b);
    bodyB->setKinematic(true);
    GameObject* plate = box("Plate", {0.0f, 0.0f, 0.0f}, {1.0f, 0.1f, 1.0f});
    auto* plateCollider = plate->getComponent<BoxCollider>();
    // Asks through a ray rather than through the collider, to check what a query hit reports. Null
    // means either that the plate has no body or that the ray did not hit the plate.
    auto bodyOfPlate = [&] {
        RaycastHit hit;
        return Physics::raycast({0.0f, 3.0f, 0.0f}, Vector3::down(), hit, 10.0f) && hit.collider == plateCollider
                   ? hit.rigidbody()
                   : nullptr;
    };
    EXPECT_EQ(bodyOfPlate(), nullptr);
    EXPECT_EQ(plateCollider->attachedRigidbody(), nullptr);

    // Passing true keeps the world pose: the plate stays at the origin, under the ray at x = 0,
    // although its new parent is at x = -5.
    plate->transform()->setParent(a->transform(), true);
    // Before any step, the plate already answers with its new body.
    EXPECT_EQ(plateCollider->attachedRigidbody(), bodyA);
    steps(1);
    EXPECT_EQ(bodyOfPlate(), bodyA);

    plate->transform()->setParent(b->transform(), true);
    EXPECT_EQ(plateCollider->attachedRigidbody(), bodyB);
    steps(1);
    EXPECT_EQ(bodyOfPlate(), bodyB);

    // Destroys the component, not the object: B and the plate under it live on, and the plate is
    // left without a body.
    GameObject::destroyImmediate(bodyB);
    EXPECT_EQ(plateCollider->attachedRigidbody(), nullptr);
    steps(1);
    EXPECT_EQ(bodyOfPlate(), nullptr);

    // A body added above it takes it in at once.
    RigidBody* again = body(b);
    again->setKinematic(true);
    EXPECT_EQ(plateCollider->attachedRigidbody(), again);
    steps(1);
    EXPECT_EQ(bodyOfPlate(), again);
}
