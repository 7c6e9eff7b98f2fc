/*
 * Counts how often other vehicles run into this player's and, at the limit, asks whether to block
 * or allow collisions with that vehicle. Collisions feed RegisterHit, which keeps one record per
 * vehicle; onUpdate ages the records and reads the two answer buttons. currentRammingVehicle is an
 * index into the records, so whatever erases one must also correct it.
 */
#include "multiplayer/RammingChecker.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <cmath>

using namespace engine;

namespace {

// Prefers the DisplayName property, falls back to the nickname when it is absent or not a string,
// and gives dashes when the view has no owner.
std::string displayNameOf(const NetworkView* view)
{
    const RealtimePlayer* owner = view ? view->Owner() : nullptr;
    if (!owner)
        return "-------";
    auto it = owner->customProperties.find("DisplayName");
    const std::string* name = it == owner->customProperties.end() ? nullptr : std::get_if<std::string>(&it->second);
    return name ? *name : owner->nickName;
}

} // namespace

RammingVehicle::RammingVehicle(NetworkView* view) : pView(view), playerName(displayNameOf(view)) {}

void RammingChecker::onStart()
{
    tView = gameObject()->getComponent<VehicleNetView>();
    const RealtimeClient* client = RealtimeClient::existing();
    // Only this player's own vehicle in a room keeps count; elsewhere the component turns itself
    // off and RegisterHit returns at once.
    if (!tView || !tView->IsMine() || !client || !client->InRoom())
        setEnabled(false);
}

void RammingChecker::onCollisionEnter(const Collision& collision)
{
    GameObject* other = collision.gameObject.get();
    if (!other)
        return;
    RegisterHit(other->getComponentInParent<NetworkView>(), other->transform()->position(), other->layer());
}

void RammingChecker::RegisterHit(NetworkView* other, const Vector3& otherPosition, int otherLayer)
{
    if (!enabled() || ShowingRammingMessage || otherLayer != VehicleLayer)
        return;
    // Points from this vehicle to the other. Under 60 degrees from the nose the hit is this
    // player's doing; a vehicle at the side (90) or behind (180) counts.
    const Vector3 d = otherPosition - transform()->position();
    const Vector3 forward = transform()->forward();
    // A zero-length vector has no direction, so no angle could be judged.
    if (d.magnitude() * forward.magnitude() < 1e-15f)
        return;
    // The player drove into the other vehicle: not ramming.
    if (Vector3::angle(forward, d) < 60.0f)
        return;
    if (!other)
        return;
    for (std::size_t i = 0; i < rammingVehicles.size(); ++i) {
        RammingVehicle& record = rammingVehicles[i];
        if (record.pView.get() != other)
            continue;
        if (record.AllowCollisions)
            return;
        // The question comes on the first hit after the count has reached the limit, and this hit
        // needs no pause before it.
        if (record.RammingCount == HitsBeforeAsking) {
            currentRammingVehicle = i;
            ShowBlockCollisionMessage();
        } else if (record.TimeSinceLastRamming > 1.0f) {
            // Hits within a second of the last counted one are ignored, so one long scrape is not
            // counted many times.
            ++record.RammingCount;
            record.TimeSinceLastRamming = 0.0f;
        }
        return;
    }
    // The first hit only opens the record; counting starts with later ones.
    rammingVehicles.emplace_back(other);
}

void RammingChecker::ShowBlockCollisionMessage()
{
    // No window opens in drone mode. The record keeps its full count, so a later hit can ask
    // again.
    if (VehicleLoader::InDroneMode() || !currentRammingVehicle)
        return;
    ShowingRammingMessage = true;
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->ShowRammingWindow(rammingVehicles[*currentRammingVehicle].playerName);
}

void RammingChecker::onUpdate()
{
    const float dt = Time::frameTime();
    // Runs backwards so that erasing a record does not shift those still to be visited.
    for (std::size_t i = rammingVehicles.size(); i-- > 0;) {
        rammingVehicles[i].TimeSinceLastRamming += dt;
        if (rammingVehicles[i].TimeSinceLastRamming > RecordLifetime) {
            if (currentRammingVehicle == i)
                currentRammingVehicle.reset();
            else if (currentRammingVehicle && *currentRammingVehicle > i)
                --*currentRammingVehicle;
            rammingVehicles.erase(rammingVehicles.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (VirtualInput::getButtonDown(VirtualInputNames::BlockCollisions))
        BlockCollisions();
    if (VirtualInput::getButtonDown(VirtualInputNames::AllowCollisions))
        AllowCollisions();
}

void RammingChecker::BlockCollisions()
{
    if (!currentRammingVehicle)
        return;
    const RammingVehicle record = rammingVehicles[*currentRammingVehicle];
    Log::info("Blocking collisions");
    Log::info(record.playerName);
    // The other vehicle may have gone while the question was open; then only the record is
    // dropped.
    if (NetworkView* other = record.pView.get()) {
        for (Collider* collider : other->gameObject()->getComponentsInChildren<Collider>(true))
            collider->setEnabled(false);
        // The colliders above belong to this game's copy of the other vehicle, so its owner is
        // told separately, by actor number.
        if (VehicleNetView* mine = tView.get())
            mine->SendDisableMyCollidersEvent(other->ownerActor);
    }
    rammingVehicles.erase(rammingVehicles.begin() + static_cast<std::ptrdiff_t>(*currentRammingVehicle));
    currentRammingVehicle.reset();
    ShowingRammingMessage = false;
}

void RammingChecker::AllowCollisions()
{
    if (!currentRammingVehicle)
        return;
    Log::info("Allowing collisions");
    // The record stays, unlike after blocking, because its flag is what makes RegisterHit ignore
    // this vehicle. It still expires RecordLifetime after the last counted hit, and counting then
    // starts afresh.
    rammingVehicles[*currentRammingVehicle].AllowCollisions = true;
    currentRammingVehicle.reset();
    ShowingRammingMessage = false;
}
