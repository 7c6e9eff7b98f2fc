// The vehicle view's calls for riding on another player's trailer: the ask, the trailer owner's answers, and the word
// to everyone that a vehicle rides a trailer or left it. Every handler runs on this client's copy of the sender's
// vehicle, and the realtime client runs a call through a view only when the server's stamp says the view's owner sent
// it. A ride onto this player's own trailer needs the yes this player gave to exactly that rider; a ride ends on
// every client when either player leaves the room.

#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <sstream>
#include <utility>

using namespace engine;
using wire::RpcTarget;

namespace {

constexpr const char* SendTraileringRequestRPC = "SendTraileringRequestRPC";
constexpr const char* AcceptTraileringRequestRPC = "AcceptTraileringRequestRPC";
constexpr const char* DeclineTraileringRequestRPC = "DeclineTraileringRequestRPC";
constexpr const char* TellEveryoneImOnTrailerRPC = "TellEveryoneImOnTrailerRPC";
constexpr const char* TellEveryoneImOuttaTrailerRPC = "TellEveryoneImOuttaTrailerRPC";

bool inRoom()
{
    const RealtimeClient* client = RealtimeClient::existing();
    return client && client->InRoom();
}

// The player's own trailer in this scene; none without one.
GameObject* ownTrailer()
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->trailer.get() : nullptr;
}

CustomVP::CarController1* playerCar()
{
    const VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerCarController.get() : nullptr;
}

std::string text(const Vector3& v)
{
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

// The trailer owner's answer to the last ask it got, to the asking player; the ask is forgotten either way.
NetworkView* takeRequester()
{
    MultiplayerManager* manager = MultiplayerManager::Instance();
    if (!manager)
        return nullptr;
    const int id = std::exchange(manager->traileringRequesterViewID, -1);
    const RealtimeClient* client = RealtimeClient::existing();
    return client && id > 0 ? client->FindView(id) : nullptr;
}

} // namespace

// --- senders --------------------------------------------------------------------------------------------------------

void VehicleNetView::SendTraileringRequest(VehicleNetView& trailerOwner)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(SendTraileringRequestRPC, trailerOwner.OwnerActor(), {std::int64_t{view->viewID}});
}

void VehicleNetView::AcceptTraileringRequest()
{
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->ShowTraileringRequest(false);
    NetworkView* requester = takeRequester();
    NetworkView* view = netView();
    if (!requester || !view || !inRoom())
        return;
    // The yes is this player's consent to that one rider on its trailer.
    MultiplayerManager::ConsentToRider(requester->ownerActor);
    view->RPC(AcceptTraileringRequestRPC, requester->ownerActor);
}

void VehicleNetView::DeclineTraierlingRequest()
{
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->ShowTraileringRequest(false);
    NetworkView* requester = takeRequester();
    NetworkView* view = netView();
    if (!requester || !view || !inRoom())
        return;
    view->RPC(DeclineTraileringRequestRPC, requester->ownerActor);
}

void VehicleNetView::TellEveryoneImOnTrailer(int id)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(TellEveryoneImOnTrailerRPC, RpcTarget::OthersBuffered, {std::int64_t{id}});
}

void VehicleNetView::TellEveryoneImOuttaTrailer(int id)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(TellEveryoneImOuttaTrailerRPC, RpcTarget::OthersBuffered, {std::int64_t{id}});
}

// --- riding ---------------------------------------------------------------------------------------------------------

void VehicleNetView::rideOn(GameObject& deck, bool own)
{
    if (onOtherPlayerTrailer)
        getOffTrailer(false);
    VehicleDataManager* manager = vehicleDataManager.get();
    wantedPosOnTrailer =
        manager ? manager->AlignOnTrailer(deck) : deck.transform()->inverseTransformPoint(transform()->position());
    if (!own)
        Log::error(WantedPosOnTrailerLog + text(wantedPosOnTrailer));
    transform()->setParent(deck.transform());
    transform()->setLocalPosition(wantedPosOnTrailer);
    if (own)
        if (RigidBody* body = deck.getComponent<RigidBody>()) {
            ownTrailerMass_ = body->mass();
            body->setMass(TrailerMassWithRider);
        }
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->SetTrailerRider(deck, gameObject());
    trailerImOn = deck.transform();
    ridesOwnTrailer_ = own;
    if (RigidBody* body = rb.get()) {
        body->setInterpolation(RigidbodyInterpolation::None);
        body->setKinematic(true);
    }
    onOtherPlayerTrailer = true;
}

