/*
 * Carries a rigid body's two velocities from the writing side of the stream into fields on the
 * reading side. A check, scheduled at start and found again by name, later uses those fields to
 * decide whether a remote copy keeps its body. Outside a room or in the menu scene the component
 * switches itself off when created.
 */
#include "multiplayer/RigidbodyNetView.h"

#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"

#include <algorithm>
#include <cctype>

namespace {

const bool registered = [] {
    engine::CallRegistry::add<RigidbodyNetView>("CheckForces", &RigidbodyNetView::CheckForces);
    return true;
}();

bool inRoomOutsideMenu()
{
    const engine::RealtimeClient* client = engine::RealtimeClient::existing();
    std::string scene = engine::SceneManager::activeSceneName();
    // Lower-casing makes "Menu" and "MENU" match as well.
    std::transform(scene.begin(), scene.end(), scene.begin(), [](unsigned char c) { return std::tolower(c); });
    return client && client->InRoom() && scene != "menu";
}

} // namespace

void RigidbodyNetView::onCreate()
{
    if (!inRoomOutsideMenu())
        setEnabled(false);
}

void RigidbodyNetView::onStart()
{
    rb = gameObject()->getComponent<engine::RigidBody>();
    carController = gameObject()->getComponent<CustomVP::CarController1>();
    invoke("CheckForces", CheckDelay);
}

void RigidbodyNetView::OnSerializeView(engine::NetStream& stream)
{
    if (stream.isWriting()) {
        engine::RigidBody* body = rb.get();
        // Zeros stand in for a missing body, so the reader still finds two vectors in their
        // places.
        stream.sendCompact(body ? body->velocity() : engine::Vector3::zero());
        stream.sendCompact(body ? body->angularVelocity() : engine::Vector3::zero());
        return;
    }
    if (std::optional<engine::Vector3> v = stream.readVector3()) {
        Velocity = *v;
        // If the stream ends after the first vector, the previous angular velocity stays.
        if (std::optional<engine::Vector3> w = stream.readVector3())
            AngularVelocity = *w;
    }
}

void RigidbodyNetView::onUpdate()
{
    if (!rb)
        engine::GameObject::destroy(this);
}

void RigidbodyNetView::CheckForces()
{
    const engine::NetworkView* view = gameObject()->getComponent<engine::NetworkView>();
    if (view && view->IsMine())
        return;
    // A remote copy that happens to stand still keeps its body as long as it has a car controller.
    if (Velocity == engine::Vector3::zero() && AngularVelocity == engine::Vector3::zero() &&
        !gameObject()->getComponent<CustomVP::CarController1>())
        SwitchToOldApproach();
}

void RigidbodyNetView::SwitchToOldApproach()
{
    if (engine::RigidBody* body = rb.get())
        engine::GameObject::destroy(body);
    rb = nullptr;
    engine::GameObject::destroy(this);
}
