/*
 * Lets a player ask to ride on another player's trailer, and ends that ride. doTrailering rebuilds
 * the offer from scratch on each call, then acts on the buttons and finally on owners that have
 * vanished. A request moves through waitingForTrailerResponse to loadedOnOtherPlayerTrailer, and
 * the two response handlers settle it. ownerOfTrailer is first the offered owner and then the host
 * of the ride, while ownerOfTrailerWeWantToLoadOn is set only during the wait.
 */
#include "vehicle/physics/CarController1.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/services/DrivingSceneServices.h"
#include "vehicle/services/MultiplayerServices.h"

using namespace engine;

namespace CustomVP {

namespace {

constexpr const char* kLoadOnOtherTrailer = "LoadOnOtherTrailer";
constexpr const char* kUnloadFromOtherTrailer = "UnloadFromOtherTrailer";
constexpr const char* kCancelTrailerLoadWaiting = "CancelTrailerLoadWaiting";
constexpr const char* kAcceptTrailering = "AcceptTrailering";
constexpr const char* kDeclineTrailering = "DeclineTrailering";

// The player's own trailer is hitched to this vehicle.
bool ownTrailerHitched()
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    const GameObject* own = loader ? loader->trailer.get() : nullptr;
    const DrivingSceneServices* scene = DrivingSceneServices::get();
    if (!own || !scene)
        return false;
    const std::optional<DrivingSceneServices::Trailer> hitch = scene->TrailerOf(*own);
    return hitch && hitch->connected;
}

} // namespace

// Without a vehicleDataManager the answer is false, so such a vehicle can still be offered a
// trailer, but LoadOnOtherTrailer then refuses to load it.
bool CarController1::isBike() const
{
    return vehicleDataManager && vehicleDataManager->vehicleType == VehicleType::Bike;
}

void CarController1::doTrailering()
{
    DrivingSceneServices* scene = DrivingSceneServices::get();
    MultiplayerServices* rooms = MultiplayerServices::get();
    if (!scene || !scene->HasHud() || !rooms || !rooms->InRoom())
        return;
    // The offer is withdrawn first and granted again only by the scan below, so a trailer that
    // moved out of reach loses its button on the next call.
    scene->ShowLoadOnOtherTrailerButton(false);
    scene->ShowUnloadFromOtherTrailerButton(loadedOnOtherPlayerTrailer);
    loadOffered_ = false;

    // The scan overwrites ownerOfTrailer, so it must not run during a ride: the unload message and
    // the vanished-owner check both need the host kept there.
    if (!isBike() && !loadedOnOtherPlayerTrailer && !waitingForTrailerResponse && !scene->WinchMode() &&
        !ownTrailerHitched()) {
        const Vector3 here = transform()->position();
        // Every qualifying trailer is looked at: the last one in the room's order is offered.
        for (const MultiplayerServices::PlayerTrailer& t : rooms->PlayersTrailers()) {
            if (!t.owner || !t.trailer || t.carOnTrailer)
                continue;
            // A trailer qualifies only if it has a hitch record, carries nothing and is connected
            // according to mpConnected. Your own trailer is judged by connected instead.
            const std::optional<DrivingSceneServices::Trailer> hitch = scene->TrailerOf(*t.trailer);
            if (!hitch || hitch->carrying || !hitch->mpConnected)
                continue;
            if (Vector3::distance(t.trailer->transform()->position(), here) >= OtherTrailerReach)
                continue;
            scene->ShowLoadOnOtherTrailerButton(true);
            ownerOfTrailer = t.owner;
            loadOffered_ = true;
        }
    }

    // The load button asks only while a trailer is offered: the player last in reach may have left, driven off or
    // taken someone else since.
    if (VirtualInput::getButtonUp(kLoadOnOtherTrailer) && loadOffered_ && ownerOfTrailer)
        SendLoadOnTrailerRequest(ownerOfTrailer);
    if (VirtualInput::getButtonUp(kUnloadFromOtherTrailer) && loadedOnOtherPlayerTrailer)
        UnloadFromOtherTrailer();
    if (VirtualInput::getButtonUp(kCancelTrailerLoadWaiting))
        CancelTrailerLoadWaiting();
    // Here the player is on the answering side. Only their own view is passed, so finding the
    // request that is meant is left to the multiplayer service.
    if (VirtualInput::getButtonUp(kAcceptTrailering))
        rooms->AcceptTraileringRequest(myTransformView);
    if (VirtualInput::getButtonUp(kDeclineTrailering))
        rooms->DeclineTraierlingRequest(myTransformView);

    // These checks catch an owner whose reference has become empty without a button press.
    // Otherwise the car would stay loaded, or its controls would stay switched off while waiting
    // for an answer.
    if (loadedOnOtherPlayerTrailer && !ownerOfTrailer)
        UnloadFromOtherTrailer();
    if (waitingForTrailerResponse && !ownerOfTrailerWeWantToLoadOn)
        CancelTrailerLoadWaiting();
}

