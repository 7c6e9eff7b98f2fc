// The vehicle view's calls for towing between players: the winch's request, answer and cable messages, and the
// hitched state of a trailer for its replicas. Every handler runs on this client's copy of the sender's vehicle, and
// the realtime client runs a call through a view only when the server's stamp says the view's owner sent it, so the
// view a handler runs on is who sent the call; actor numbers inside the texts are believed only where they name
// someone else.

#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "multiplayer/WinchCableText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/TrailerWheelCollider.h"
#include "vehicle/services/DrivingSceneServices.h"

using namespace engine;
using wire::RpcTarget;

namespace {

// Lets players winch each other's vehicles and keeps cables and trailer hitches in step on the
// other clients. A request goes to one player, whose yes or no comes back through that player's
// own view; attach and detach are likewise told to the one vehicle concerned, while cables are
// announced to all others so they can show them. Handlers pass the copy they run on to the driving
// scene as the other party. The hitch state is also stored on the view, so it does not matter
// whether it or the trailer replica arrives first.
constexpr const char* GetWinchRequest = "GetWinchRequest";
constexpr const char* WinchRequestAccepted = "WinchRequestAccepted";
constexpr const char* WinchRequestDeclined = "WinchRequestDeclined";
constexpr const char* OtherCarAttachedToUs = "OtherCarAttachedToUs";
constexpr const char* OtherCarDetachedFromUs = "OtherCarDetachedFromUs";
constexpr const char* DynamicCableCreated = "DynamicCableCreated";
constexpr const char* StaticCableCreated = "StaticCableCreated";
constexpr const char* CableDestroyed = "CableDestroyed";
constexpr const char* ChangeTrailerMpConnectedStateRPC = "ChangeTrailerMpConnectedStateRPC";

// Senders test this after the view itself. When either is missing the call is simply not made:
// nothing is queued for a later room.
bool inRoom()
{
    const RealtimeClient* client = RealtimeClient::existing();
    return client && client->InRoom();
}

// The player's shown name as the room knows it; the nickname when the player set none.
std::string displayName(int actor)
{
    // A player the room no longer lists gives empty text. A name property that holds something
    // other than text is passed over, and the nickname is used instead.
    const RealtimePlayer* player = RealtimeClient::current().Player(actor);
    if (!player)
        return std::string();
    const auto it = player->customProperties.find(MultiplayerManager::DisplayNameKey);
    if (it != player->customProperties.end())
        if (const std::string* name = std::get_if<std::string>(&it->second))
            return *name;
    return player->nickName;
}

// The scene's winch; none in a scene without one.
DrivingSceneServices* winch()
{
    // Folds "no scene" and "scene without a winch" into one null, so the handlers need a single
    // test. The trailer code asks for the scene directly, because hitching does not depend on a
    // winch.
    DrivingSceneServices* scene = DrivingSceneServices::get();
    return scene && scene->HasWinch() ? scene : nullptr;
}

} // namespace

// --- senders --------------------------------------------------------------------------------------------------------

void VehicleNetView::SendWinchRequest(VehicleNetView& targetCar)
{
    // Addressed to the target's owner alone. With actor 3 asking actor 5, the text "3" goes to 5;
    // the handler there does not read it, since the view it runs on already tells who asked.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(GetWinchRequest, targetCar.OwnerActor(), {std::to_string(OwnerActor())});
}

void VehicleNetView::SendWinchAcceptation(VehicleNetView& requesterCar)
{
    // The requester receives this on its copy of the accepting vehicle, which is how it knows
    // whose yes it got.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(WinchRequestAccepted, requesterCar.OwnerActor(), {std::to_string(OwnerActor())});
}

void VehicleNetView::SendWinchDeclination(VehicleNetView& requesterCar)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(WinchRequestDeclined, requesterCar.OwnerActor());
}

void VehicleNetView::SendWinchAttachEvent(VehicleNetView& TargetCar)
{
    // Told to the owner of the hooked vehicle only; the other players learn of the cable from the
    // cable creation call.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(OtherCarAttachedToUs, TargetCar.OwnerActor(), {std::to_string(OwnerActor())});
}

void VehicleNetView::SendWinchDetachEvent(VehicleNetView& targetCar)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(OtherCarDetachedFromUs, targetCar.OwnerActor());
}

void VehicleNetView::SendDynamicCableCreationEvent(const std::string& CableID, const std::string& TargetCarID)
{
    // The target starts as 0 and is filled in by the parse. Sent by actor 2 with TargetCarID "5",
    // the record names sender 2 and target 5; an id that is not a number ends the method before
    // anything is sent.
    WinchCableText::CarToCar cable{CableID, OwnerActor(), 0};
    if (!text::parseInt(TargetCarID, cable.targetActor))
        return;
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(DynamicCableCreated, RpcTarget::Others, {WinchCableText::write(cable)});
}

void VehicleNetView::SendStaticCableCreationEvent(const std::string& CableID, const Vector3& TargetPos)
{
    // The far end is a fixed point, not a vehicle, so the record carries a position in place of a
    // second actor number.
    const WinchCableText::CarToStatic cable{CableID, OwnerActor(), TargetPos};
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(StaticCableCreated, RpcTarget::Others, {WinchCableText::write(cable)});
}

void VehicleNetView::SendCableDestroyingEvent(const std::string& CableID)
{
    // Only the cable's id is sent; receivers add the sender's actor number from the server's
    // stamp.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(CableDestroyed, RpcTarget::Others, {CableID});
}

void VehicleNetView::ChangeTrailerMpConnectedState(bool mpConnected)
{
    // Stored before the room test, so the view knows the state even when no call goes out. The
    // call is buffered because a player joining later must also learn whether the trailer is
    // hitched.
    trailerMpConnected = mpConnected;
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(ChangeTrailerMpConnectedStateRPC, RpcTarget::OthersBuffered, {mpConnected});
}