void VehicleNetView::getOffTrailer(bool destroying)
{
    if (GameObject* deck = trailerImOn ? trailerImOn->gameObject() : nullptr) {
        if (ridesOwnTrailer_)
            if (RigidBody* body = deck->getComponent<RigidBody>())
                body->setMass(ownTrailerMass_);
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->SetTrailerRider(*deck, nullptr);
    }
    trailerImOn = nullptr;
    ridesOwnTrailer_ = false;
    onOtherPlayerTrailer = false;
    if (destroying)
        return;
    transform()->setParent(nullptr);
    if (RigidBody* body = rb.get()) {
        body->setKinematic(false);
        body->setInterpolation(RigidbodyInterpolation::Interpolate);
    }
}

void VehicleNetView::leaveTrailerRiders()
{
    const GameObject* replica = trailer.get();
    const GameObject* own = IsMine() ? ownTrailer() : nullptr;
    if (!replica && !own)
        return;
    for (VehicleNetView* rider : GameObject::findObjectsOfType<VehicleNetView>()) {
        const GameObject* deck = rider->trailerImOn ? rider->trailerImOn->gameObject() : nullptr;
        if (rider != this && rider->onOtherPlayerTrailer && !rider->IsMine() && deck &&
            (deck == replica || deck == own))
            rider->getOffTrailer(false);
    }
}

// --- handlers -------------------------------------------------------------------------------------------------------

void VehicleNetView::registerTraileringCalls(NetworkView& view)
{
    view.registerRpc(SendTraileringRequestRPC, [this](const RpcArgs& args, const RpcInfo&) {
        const std::optional<int> id = args.getInt(0);
        const NetworkView* own = netView();
        if (!id || IsMine() || !own)
            return;
        // The ask names the asking vehicle, which is the one it came through.
        if (*id != own->viewID)
            return Log::warning("Multiplayer: dropped a trailer ride asked for another player's vehicle");
        if (VehicleLoader::InDroneMode())
            return;
        if (MultiplayerManager* manager = MultiplayerManager::Instance())
            manager->traileringRequesterViewID = *id;
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->ShowTraileringRequest(true);
    });
    view.registerRpc(AcceptTraileringRequestRPC, [this](const RpcArgs&, const RpcInfo&) {
        if (CustomVP::CarController1* car = playerCar(); car && !IsMine())
            car->OnLoadOnTrailerResponseAccepted(this);
    });
    view.registerRpc(DeclineTraileringRequestRPC, [this](const RpcArgs&, const RpcInfo&) {
        if (CustomVP::CarController1* car = playerCar(); car && !IsMine())
            car->OnLoadOnTrailerResponseDeclined(this);
    });
    view.registerRpc(TellEveryoneImOnTrailerRPC, [this](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<int> id = args.getInt(0);
        if (!id || IsMine())
            return;
        NetworkView* owner = RealtimeClient::current().FindView(*id);
        if (!owner)
            return;
        if (owner->IsMine()) {
            // Only onto this player's own trailer when this player said yes to exactly that rider.
            if (!MultiplayerManager::ConsentedToRider(info.sender))
                return Log::warning("Multiplayer: dropped a ride on this trailer nobody agreed to");
            if (GameObject* deck = ownTrailer())
                rideOn(*deck, true);
        } else if (auto* other = owner->gameObject()->getComponent<VehicleNetView>(); other && other->trailer) {
            rideOn(*other->trailer, false);
        }
    });
    view.registerRpc(TellEveryoneImOuttaTrailerRPC, [this](const RpcArgs&, const RpcInfo& info) {
        if (IsMine())
            return;
        MultiplayerManager::ForgetRider(info.sender);
        if (onOtherPlayerTrailer)
            getOffTrailer(false);
    });
}
