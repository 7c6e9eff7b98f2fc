#pragma once

#include "platform/core/FrameHook.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Physics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btTransform;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class ContactTracker;
class Joint;
class RigidBody;
class Runtime;

// The Bullet world of one game, and the bookkeeping between it and the components. Each runtime has its own:
// Runtime::current().state<PhysicsWorld>().
//
// Design: components only register and mark themselves changed; the world builds Bullet objects lazily in sync(),
// which every step and every query runs first. That keeps the order in which objects, bodies and colliders are
// created, parented and enabled free, and keeps Bullet objects from ever seeing a half-built hierarchy.
// The world joins the runtime's frame loop when its first component registers and leaves it with its last.
class PhysicsWorld : public FrameHook
{
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& bullet() { return *world_; }

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void bodyChanged(RigidBody& body);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    void jointChanged(Joint& joint);
    // Wakes bodies whose bounds meet this world box (the ground under them changed).
    void wakeBodiesIn(const Vector3& min, const Vector3& max);

    // Builds what changed; with poses, also follows transforms moved since the last step.
    void sync(bool poses);
    void step(float fixedStep);
    void onWorldStep(float fixedStep) override;

    // The collider a Bullet object (and a child index of a compound) stands for.
    static Collider* colliderOf(const btCollisionObject* object, int childIndex);
    static Collider* colliderOfShape(const btCollisionShape* shape, const btCollisionObject* object);
    // The collision object of a collider that is not part of a body (fixed colliders and triggers), or none.
    const btCollisionObject* standaloneObject(const Collider& collider) const;
    // The collider's shape and where it lies in the world; false when it has no shape in the world.
    bool shapeInWorld(const Collider& collider, const btCollisionShape*& shape, btTransform& pose);
    bool layersCollide(int a, int b) const { return (layerMatrix_[static_cast<size_t>(a)] >> b) & 1u; }
    bool collide(const Collider& a, const Collider& b) const;
    // Whether a query with this mask and trigger policy may report the collider.
    bool queryAccepts(const Collider& collider, std::uint32_t layerMask, QueryTriggerInteraction triggers) const;
    bool queryMayVisit(const btCollisionObject* object, std::uint32_t layerMask) const;
    // Whether every registered collider's body is still the one it was built into: nothing was parented and no
    // body or collider came or went since the attachments were last worked out.
    bool attachmentsCurrent() const;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    int solverIterations = 10;
    float bounceThreshold = 2.0f;
    float sleepLinear = 0.1f;
    float sleepAngular = 0.1f;
    bool queriesHitTriggers = true;
    float fallbackStep = 0.02f;

    void ignoreLayerCollision(int a, int b, bool ignore);
    void ignorePair(const Collider& a, const Collider& b, bool ignore);
    bool pairIgnored(const Collider& a, const Collider& b) const;
    // Longest useful query distance from origin: past the bounds of everything in the world.
    float queryReach(const Vector3& origin) const;

private:
    struct PairFilter;

    void joinFrameLoop();
    void leaveFrameLoopIfEmpty();
    void noticeMovedColliders();
    void resolveAttachments();
    void buildCollider(Collider& collider);
    void removeStandalone(Collider& collider);
    void takeOutOfCompound(Collider& collider);
    void buildBody(RigidBody& body);
    void removeBodyFromWorld(RigidBody& body);
    void buildJoint(Joint& joint);
    void dropJoint(Joint& joint);
    void dropJointsOf(const RigidBody& body);
    void followTransforms();
    void applyBodySettings(RigidBody& body, float fixedStep);
    void writeBackPoses();
    void checkJointBreaks();
    void applySettings();

    Runtime& runtime_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<ContactTracker> contacts_;

    std::vector<Collider*> colliders_;
    std::vector<RigidBody*> bodies_;
    std::vector<Joint*> joints_;
    std::array<std::uint32_t, 32> layerMatrix_;
    std::set<std::pair<const Collider*, const Collider*>> ignoredPairs_;
    // Shapes replaced during a sync, kept until Bullet no longer points at them.
    std::vector<std::unique_ptr<btCollisionShape>> graveyard_;
    bool structureDirty_ = true;
    // Transform::hierarchyEdits() when the colliders' bodies were last checked.
    std::uint64_t seenHierarchyEdits_ = 0;
    bool anyDirty_ = true;
    bool inFrameLoop_ = false;
    // While a step runs, its contact and joint-break callbacks included.
    bool stepping_ = false;
};

} // namespace engine
