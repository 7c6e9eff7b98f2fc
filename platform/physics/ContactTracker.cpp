/*
 * After a world step, gather reads Bullet's manifolds and runs a contact test per trigger, filling
 * one map of touching pairs from each source. compare sets each new map against the one kept from
 * the step before and queues enter, stay and exit events; the new map then replaces the old.
 * deliver empties that queue into component callbacks. forget takes a collider out of the kept
 * maps, which hold plain pointers, so it has to run before the collider is freed.
 */
#include "platform/physics/ContactTracker.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/OverlapCollector.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

namespace {

// Contact points this far apart still count as touching: Bullet keeps points a little before they meet.
constexpr float ContactSlop = 0.01f;

} // namespace

Vector3 ContactTracker::pointVelocity(const Collider* collider, const Vector3& point)
{
    const RigidBody* body = collider->attachedRigidbody();
    if (!body)
        return Vector3::zero();
    // Velocities as they were before the step: a hit reports how fast the two met, not the rest they came to.
    return body->velocityBeforeStep(point);
}

void ContactTracker::gatherContacts(btCollisionDispatcher& dispatcher, std::map<Key, Touch>& now)
{
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& p = manifold->getContactPoint(j);
            if (p.getDistance() > ContactSlop)
                continue;
            // The collider is looked up per point, since one Bullet object may carry several
            // colliders and the point's index tells them apart.
            Collider* a = PhysicsWorld::colliderOf(manifold->getBody0(), p.m_index0);
            Collider* b = PhysicsWorld::colliderOf(manifold->getBody1(), p.m_index1);
            if (!a || !b || a == b)
                continue;
            // Bullet's normal points from b to a: the way a is pushed.
            Vector3 normal = fromBullet(p.m_normalWorldOnB);
            Vector3 pointOnA = fromBullet(p.getPositionWorldOnA());
            // The lower address goes first, so a pair has the same key whichever way round Bullet
            // lists it, in this step and the next. The swap also turns the normal and takes the
            // point on the other surface, so both still belong to a.
            if (b < a) {
                std::swap(a, b);
                normal = -normal;
                pointOnA = fromBullet(p.getPositionWorldOnB());
            }
            Touch& touch = now[Key(a, b)];
            // Only the first point of a pair fills in the colliders and the relative velocity. An
            // empty list marks a fresh entry, so the point must be added after this test.
            if (touch.pointsOfA.empty()) {
                touch.a = a;
                touch.b = b;
                touch.velocityOfBAgainstA = pointVelocity(b, pointOnA) - pointVelocity(a, pointOnA);
            }
            // Impulses add up over the pair's points: with a normal of (0, 1, 0), points of 2 and
            // 3 give (0, 5, 0).
            touch.impulseOnA += normal * p.getAppliedImpulse();
            touch.pointsOfA.push_back({pointOnA, normal, p.getDistance(), a, b});
        }
    }
}

void ContactTracker::gatherTriggers(btCollisionWorld& world, const std::vector<Collider*>& triggers,
                                    std::map<Key, Touch>& now)
{
    for (Collider* trigger : triggers) {
        const btCollisionObject* self = world_.standaloneObject(*trigger);
        if (!self)
            continue;
        const RigidBody* triggerBody = trigger->attachedRigidbody();
        OverlapCollector collector(world_, self, Physics::AllLayers);
        // Two colliders that never move cannot enter each other: a fixed trigger does not even look at fixed ground.
        collector.skipFixed = !triggerBody;
        world.contactTest(const_cast<btCollisionObject*>(self), collector);
        for (Collider* other : collector.found) {
            if (!world_.collide(*trigger, *other))
                continue;
            const RigidBody* otherBody = other->attachedRigidbody();
            if (otherBody && !otherBody->detectCollisions())
                continue;
            // A body's own colliders are not inside its triggers.
            if ((!triggerBody && !otherBody) || (triggerBody && otherBody == triggerBody))
                continue;
            Collider* a = trigger;
            Collider* b = other;
            if (b < a)
                std::swap(a, b);
            // Two overlapping triggers can find each other in turn; the ordered key folds both
            // finds into one entry.
            Touch& touch = now[Key(a, b)];
            touch.a = a;
            touch.b = b;
        }
    }
}

void ContactTracker::gather(btCollisionDispatcher& dispatcher, btCollisionWorld& world,
                            const std::vector<Collider*>& triggers)
{
    std::map<Key, Touch> contacts;
    gatherContacts(dispatcher, contacts);
    // compare needs the old map, so it is replaced only afterwards.
    compare(contacts_, contacts, false);
    contacts_ = std::move(contacts);

    std::map<Key, Touch> overlaps;
    gatherTriggers(world, triggers, overlaps);
    compare(triggers_, overlaps, true);
    triggers_ = std::move(overlaps);
}

