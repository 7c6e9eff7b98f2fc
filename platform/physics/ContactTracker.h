#pragma once

#include "platform/core/Object.h"
#include "platform/physics/Collision.h"

#include <map>
#include <utility>
#include <vector>

class btCollisionDispatcher;
class btCollisionWorld;

namespace engine {

class Collider;
class PhysicsWorld;

// Turns Bullet's contact manifolds and the overlaps of triggers after a world step into enter, stay and exit events
// per pair of colliders, and hands them to the components afterwards.
//
// Design: every event of a step is gathered first and delivered second, each through weak references checked just
// before the call, so a callback may destroy or disable anything (itself, the other side, the next receiver)
// without the rest of the delivery touching freed memory. A collider that leaves the world drops its pairs without
// an exit event: an object switched off while inside a trigger says nothing more.
class ContactTracker
{
public:
    explicit ContactTracker(PhysicsWorld& world) : world_(world) {}

    void gather(btCollisionDispatcher& dispatcher, btCollisionWorld& world, const std::vector<Collider*>& triggers);
    void deliver();
    void forget(const Collider& collider);

private:
    enum class Kind
    {
        CollisionEnter,
        CollisionStay,
        CollisionExit,
        TriggerEnter,
        TriggerStay,
        TriggerExit
    };
    using Key = std::pair<const Collider*, const Collider*>;
    // A touching pair, as seen from its first collider.
    struct Touch
    {
        Collider* a = nullptr;
        Collider* b = nullptr;
        Vector3 impulseOnA;
        std::vector<ContactPoint> pointsOfA;
        Vector3 velocityOfBAgainstA;
    };
    struct Event
    {
        Kind kind;
        Ref<Collider> self;
        Ref<Collider> other;
        Collision collision;
    };

    static Vector3 pointVelocity(const Collider* collider, const Vector3& point);
    void gatherContacts(btCollisionDispatcher& dispatcher, std::map<Key, Touch>& now);
    void gatherTriggers(btCollisionWorld& world, const std::vector<Collider*>& triggers, std::map<Key, Touch>& now);
    void addContactEvents(Kind kind, const Touch& touch);
    void addTriggerEvents(Kind kind, const Touch& touch);
    void compare(const std::map<Key, Touch>& before, const std::map<Key, Touch>& now, bool triggers);

    PhysicsWorld& world_;
    std::map<Key, Touch> contacts_;
    std::map<Key, Touch> triggers_;
    std::vector<Event> events_;
};

} // namespace engine