// --- replicas and markers -------------------------------------------------------------------------------------------

void VehicleNetView::becomeTrailerReplica(GameObject& made)
{
    // The owner's trailer rolls on the owner's client; this copy only follows its pose.
    for (CustomVP::TrailerWheelCollider* wheel : made.getComponentsInChildren<CustomVP::TrailerWheelCollider>(true))
        GameObject::destroyImmediate(wheel);
    // The wheel colliders must be gone by now, which is why they are destroyed immediately and not
    // at the end of the frame. The stored hitch state is handed over because the owner may have
    // told it before this replica was made.
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->MakeTrailerReplica(made, *this, trailerMpConnected);
}

void VehicleNetView::offerWinchTarget()
{
    DrivingSceneServices* manager = winch();
    const VehicleDataManager* data = vehicleDataManager.get();
    if (!manager || !data)
        return;
    using CustomVP::VehicleType;
    // Any other vehicle type returns here and gets no marker.
    if (data->vehicleType != VehicleType::Truck && data->vehicleType != VehicleType::SideBySide &&
        data->vehicleType != VehicleType::Crawler)
        return;
    // The marker is tied to the top of the vehicle's hierarchy, not to the object this component
    // sits on; it gets both the position at this moment and the transform itself.
    Transform* root = transform()->root();
    manager->AddWinchTarget(root->position(), root, true);
}

// --- handlers -------------------------------------------------------------------------------------------------------

void VehicleNetView::registerTowingCalls()
{
    NetworkView* view = netView();
    view->registerRpc(GetWinchRequest, [this](const RpcArgs&, const RpcInfo& info) {
        // Here this is the asking player's vehicle, and passing it on gives the answer an owner to
        // be addressed to. The name shown comes from the stamped sender, not from the text in the
        // call.
        if (DrivingSceneServices* w = winch(); w && !IsMine())
            w->OnWinchRequest(*this, displayName(info.sender));
    });
    view->registerRpc(WinchRequestAccepted, [this](const RpcArgs&, const RpcInfo&) {
        if (DrivingSceneServices* w = winch(); w && !IsMine())
            w->OnWinchRequestAccepted(*this);
    });
    view->registerRpc(WinchRequestDeclined, [this](const RpcArgs&, const RpcInfo&) {
        if (DrivingSceneServices* w = winch(); w && !IsMine())
            w->OnWinchRequestDeclined(*this);
    });
    view->registerRpc(OtherCarAttachedToUs, [this](const RpcArgs&, const RpcInfo&) {
        // "Us" is the local player's vehicle; the view passed on is the one whose winch took hold
        // of it.
        if (DrivingSceneServices* w = winch(); w && !IsMine())
            w->OnOtherCarAttachedToUs(*this);
    });
    view->registerRpc(OtherCarDetachedFromUs, [this](const RpcArgs&, const RpcInfo&) {
        if (DrivingSceneServices* w = winch(); w && !IsMine())
            w->OnOtherCarDetachedFromUs(*this);
    });
    view->registerRpc(DynamicCableCreated, [this](const RpcArgs& args, const RpcInfo& info) {
        DrivingSceneServices* w = winch();
        const std::optional<std::string> text = args.getString(0);
        const auto cable = text ? WinchCableText::readCarToCar(*text) : std::nullopt;
        // A missing argument and a text that cannot be read both leave the cable empty, so this
        // one test covers them before the record is used.
        if (!w || IsMine() || !cable)
            return;
        // The record repeats its sender's number, and it must match the stamp: a text naming actor
        // 2 in a call stamped 4 is dropped, so a cable always starts at the vehicle it was told
        // through.
        if (cable->senderActor != info.sender)
            return Log::warning("Winch: dropped a cable told for another player");
        // The target can be gone by the time the call runs, and then no cable is made. A cable
        // from a vehicle to itself is refused as well.
        if (VehicleNetView* target = FindNetViewByID(std::to_string(cable->targetActor)); target && target != this)
            w->OnDynamicCableCreated(cable->cableID, *this, *target);
    });
    view->registerRpc(StaticCableCreated, [this](const RpcArgs& args, const RpcInfo& info) {
        DrivingSceneServices* w = winch();
        const std::optional<std::string> text = args.getString(0);
        const auto cable = text ? WinchCableText::readCarToStatic(*text) : std::nullopt;
        if (!w || IsMine() || !cable)
            return;
        if (cable->senderActor != info.sender)
            return Log::warning("Winch: dropped a cable told for another player");
        w->OnStaticCableCreated(cable->cableID, *this, cable->target);
    });
    view->registerRpc(CableDestroyed, [this](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<std::string> id = args.getString(0);
        // The sender goes along with the id, so the scene can tell whose cable is meant.
        if (DrivingSceneServices* w = winch(); w && id && !IsMine())
            w->OnCableDestroyed(*id, info.sender);
    });
    view->registerRpc(ChangeTrailerMpConnectedStateRPC, [this](const RpcArgs& args, const RpcInfo&) {
        const std::optional<bool> hitched = args.getBool(0);
        // An absent or wrongly typed value is not taken as "unhitched"; the last known state
        // stays.
        if (!hitched || IsMine())
            return;
        // Kept even while there is no trailer replica, for becomeTrailerReplica to use later. If
        // the replica is already there, the next step updates it at once.
        trailerMpConnected = *hitched;
        if (DrivingSceneServices* scene = DrivingSceneServices::get(); scene && trailer)
            scene->SetTrailerMpConnected(*trailer, *hitched);
    });
}