void ContactTracker::compare(const std::map<Key, Touch>& before, const std::map<Key, Touch>& now, bool triggers)
{
    auto add = [&](Kind contactKind, Kind triggerKind, const Touch& touch) {
        if (triggers)
            addTriggerEvents(triggerKind, touch);
        else
            addContactEvents(contactKind, touch);
    };
    // A pair in both maps stays, one only in the new map enters, and the second loop ends those
    // only in the old map. With P and Q before and Q and R now, Q gets a stay, R an enter and,
    // last, P an exit.
    for (const auto& [key, touch] : now)
        add(before.count(key) ? Kind::CollisionStay : Kind::CollisionEnter,
            before.count(key) ? Kind::TriggerStay : Kind::TriggerEnter, touch);
    for (const auto& [key, touch] : before)
        if (!now.count(key))
            add(Kind::CollisionExit, Kind::TriggerExit, touch);
}

void ContactTracker::addContactEvents(Kind kind, const Touch& touch)
{
    // The touch is stored from a's side, so b's event negates impulse, velocity and normals. If a
    // rests and b arrives at (0, -4, 0), a is told (0, -4, 0) and b is told (0, 4, 0).
    auto side = [&](Collider* self, Collider* other, bool flip) {
        Event event{kind, self, other, {}};
        Collision& c = event.collision;
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = other->gameObject();
        // An exit has no current points, so its impulse, velocity and contacts stay at their
        // defaults.
        if (kind != Kind::CollisionExit) {
            c.impulse = flip ? -touch.impulseOnA : touch.impulseOnA;
            c.relativeVelocity = flip ? -touch.velocityOfBAgainstA : touch.velocityOfBAgainstA;
            for (const ContactPoint& p : touch.pointsOfA)
                c.contacts.push_back(flip ? ContactPoint{p.point, -p.normal, p.separation, self, other} : p);
        }
        events_.push_back(std::move(event));
    };
    side(touch.a, touch.b, false);
    side(touch.b, touch.a, true);
}

void ContactTracker::addTriggerEvents(Kind kind, const Touch& touch)
{
    events_.push_back({kind, touch.a, touch.b, {}});
    events_.push_back({kind, touch.b, touch.a, {}});
}

void ContactTracker::forget(const Collider& collider)
{
    // erase returns the iterator after the removed entry, so the loop must not step again in that
    // case.
    for (auto* pairs : {&contacts_, &triggers_})
        for (auto it = pairs->begin(); it != pairs->end();)
            it = (it->first.first == &collider || it->first.second == &collider) ? pairs->erase(it) : std::next(it);
}

void ContactTracker::deliver()
{
    // The queue is moved out before any callback runs, so an event queued during delivery would
    // land in the emptied member, not in the list being walked.
    std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const Event& event : events) {
        if (!event.self || !event.other || !event.self->isActiveAndEnabled())
            continue;
        // The collider's own object hears of it, and so does its rigid body's object when that is another one.
        std::vector<Ref<GameObject>> receivers{event.self->gameObject()};
        if (const RigidBody* body = event.self->attachedRigidbody())
            if (body->gameObject() != event.self->gameObject())
                receivers.emplace_back(body->gameObject());
        for (const Ref<GameObject>& receiver : receivers) {
            if (!receiver)
                continue;
            // The components are listed up front, because a callback may add or remove some and
            // shift the indices. One added meanwhile misses this event.
            std::vector<Ref<Component>> components;
            for (int i = 0; i < receiver->componentCount(); ++i)
                components.emplace_back(receiver->component(i));
            for (const Ref<Component>& component : components) {
                // event.other is tested again for each component, as an earlier callback may have
                // destroyed it and the trigger calls dereference it.
                if (!component || !component->isActiveAndEnabled() || !event.other)
                    continue;
                switch (event.kind) {
                case Kind::CollisionEnter:
                    component->onCollisionEnter(event.collision);
                    break;
                case Kind::CollisionStay:
                    component->onCollisionStay(event.collision);
                    break;
                case Kind::CollisionExit:
                    component->onCollisionExit(event.collision);
                    break;
                case Kind::TriggerEnter:
                    component->onTriggerEnter(*event.other);
                    break;
                case Kind::TriggerStay:
                    component->onTriggerStay(*event.other);
                    break;
                case Kind::TriggerExit:
                    component->onTriggerExit(*event.other);
                    break;
                }
            }
        }
    }
}

} // namespace engine
