/*
 * Keeps a Bullet dynamics world in line with the game's colliders, bodies and joints, and carries
 * simulated poses back to their transforms. Adding or changing a component only marks it dirty;
 * sync then does the building, and step runs sync, Bullet, the write-back, joint breaks and
 * contacts in turn. A collider is either a static object of its own or a child shape in its body's
 * compound. User pointers on Bullet's objects and shapes lead back from both forms to the
 * component, and the recorded last poses tell a move by game code from one by the simulation.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// What a Bullet object's user index says it stands for.
constexpr int StandaloneCollider = 1;
constexpr int BodyObject = 2;

// The user pointer is untyped, so the index is checked before the cast. Gives null for a body, for
// an object with neither index and for a null object.
Collider* standaloneOf(const btCollisionObject* object)
{
    return object && object->getUserIndex() == StandaloneCollider ? static_cast<Collider*>(object->getUserPointer())
                                                                  : nullptr;
}

RigidBody* bodyOf(const btCollisionObject* object)
{
    return object && object->getUserIndex() == BodyObject ? static_cast<RigidBody*>(object->getUserPointer()) : nullptr;
}

// Bullet asks this for single child shapes of a compound, whose broadphase pair only stands for
// the whole body. The callback is a plain function without user data, so it finds the world
// through the current runtime. A shape without a collider lets the pair through.
bool childShapesCollide(const btCollisionShape* a, const btCollisionShape* b)
{
    auto* ca = static_cast<const Collider*>(a->getUserPointer());
    auto* cb = static_cast<const Collider*>(b->getUserPointer());
    return !ca || !cb || Runtime::current().state<PhysicsWorld>().collide(*ca, *cb);
}

// Combines the two colliders' materials for each new contact point (Bullet would multiply frictions).
bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int)
{
    // Inside a compound the wrapper holds the child shape that was met, so each child brings its
    // own collider's material rather than one for the whole body.
    const Collider* ca = PhysicsWorld::colliderOfShape(a->getCollisionShape(), a->getCollisionObject());
    const Collider* cb = PhysicsWorld::colliderOfShape(b->getCollisionShape(), b->getCollisionObject());
    const PhysicsMaterial& ma = ca ? ca->effectiveMaterial() : PhysicsMaterial::defaultMaterial();
    const PhysicsMaterial& mb = cb ? cb->effectiveMaterial() : PhysicsMaterial::defaultMaterial();
    point.m_combinedFriction = PhysicsMaterial::combinedFriction(ma, mb);
    point.m_combinedRestitution = PhysicsMaterial::combinedBounciness(ma, mb);
    return true;
}

// Transforms are written by game code, so a pose that is not finite can turn up here: it is refused with one error
// line (until the pose is good again) and never reaches Bullet.
bool acceptPose(const Component& component, const Vector3& position, const Quaternion& rotation, bool& refused)
{
    // The scale is checked with the pose because shapes are built from it, even when the position
    // and rotation come from a move target.
    const bool good = isFinite(position) && isFinite(rotation) && isFinite(component.transform()->lossyScale());
    if (!good && !refused)
        Log::error("Physics: " + component.gameObject()->name() +
                   " has a pose that is not finite; physics keeps its "
                   "last good one");
    refused = !good;
    return good;
}

// Leaves the scale out, since a Bullet transform is meant to hold only rotation and translation;
// the scale goes into the shape when it is built.
btTransform objectPose(const Component& component)
{
    const Transform* t = component.transform();
    return toBullet(t->position(), t->rotation());
}

// Turns an object's pose into the frame Bullet simulates, which has its origin at the centre of
// mass and its axes along the principal inertia axes. An unrotated object at (10, 0, 0) with an
// offset of (0, 1, 0) gives a frame at (10, 1, 0). writeBackPoses applies the inverse.
btTransform bodyFrame(const btTransform& objectPose, const Vector3& offset, const Quaternion& rotation)
{
    return objectPose * btTransform(toBullet(rotation), toBullet(offset));
}

// Puts the lower address first, so (a, b) and (b, a) make the same key. Whatever stores or looks
// up an ignored pair must go through here.
std::pair<const Collider*, const Collider*> orderedPair(const Collider* a, const Collider* b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

} // namespace

// Pairs in the broadphase: triggers never (they ask for their overlaps themselves), two fixed or kinematic objects
// never, single colliders only when their layers and ignore list let them; compound children are checked one by one
// by Bullet's child callbacks.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback
{
    explicit PairFilter(PhysicsWorld& world) : world(world) {}

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a || !b)
            return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())
            return false;
        const Collider* ca = standaloneOf(a);
        const Collider* cb = standaloneOf(b);
        if ((ca && ca->isTrigger()) || (cb && cb->isTrigger()))
            return false;
        const RigidBody* ba = bodyOf(a);
        const RigidBody* bb = bodyOf(b);
        // A body with collision detection off pairs with nothing, whatever its colliders' layers
        // say.
        if ((ba && !ba->detectCollisions()) || (bb && !bb->detectCollisions()))
            return false;
        if (ca && cb)
            return world.collide(*ca, *cb);
        // The children of a body may lie on different layers, so the pair is let in as a whole and
        // sorted out per child later.
        return true;
    }

    PhysicsWorld& world;
};

namespace {
// Bullet's pair and contact callbacks are process-wide: they stay set while any world lives.
int liveWorlds = 0;
} // namespace

// Members are initialised in the order the class declares them, so the configuration, dispatcher,
// broadphase and solver must be declared before the world that is built from their pointers. That
// order also destroys the world before the parts it points to.
PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      filter_(std::make_unique<PairFilter>(*this)), contacts_(std::make_unique<ContactTracker>(*this))
{
    // Bit y of word x says whether layers x and y collide. With every bit set, all layers start
    // out colliding with one another and with themselves.
    layerMatrix_.fill(0xFFFFFFFFu);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Fixed colliders rest; their bounds are refreshed when they are moved (followTransforms), not every step.
    world_->setForceUpdateAllAabbs(false);
    // Each world installs the same functions, so making a second one changes nothing for the
    // first.
    gCompoundChildShapePairCallback = childShapesCollide;
    gCompoundCompoundChildShapePairCallback = childShapesCollide;
    gContactAddedCallback = combineMaterials;
    ++liveWorlds;
    applySettings();
}

PhysicsWorld::~PhysicsWorld()
{
    // A hook left behind would have the runtime call a destroyed world.
    if (inFrameLoop_)
        runtime_.removeHook(this);
    // Another world still depends on the callbacks: with two alive the count drops to 1 here and
    // they stay set.
    if (--liveWorlds > 0)
        return;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
    gContactAddedCallback = nullptr;
}

// Copies the public settings into Bullet. step calls it each time, so a change made between steps
// counts from the next one. Bullet passes the new gravity on only to active bodies that are not
// flagged to ignore the world's gravity.
void PhysicsWorld::applySettings()
{
    world_->setGravity(toBullet(gravity));
    btContactSolverInfo& info = world_->getSolverInfo();
    info.m_numIterations = std::max(1, solverIterations);
    info.m_restitutionVelocityThreshold = bounceThreshold;
}

void PhysicsWorld::joinFrameLoop()
{
    // Asked on every registration: adding a hook twice keeps one.
    runtime_.addHook(this, 100);
    inFrameLoop_ = true;
}

// The hook stays as long as a single collider, body or joint is registered, so each of the three
// remove methods ends by asking here.
void PhysicsWorld::leaveFrameLoopIfEmpty()
{
    if (!inFrameLoop_ || !colliders_.empty() || !bodies_.empty() || !joints_.empty())
        return;
    runtime_.removeHook(this);
    inFrameLoop_ = false;
}

// The child index matters only for a body, where it picks the compound's child. A standalone
// collider is returned whatever the index, so a triangle index may be passed for a mesh. For a
// body, an index out of range such as -1 gives null, which is how a caller can tell the two kinds
// apart.
Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex)
{
    if (Collider* c = standaloneOf(object))
        return c;
    const btCollisionShape* shape = object ? object->getCollisionShape() : nullptr;
    if (!shape || !shape->isCompound())
        return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Bullet tests a mesh or terrain through temporary triangle shapes that carry no user pointer, so
// the object is asked when the shape has no answer.
Collider* PhysicsWorld::colliderOfShape(const btCollisionShape* shape, const btCollisionObject* object)
{
    if (shape && shape->getUserPointer())
        return static_cast<Collider*>(shape->getUserPointer());
    return standaloneOf(object);
}

// Null for a collider that is part of a body or has not been built.
const btCollisionObject* PhysicsWorld::standaloneObject(const Collider& collider) const
{
    return collider.object_.get();
}

// Gives the built shape and its world pose, wherever the collider lives. The sync comes first
// because a pending rebuild would replace the shape, and for the same reason the returned pointer
// holds only until the next rebuild. False when there is no shape or the owning body has not been
// built.
bool PhysicsWorld::shapeInWorld(const Collider& collider, const btCollisionShape*& shape, btTransform& pose)
{
    sync(false);
    if (!collider.shape_)
        return false;
    shape = collider.shape_.get();
    if (collider.object_) {
        pose = collider.object_->getWorldTransform();
        return true;
    }
    const RigidBody* owner = collider.compoundOwner_;
    if (!owner || !owner->compound_ || !owner->body_)
        return false;
    // Child transforms are relative to the centre of mass, not to the object. With the body's
    // frame at (10, 1, 0) and the child at (0, -1, 0), the shape stands at (10, 0, 0).
    for (int i = 0; i < owner->compound_->getNumChildShapes(); ++i)
        if (owner->compound_->getChildShape(i) == shape) {
            pose = owner->body_->getWorldTransform() * owner->compound_->getChildTransform(i);
            return true;
        }
    return false;
}

bool PhysicsWorld::collide(const Collider& a, const Collider& b) const
{
    if (&a == &b)
        return false;
    return layersCollide(a.gameObject()->layer(), b.gameObject()->layer()) && !pairIgnored(a, b);
}

bool PhysicsWorld::queryAccepts(const Collider& collider, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers) const
{
    // Layer n is bit n: a mask of 0xFFFFFFFB has bit 2 clear, so shifting it right by 2 leaves a 0
    // in the lowest place and layer 2 is turned away.
    if (!((layerMask >> collider.gameObject()->layer()) & 1u))
        return false;
    // Ignore matches neither case, so it leaves triggers out even when the global setting lets
    // queries hit them.
    if (collider.isTrigger())
        return triggers == QueryTriggerInteraction::Collide ||
               (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return true;
}

// A coarse test on the whole object, made before any of its shapes are tried. A body passes as
// soon as one child is on a queried layer, so the collider that is actually hit must still be put
// to queryAccepts.
bool PhysicsWorld::queryMayVisit(const btCollisionObject* object, std::uint32_t layerMask) const
{
    if (const RigidBody* body = bodyOf(object)) {
        if (!body->detectCollisions() || !body->compound_)
            return false;
        // A body none of whose colliders is on a queried layer cannot be reported: skip its shapes untested (a
        // wheel's ray starts inside its own vehicle's box).
        const btCompoundShape& compound = *body->compound_;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const auto* c = static_cast<const Collider*>(compound.getChildShape(i)->getUserPointer());
            if (c && ((layerMask >> c->gameObject()->layer()) & 1u))
                return true;
        }
        return false;
    }
    // An object that stands for neither a body nor a collider is never visited.
    const Collider* collider = standaloneOf(object);
    return collider && ((layerMask >> collider->gameObject()->layer()) & 1u);
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("Physics.ignoreLayerCollision: layers are 0 to 31");
        return;
    }
    // Both rows are written to keep the matrix symmetric: ignoring layers 3 and 5 clears bit 5 of
    // row 3 and bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (ignore)
            layerMatrix_[static_cast<size_t>(x)] &= ~(1u << y);
        else
            layerMatrix_[static_cast<size_t>(x)] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Pairs already in the broadphase were let in under the old matrix.
    for (RigidBody* body : bodies_)
        if (body->body_ && body->inWorld_)
            world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body->body_->getBroadphaseHandle(),
                                                                                    dispatcher_.get());
}

void PhysicsWorld::ignorePair(const Collider& a, const Collider& b, bool ignore)
{
    const auto key = orderedPair(&a, &b);
    if (ignore)
        ignoredPairs_.insert(key);
    else
        ignoredPairs_.erase(key);
    // Drops what Bullet has cached for the pairs these colliders take part in, contacts included,
    // so the change shows at the next step. A collider inside a body has no proxy of its own, so
    // its body's proxy is used.
    for (const Collider* c : {&a, &b}) {
        btCollisionObject* object = c->object_ ? c->object_.get() : nullptr;
        if (!object && c->compoundOwner_ && c->compoundOwner_->body_)
            object = c->compoundOwner_->body_.get();
        if (object && object->getBroadphaseHandle())
            world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                                    dispatcher_.get());
    }
}

bool PhysicsWorld::pairIgnored(const Collider& a, const Collider& b) const
{
    // Spares the lookup while nothing is ignored, since this can run for each pair of child shapes
    // in a step.
    return !ignoredPairs_.empty() && ignoredPairs_.count(orderedPair(&a, &b)) > 0;
}

// Turns an endless query into one of finite length that still crosses the whole world: the
// distance to the farthest corner of the broadphase's bounds, plus 1 m. With bounds from -10 to 10
// on each axis and the origin at the centre, the corner is 17.32 m away and the reach is 18.32 m.
float PhysicsWorld::queryReach(const Vector3& origin) const
{
    btVector3 low;
    btVector3 high;
    world_->getBroadphase()->getBroadphaseAabb(low, high);
    float reach = 1.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number choose high or low per axis: corner 5, binary 101,
        // takes high x, low y and high z.
        const btVector3 p((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                          (corner & 4) ? high.z() : low.z());
        reach = std::max(reach, (p - toBullet(origin)).length());
    }
    // The result lies between 2 m, from the starting value of 1 plus the extra metre, and ten
    // million metres.
    return std::min(reach + 1.0f, 1.0e7f);
}

// Only queues the collider; its shape is built by the next sync. A repeated call does nothing, so
// the list holds each pointer once. The pointer is not owned, so removeCollider must run before
// the collider is destroyed.
void PhysicsWorld::addCollider(Collider& collider)
{
    if (collider.registered_)
        return;
    collider.registered_ = true;
    collider.shapeDirty_ = true;
    colliders_.push_back(&collider);
    structureDirty_ = anyDirty_ = true;
    joinFrameLoop();
}

void PhysicsWorld::removeCollider(Collider& collider)
{
    if (!collider.registered_)
        return;
    contacts_->forget(collider);
    removeStandalone(collider);
    // Needs the owner and the shape, so it runs before both are cleared. Freeing the shape first
    // would leave the compound with a dangling child.
    takeOutOfCompound(collider);
    collider.compoundOwner_ = nullptr;
    collider.shape_.reset();
    collider.registered_ = false;
    // Pairs are keyed by address, and a collider made later could be given this one's address and
    // inherit its ignored pairs.
    for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();)
        it = (it->first == &collider || it->second == &collider) ? ignoredPairs_.erase(it) : std::next(it);
    std::erase(colliders_, &collider);
    structureDirty_ = anyDirty_ = true;
    leaveFrameLoopIfEmpty();
}

void PhysicsWorld::colliderChanged(Collider& collider)
{
    collider.shapeDirty_ = true;
    // A collider that became or stopped being a trigger moves between its body and an object of its own.
    structureDirty_ = anyDirty_ = true;
}

void PhysicsWorld::addBody(RigidBody& body)
{
    if (body.registered_)
        return;
    body.registered_ = true;
    body.dirty_ = true;
    bodies_.push_back(&body);
    // Colliders registered before their body must look for their owner again, so the structure is
    // marked as well.
    structureDirty_ = anyDirty_ = true;
    joinFrameLoop();
}

void PhysicsWorld::removeBody(RigidBody& body)
{
    if (!body.registered_)
        return;
    // Constraints refer to the Bullet body, so they go before it does.
    dropJointsOf(body);
    removeBodyFromWorld(body);
    for (Collider* c : colliders_)
        if (c->compoundOwner_ == &body) {
            // resolveAttachments passes over a collider whose owner is null both before and after,
            // so the shape has to be marked here for the collider to get an object of its own.
            c->compoundOwner_ = nullptr;
            c->shapeDirty_ = true;
        }
    // The Bullet body points at the compound and is therefore released first.
    body.body_.reset();
    body.compound_.reset();
    body.registered_ = false;
    std::erase(bodies_, &body);
    structureDirty_ = anyDirty_ = true;
    leaveFrameLoopIfEmpty();
}

// Leaves the structure flag alone, so by itself this rebuilds the body without a new search for
// each collider's owner.
void PhysicsWorld::bodyChanged(RigidBody& body)
{
    body.dirty_ = true;
    anyDirty_ = true;
}

void PhysicsWorld::addJoint(Joint& joint)
{
    if (joint.registered_)
        return;
    joint.registered_ = true;
    joint.dirty_ = true;
    joints_.push_back(&joint);
    anyDirty_ = true;
    joinFrameLoop();
}

void PhysicsWorld::removeJoint(Joint& joint)
{
    if (!joint.registered_)
        return;
    dropJoint(joint);
    joint.registered_ = false;
    std::erase(joints_, &joint);
    leaveFrameLoopIfEmpty();
}

void PhysicsWorld::jointChanged(Joint& joint)
{
    joint.dirty_ = true;
    anyDirty_ = true;
}

// Expects a box in world space. Bodies whose bounds merely touch it are woken too.
void PhysicsWorld::wakeBodiesIn(const Vector3& min, const Vector3& max)
{
    const btVector3 low = toBullet(min);
    const btVector3 high = toBullet(max);
    for (RigidBody* body : bodies_) {
        if (!body->body_ || !body->inWorld_)
            continue;
        btVector3 a;
        btVector3 b;
        body->body_->getAabb(a, b);
        if (TestAabbAgainstAabb2(a, b, low, high))
            body->body_->activate(true);
    }
}

// Settles for each collider whether it lives in a body's compound or as an object of its own;
// triggers always get their own. Only the bookkeeping changes here, and the marked shapes and
// bodies are built later in the same sync.
void PhysicsWorld::resolveAttachments()
{
    for (Collider* c : colliders_) {
        RigidBody* owner = c->isTrigger() ? nullptr : c->findAttachedRigidbody();
        if (owner == c->compoundOwner_)
            continue;
        // Must run while compoundOwner_ still names the old body, which it marks for rebuilding.
        takeOutOfCompound(*c);
        if (owner) {
            // Left in the world, the old object would make the collider count twice, once alone
            // and once as part of the body.
            removeStandalone(*c);
            owner->dirty_ = true;
        }
        c->compoundOwner_ = owner;
        c->shapeDirty_ = true;
    }
    structureDirty_ = false;
}

void PhysicsWorld::removeStandalone(Collider& collider)
{
    if (!collider.object_)
        return;
    // The world keeps a plain pointer, so the object is taken out before it is freed.
    world_->removeCollisionObject(collider.object_.get());
    collider.object_.reset();
}

// Takes the collider's shape out of its body's compound, which is then built again; the body stays its owner.
void PhysicsWorld::takeOutOfCompound(Collider& collider)
{
    RigidBody* owner = collider.compoundOwner_;
    if (!owner)
        return;
    // Callers may free the shape right after this, so the compound lets go of it now instead of
    // waiting for its rebuild.
    if (owner->compound_ && collider.shape_)
        owner->compound_->removeChildShape(collider.shape_.get());
    owner->dirty_ = true;
}

// Builds the shape anew at the present world scale and, for a collider without a body, the static
// object that carries it. A refused pose returns before anything is taken down, so the previous
// shape and object stay in use.
void PhysicsWorld::buildCollider(Collider& collider)
{
    const Transform* t = collider.transform();
    if (!acceptPose(collider, t->position(), t->rotation(), collider.refusedPose_))
        return;
    const Vector3 scale = t->lossyScale();
    removeStandalone(collider);
    takeOutOfCompound(collider);
    collider.shape_ = collider.buildShape(scale, collider.compoundOwner_ != nullptr);
    collider.builtScale_ = scale;
    collider.shapeDirty_ = false;
    // Having no shape is a valid outcome: the collider stays registered with nothing in the world
    // until it is marked again.
    if (!collider.shape_)
        return;
    // For a child of a compound this pointer is the only way from Bullet back to the collider.
    collider.shape_->setUserPointer(&collider);
    // takeOutOfCompound has just marked the owner, so buildBody picks up the new shape later in
    // the same sync.
    if (collider.compoundOwner_)
        return;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape_.get());
    object->setUserIndex(StandaloneCollider);
    object->setUserPointer(&collider);
    // Without the custom material flag on either object, Bullet would not call combineMaterials
    // for their contacts.
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (collider.isTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // With forced updates off, Bullet refreshes the bounds of active objects only. The sleeping
    // state keeps this object out of that pass, so whoever moves it must update its bounds.
    object->forceActivationState(ISLAND_SLEEPING);
    const PhysicsMaterial& material = collider.effectiveMaterial();
    object->setFriction(material.dynamicFriction);
    object->setRestitution(material.bounciness);
    // Recorded so that followTransforms sees no move until the transform really changes.
    collider.lastPosition_ = t->position();
    collider.lastRotation_ = t->rotation();
    // The offset follows the object's axes: unrotated at (5, 0, 0) with a shape offset of (0, 1,
    // 0), the shape stands at (5, 1, 0).
    object->setWorldTransform(toBullet(collider.lastPosition_, collider.lastRotation_) *
                              btTransform(btQuaternion::getIdentity(), toBullet(collider.shapeOffset(scale))));
    // PairFilter replaces Bullet's group and mask test for pairs, so the groups passed here do not
    // decide which objects pair up.
    world_->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // The same bounds, with Bullet's contact margin around them, that moving objects get every step.
    world_->updateSingleAabb(object.get());
    collider.object_ = std::move(object);
}

void PhysicsWorld::removeBodyFromWorld(RigidBody& body)
{
    if (!body.body_ || !body.inWorld_)
        return;
    // Saved before the body leaves, so that buildBody can hand the velocities back and a rebuilt
    // body keeps moving.
    body.velocity_ = fromBullet(body.body_->getLinearVelocity());
    body.angularVelocity_ = fromBullet(body.body_->getAngularVelocity());
    world_->removeRigidBody(body.body_.get());
    body.inWorld_ = false;
}

// Gathers the body's colliders into a new compound centred on the centre of mass, then puts the
// body back into the world with its settings and velocity. The Bullet body is made once and kept;
// later builds swap its shape. Needs the colliders' owners and shapes to be up to date.
void PhysicsWorld::buildBody(RigidBody& body)
{
    if (!acceptPose(body, body.transform()->position(), body.transform()->rotation(), body.refusedPose_))
        return;
    // Joint frames are measured from the centre of mass, which may shift here. The joints dropped
    // are left dirty and built again at the end of the same sync.
    dropJointsOf(body);
    removeBodyFromWorld(body);
    const btTransform pose = objectPose(body);
    const btTransform toBody = pose.inverse();

    std::vector<Collider*> children;
    for (Collider* c : colliders_)
        if (c->compoundOwner_ == &body && c->shape_)
            children.push_back(c);

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    std::vector<btScalar> masses;
    float totalVolume = 0.0f;
    for (Collider* c : children)
        totalVolume += std::max(0.0f, c->volume(c->builtScale_));
    for (Collider* c : children) {
        const btTransform local = toBody * objectPose(*c) *
                                  btTransform(btQuaternion::getIdentity(), toBullet(c->shapeOffset(c->builtScale_)));
        compound->addChildShape(local, c->shape_.get());
        // Mass is shared out by volume: 10 kg over volumes of 3 and 1 gives 7.5 and 2.5 kg. When
        // no collider reports a volume, each gets an equal part, which avoids dividing by zero.
        const float share = totalVolume > 0.0f ? std::max(0.0f, c->volume(c->builtScale_)) / totalVolume
                                               : 1.0f / static_cast<float>(children.size());
        masses.push_back(body.mass_ * share);
    }

    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(1.0f, 1.0f, 1.0f);
    // Without colliders there is no mass to spread, so the body keeps unit inertia and, unless a
    // custom centre is set, its own origin as the centre.
    if (!children.empty()) {
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Bullet reads an inertia of zero as an axis that cannot turn, so each axis is kept at or
        // above a tiny floor, 1e-5 for a 10 kg body.
        const float floor = 1e-6f * body.mass_;
        inertia.setMax(btVector3(floor, floor, floor));
    }
    // Replaces the origin only; the axes and the inertia stay as computed from the colliders.
    if (body.customCenterOfMass_)
        principal.setOrigin(toBullet(body.customCenter_));
    // Bullet takes a body's origin as its centre of mass, so the children are shifted the other
    // way: with the centre at (0, 1, 0), a child at the object's origin moves to (0, -1, 0).
    const btTransform fromPrincipal = principal.inverse();
    // The last argument has the compound's bounds recalculated, which is asked for only at the
    // last child, when all are in place.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        compound->updateChildTransform(i, fromPrincipal * compound->getChildTransform(i),
                                       i + 1 == compound->getNumChildShapes());
    // Kept so that bodyFrame and writeBackPoses can convert between the object's pose and the
    // simulated frame.
    body.frameOffset_ = fromBullet(principal.getOrigin());
    body.frameRotation_ = fromBullet(principal.getRotation());

    if (!body.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, compound.get(), inertia);
        body.body_ = std::make_unique<btRigidBody>(info);
        body.body_->setUserIndex(BodyObject);
        body.body_->setUserPointer(&body);
    }
    // The body is pointed at the new compound before the old one is given up; the old one is
    // parked until sync has finished building.
    body.body_->setCollisionShape(compound.get());
    if (body.compound_)
        graveyard_.push_back(std::move(body.compound_));
    body.compound_ = std::move(compound);

    btRigidBody& rb = *body.body_;
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Zero mass means that contacts cannot push the body. It is kept from sleeping because Bullet
    // works out the velocity of a kinematic body's move only while it is awake.
    if (body.isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setMassProps(body.mass_, inertia);
        rb.forceActivationState(ACTIVE_TAG);
    }
    // Comes after setMassProps, which adds Bullet's static flag when the mass is zero; the flags
    // written here replace it.
    rb.setCollisionFlags(flags);
    rb.setFlags(body.useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rb.setSleepingThresholds(sleepLinear, sleepAngular);
    const int c = body.constraints_;
    using namespace RigidbodyConstraints;
    // A factor of 0 stops movement along that axis: freezing only y gives (1, 0, 1).
    rb.setLinearFactor(
        btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1));
    rb.setAngularFactor(
        btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1));
    body.lastPosition_ = body.transform()->position();
    body.lastRotation_ = body.transform()->rotation();
    const btTransform frame = pose * principal;
    rb.setCenterOfMassTransform(frame);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the
    // current one. Setting both alike means that placing the body does not count as motion.
    rb.setInterpolationWorldTransform(frame);
    if (!body.isKinematic_) {
        rb.setLinearVelocity(toBullet(body.velocity_));
        rb.setAngularVelocity(toBullet(body.angularVelocity_));
    }
    world_->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Comes after addRigidBody, which can give the body the world's gravity. Zero is written as
    // well, because a body that has stopped using gravity still holds the old value.
    rb.setGravity(body.useGravity_ ? toBullet(gravity) : btVector3(0, 0, 0));
    body.inWorld_ = true;
    body.dirty_ = false;
}

// Takes the constraint out of the world before freeing it. The joint stays registered and dirty,
// so a later sync can build it again, and the cleared body pointers keep dropJointsOf from
// matching it twice.
void PhysicsWorld::dropJoint(Joint& joint)
{
    if (joint.constraint_) {
        world_->removeConstraint(joint.constraint_.get());
        joint.constraint_.reset();
    }
    joint.builtBody_ = nullptr;
    joint.builtConnected_ = nullptr;
    joint.dirty_ = true;
}

void PhysicsWorld::dropJointsOf(const RigidBody& body)
{
    // Compares the bodies the constraint was built with, not those the joint names now, as the
    // connected body may have been changed since.
    for (Joint* joint : joints_)
        if (joint->builtBody_ == &body || joint->builtConnected_ == &body)
            dropJoint(*joint);
}

// Makes a six-axis spring constraint from the joint's anchors and axes. It starts by dropping the
// old one, so each early return leaves the joint unbuilt and dirty, to be tried again by the next
// sync that has something to rebuild.
void PhysicsWorld::buildJoint(Joint& joint)
{
    dropJoint(joint);
    RigidBody* own = joint.gameObject()->getComponent<RigidBody>();
    RigidBody* other = joint.connectedBody();
    // A joint whose connected body was destroyed holds nothing, rather than pinning its body to the world.
    if (!own || !own->body_ || !own->inWorld_ || own == other || (!other && joint.connectedBodySet_))
        return;
    if (other && (!other->body_ || !other->inWorld_))
        return;

    const Transform* t = joint.transform();
    const Vector3 worldAnchor = t->transformPoint(joint.anchor_);
    const Vector3 x = t->transformDirection(joint.axis_).normalized();
    Vector3 z = Vector3::cross(x, t->transformDirection(joint.secondaryAxis_)).normalized();
    // The cross product vanishes when the two axes are parallel. World up then takes the second
    // axis's place, or right when x is itself nearly vertical: for x = (0, 1, 0), right gives z =
    // (0, 0, -1) and then y = (1, 0, 0).
    if (z == Vector3::zero())
        z = Vector3::cross(x, std::abs(x.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    const Vector3 y = Vector3::cross(z, x);
    // Bullet takes the values row by row, so x, y and z end up as columns and the matrix turns
    // joint space into world space.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion basisRotation;
    basis.getRotation(basisRotation);

    // Sets the connected anchor so that both anchors coincide at this moment. Without another body
    // it is a world position, otherwise a point in that body's space.
    if (joint.autoConfigure_)
        joint.connectedAnchor_ = other ? other->transform()->inverseTransformPoint(worldAnchor) : worldAnchor;
    const Vector3 worldConnected =
        other ? other->transform()->transformPoint(joint.connectedAnchor_) : joint.connectedAnchor_;

    // Both frames from where the objects stand now: a body put somewhere this frame (a vehicle set on a trailer's
    // deck) is joined there, even when a query built the joint before the step moved the body.
    const auto centreFrame = [](const RigidBody& body) {
        const Transform* at = body.transform();
        return bodyFrame(toBullet(at->position(), at->rotation()), body.frameOffset_, body.frameRotation_);
    };
    // Bullet expects each frame relative to the body's centre of mass, not to the object's origin.
    const btTransform frameA = centreFrame(*own).inverse() * btTransform(basisRotation, toBullet(worldAnchor));
    btRigidBody& bodyB = other ? *other->body_ : btTypedConstraint::getFixedBody();
    // The joint's rest is how the bodies lay when it was first built; building it again (a body got another
    // collider, or was switched off and on) keeps that rest instead of taking the present angle as the new one.
    const btQuaternion connectedRotation =
        other ? toBullet(other->transform()->rotation()) : btQuaternion::getIdentity();
    if (!joint.restKnown_) {
        joint.restRotation_ = fromBullet(connectedRotation.inverse() * basisRotation);
        joint.restKnown_ = true;
    }
    // The rest is stored relative to the connected body, so it turns along with that body, while
    // frame A follows the joint's own object. The difference between the two is how far the joint
    // is bent.
    const btQuaternion restRotation = connectedRotation * toBullet(joint.restRotation_);
    const btTransform frameB = (other ? centreFrame(*other) : bodyB.getCenterOfMassTransform()).inverse() *
                               btTransform(restRotation, toBullet(worldConnected));

    joint.constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*own->body_, bodyB, frameA, frameB);
    joint.feedback_ = std::make_unique<btJointFeedback>();
    joint.constraint_->setJointFeedback(joint.feedback_.get());
    joint.constraint_->enableFeedback(true);
    // Uses the last step length known, since a query may build the joint between steps; step
    // configures it again with the actual one.
    joint.configure(*joint.constraint_, fallbackStep);
    // The second argument switches off collisions between the two linked bodies.
    world_->addConstraint(joint.constraint_.get(), !joint.enableCollision_);
    // Sleeping bodies would not react to the new constraint.
    own->body_->activate(true);
    if (other)
        other->body_->activate(true);
    joint.builtBody_ = own;
    joint.builtConnected_ = other;
    joint.dirty_ = false;
}

// True while each collider's recorded owner can be relied on: no new owner search is pending, and
// nothing has been parented since noticeMovedColliders last looked.
bool PhysicsWorld::attachmentsCurrent() const
{
    return !structureDirty_ && Transform::hierarchyEdits() == seenHierarchyEdits_;
}

void PhysicsWorld::noticeMovedColliders()
{
    // Transforms do not tell anyone when they are scaled: once per step each collider checks whether it has another
    // scale, and, when anything was parented since the last look, whether it now belongs to another body.
    const bool reparented = Transform::hierarchyEdits() != seenHierarchyEdits_;
    seenHierarchyEdits_ = Transform::hierarchyEdits();
    for (Collider* c : colliders_) {
        if (reparented && !c->isTrigger() && c->findAttachedRigidbody() != c->compoundOwner_)
            structureDirty_ = anyDirty_ = true;
        if (!(c->transform()->lossyScale() == c->builtScale_))
            c->shapeDirty_ = anyDirty_ = true;
    }
}

// With poses false, only what is already marked gets built and moved transforms are not looked at.
// With poses true, changes of scale and parent are noticed before the building, and moves are
// carried over after it, once the objects that receive them exist.
void PhysicsWorld::sync(bool poses)
{
    if (poses)
        noticeMovedColliders();
    if (anyDirty_) {
        // The order matters: buildBody reads each collider's owner and shape, and buildJoint needs
        // its bodies in the world. Earlier stages also mark work for later ones, so one pass is
        // enough to carry a change through.
        if (structureDirty_)
            resolveAttachments();
        for (Collider* c : colliders_)
            if (c->shapeDirty_)
                buildCollider(*c);
        for (RigidBody* body : bodies_)
            if (body->dirty_)
                buildBody(*body);
        for (Joint* joint : joints_)
            if (joint->dirty_)
                buildJoint(*joint);
        graveyard_.clear();
        // Stays set only if the structure was marked again during the building.
        anyDirty_ = structureDirty_;
    }
    if (poses)
        followTransforms();
}

// Carries poses set by game code into Bullet. They are compared with the last pose the world read
// or wrote, so its own write-back does not count as a move. Bodies go first, because a move target
// also changes the transforms of the colliders parented below.
void PhysicsWorld::followTransforms()
{
    for (RigidBody* body : bodies_) {
        if (!body->body_ || !body->inWorld_)
            continue;
        const Transform* t = body->transform();
        Vector3 position = t->position();
        Quaternion rotation = t->rotation();
        const bool moving = body->hasMoveTarget_;
        if (moving) {
            position = body->movePosition_;
            rotation = body->moveRotation_;
            // A move target overrides the transform and is used once, even if its pose is then
            // refused.
            body->hasMoveTarget_ = false;
        } else if (position == body->lastPosition_ && rotation == body->lastRotation_)
            continue;
        if (!acceptPose(*body, position, rotation, body->refusedPose_))
            continue;
        const btTransform frame = bodyFrame(toBullet(position, rotation), body->frameOffset_, body->frameRotation_);
        btRigidBody& rb = *body->body_;
        // A kinematic body sent somewhere by a move gets the velocity of that move from Bullet and pushes what it
        // meets; one whose transform was set jumps there.
        if (body->isKinematic_ && moving)
            rb.setWorldTransform(frame);
        else {
            rb.setCenterOfMassTransform(frame);
            rb.setInterpolationWorldTransform(frame);
            rb.activate(true);
        }
        if (!(position == t->position() && rotation == t->rotation()))
            body->transform()->setPositionAndRotation(position, rotation);
        // Read back from the transform instead of copied from the target, so that rounding on the
        // way does not look like another move.
        body->lastPosition_ = t->position();
        body->lastRotation_ = t->rotation();
    }
    for (Collider* c : colliders_) {
        if (!c->object_)
            continue;
        const Transform* t = c->transform();
        const Vector3 position = t->position();
        const Quaternion rotation = t->rotation();
        if (position == c->lastPosition_ && rotation == c->lastRotation_)
            continue;
        if (!acceptPose(*c, position, rotation, c->refusedPose_))
            continue;
        c->lastPosition_ = position;
        c->lastRotation_ = rotation;
        // Uses the scale the shape was built with, so the offset matches the shape now in the
        // world.
        c->object_->setWorldTransform(
            toBullet(position, rotation) *
            btTransform(btQuaternion::getIdentity(), toBullet(c->shapeOffset(c->builtScale_))));
        world_->updateSingleAabb(c->object_.get());
        // Bodies asleep where a fixed collider was put would not notice it.
        if (!c->isTrigger()) {
            btVector3 low;
            btVector3 high;
            c->object_->getCollisionShape()->getAabb(c->object_->getWorldTransform(), low, high);
            wakeBodiesIn(fromBullet(low), fromBullet(high));
        }
    }
}

void PhysicsWorld::applyBodySettings(RigidBody& body, float fixedStep)
{
    btRigidBody& rb = *body.body_;
    // Drag slows a body by 1 / (1 + drag * step) per step; Bullet's damping is per second, so it is converted here.
    auto damping = [&](float drag) {
        // For a drag of 1 and a step of 0.02 s, 1.02 to the power -50 is about 0.372, so the
        // damping is 0.628. Bullet raises 1 - 0.628 to the power 0.02 each step, which gives back
        // the wanted 1 / 1.02.
        return drag > 0.0f ? 1.0f - std::pow(1.0f + drag * fixedStep, -1.0f / fixedStep) : 0.0f;
    };
    rb.setDamping(damping(body.drag_), damping(body.angularDrag_));
    body.velocity_ = fromBullet(rb.getLinearVelocity());
    body.angularVelocity_ = fromBullet(rb.getAngularVelocity());
    // Forces do not move a kinematic body; those pending are discarded by writeBackPoses.
    if (body.isKinematic_)
        return;
    const bool pushed = body.pendingForce_ != Vector3::zero() || body.pendingTorque_ != Vector3::zero() ||
                        body.pendingImpulse_ != Vector3::zero() || body.pendingAngularImpulse_ != Vector3::zero();
    // A body is woken only when there is something to apply, as waking it every step would never
    // let it fall asleep.
    if (!pushed)
        return;
    rb.activate(true);
    rb.applyCentralForce(toBullet(body.pendingForce_));
    rb.applyTorque(toBullet(body.pendingTorque_));
    rb.applyCentralImpulse(toBullet(body.pendingImpulse_));
    rb.applyTorqueImpulse(toBullet(body.pendingAngularImpulse_));
}

void PhysicsWorld::writeBackPoses()
{
    for (RigidBody* body : bodies_) {
        // Cleared for every body, also those kinematic or out of the world, so a force lasts one
        // step and does not pile up.
        body->pendingForce_ = body->pendingTorque_ = Vector3::zero();
        body->pendingImpulse_ = body->pendingAngularImpulse_ = Vector3::zero();
        if (!body->body_ || !body->inWorld_ || body->isKinematic_)
            continue;
        const btRigidBody& rb = *body->body_;
        // A sleeping body has not moved, so its transform is left untouched.
        if (!rb.isActive())
            continue;
        // Undoes bodyFrame: a frame at (10, 1, 0) with an offset of (0, 1, 0) puts the object back
        // at (10, 0, 0).
        const btTransform pose = rb.getCenterOfMassTransform() *
                                 btTransform(toBullet(body->frameRotation_), toBullet(body->frameOffset_)).inverse();
        Transform* t = body->transform();
        t->setPositionAndRotation(fromBullet(pose.getOrigin()), fromBullet(pose.getRotation()));
        body->lastPosition_ = t->position();
        body->lastRotation_ = t->rotation();
    }
}

void PhysicsWorld::checkJointBreaks()
{
    // Broken joints are collected first, since the handlers run game code and destroying a joint
    // changes the list being walked. The references let the second loop notice a joint that an
    // earlier handler destroyed.
    std::vector<std::pair<Ref<Joint>, float>> broken;
    for (Joint* joint : joints_) {
        if (!joint->constraint_)
            continue;
        const float force = joint->feedback_->m_appliedForceBodyA.length();
        const float torque = joint->feedback_->m_appliedTorqueBodyA.length();
        if (force > joint->breakForce_ || torque > joint->breakTorque_)
            broken.emplace_back(joint, force);
    }
    for (auto& [joint, force] : broken) {
        if (!joint)
            continue;
        dropJoint(*joint);
        // dropJoint marks the joint dirty; clearing that keeps a sync started from the handler
        // from building the broken joint again.
        joint->dirty_ = false;
        if (joint->onBreak)
            joint->onBreak(force);
        // The handler may have destroyed the joint itself.
        if (joint)
            GameObject::destroyImmediate(joint.get());
    }
}

void PhysicsWorld::step(float fixedStep)
{
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(fixedStep > 0.0f))
        return;
    ENGINE_ASSERT(!stepping_, "the physics world stepped from inside its own step");
    if (stepping_) {
        // The contacts being handed out would be gathered again under their feet.
        Log::error("Physics: a step asked for inside a step is skipped");
        return;
    }
    // Clears the flag on every way out of the step, an exception included.
    const struct Stepping
    {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) { flag = true; }
        ~Stepping() { flag = false; }
    } stepping(stepping_);
    fallbackStep = fixedStep;
    applySettings();
    sync(true);
    // Joints built earlier were configured for the step length known then, so each is configured
    // again for this one.
    for (Joint* joint : joints_)
        if (joint->constraint_)
            joint->configure(*joint->constraint_, fixedStep);
    for (RigidBody* body : bodies_)
        if (body->body_ && body->inWorld_)
            applyBodySettings(*body, fixedStep);
    // With a maximum of 0 substeps Bullet takes exactly one step of the given length and carries
    // no time over to the next call.
    world_->stepSimulation(fixedStep, 0, fixedStep);
    writeBackPoses();
    // Triggers carried by bodies sit where their bodies went.
    followTransforms();
    std::vector<Collider*> triggers;
    for (Collider* c : colliders_)
        if (c->object_ && c->isTrigger())
            triggers.push_back(c);
    // Contacts are gathered before the joint breaks, whose handlers may remove objects, and are
    // handed out last, when the world's own work for the step is done.
    contacts_->gather(*dispatcher_, *world_, triggers);
    checkJointBreaks();
    contacts_->deliver();
}

void PhysicsWorld::onWorldStep(float fixedStep)
{
    step(fixedStep);
}

} // namespace engine