// The waiting state is stored before the request goes out, because both response handlers ignore a
// sender that doesn't match it. Controls stay off until CancelTrailerLoadWaiting, which also runs
// after a successful load.
void CarController1::SendLoadOnTrailerRequest(const Ref<VehicleNetView>& otherTView)
{
    ownerOfTrailerWeWantToLoadOn = otherTView;
    waitingForTrailerResponse = true;
    if (DrivingSceneServices* scene = DrivingSceneServices::get()) {
        scene->ShowWaitingForTrailerResponse(true);
        scene->ShowLoadOnOtherTrailerButton(false);
        scene->ToggleCarExtras(false);
        scene->ToggleCarControls(false);
        scene->ToggleWinchControls(false);
    }
    vehicleIsActive = false;
    if (MultiplayerServices* rooms = MultiplayerServices::get())
        rooms->SendTraileringRequest(myTransformView, otherTView);
}

// Undoes what SendLoadOnTrailerRequest switched off. The load button isn't restored here, since
// doTrailering decides that on its next call. Calling it with no request pending does no more than
// set the same values again.
void CarController1::CancelTrailerLoadWaiting()
{
    ownerOfTrailerWeWantToLoadOn = nullptr;
    waitingForTrailerResponse = false;
    if (DrivingSceneServices* scene = DrivingSceneServices::get()) {
        scene->ShowWaitingForTrailerResponse(false);
        scene->ToggleCarExtras(true);
        scene->ToggleCarControls(true);
        scene->ToggleWinchControls(true);
    }
    vehicleIsActive = true;
}

void CarController1::OnLoadOnTrailerResponseDeclined(const Ref<VehicleNetView>& sender)
{
    // Views are compared by the object they refer to, so a refusal from an owner asked earlier
    // doesn't end the present wait.
    if (ownerOfTrailerWeWantToLoadOn && sender.object() == ownerOfTrailerWeWantToLoadOn.object() &&
        waitingForTrailerResponse)
        CancelTrailerLoadWaiting();
}

void CarController1::OnLoadOnTrailerResponseAccepted(const Ref<VehicleNetView>& sender)
{
    // A yes to a request this player no longer waits for (cancelled, or asked of someone else) loads nothing.
    if (ownerOfTrailerWeWantToLoadOn && sender.object() == ownerOfTrailerWeWantToLoadOn.object() &&
        waitingForTrailerResponse)
        LoadOnOtherTrailer(ownerOfTrailerWeWantToLoadOn);
    // Clearing must follow the load: LoadOnOtherTrailer receives ownerOfTrailerWeWantToLoadOn by
    // reference, and the cancel empties it. The controls also come back when the load found no
    // trailer.
    if (waitingForTrailerResponse)
        CancelTrailerLoadWaiting();
}

void CarController1::LoadOnOtherTrailer(const Ref<VehicleNetView>& trailerOwner)
{
    MultiplayerServices* rooms = MultiplayerServices::get();
    const Ref<GameObject> trailer = rooms ? rooms->TrailerOf(trailerOwner) : nullptr;
    // Everything needed is checked before any state changes, so a failed load leaves no
    // half-started ride.
    if (!trailer || !vehicleDataManager)
        return;
    vehicleDataManager->LoadOnTrailer(*trailer, false);
    // The ride ends with this player: the unload and the clean-up follow the trailer's owner.
    ownerOfTrailer = trailerOwner;
    rooms->TellEveryoneImOnTrailer(myTransformView, trailerOwner);
    loadedOnOtherPlayerTrailer = true;
    // Interpolation stays off for the length of the ride, and UnloadFromOtherTrailer turns it back
    // on.
    if (m_Rigidbody)
        m_Rigidbody->setInterpolation(RigidbodyInterpolation::None);
}

// Serves both the unload button and the clean-up after a vanished host. ownerOfTrailer isn't
// reset, which is harmless to the load button because that also requires loadOffered_.
void CarController1::UnloadFromOtherTrailer()
{
    if (auto* joint = gameObject()->getComponent<ConfigurableJoint>())
        GameObject::destroyImmediate(joint);
    if (vehicleDataManager)
        vehicleDataManager->trailerImOn = nullptr;
    if (MultiplayerServices* rooms = MultiplayerServices::get())
        rooms->TellEveryoneImOuttaTrailer(myTransformView, ownerOfTrailer);
    loadedOnOtherPlayerTrailer = false;
    if (m_Rigidbody)
        m_Rigidbody->setInterpolation(RigidbodyInterpolation::Interpolate);
}

} // namespace CustomVP
