// The vehicle view's calls for the two-player trail race and capture the flag. Each handler hands the call, with
// the room server's stamp of who sent it, to the scene's race through the races' services; the race itself judges
// whether that sender may tell it so (the trail race listens only to its opponent).

#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/net/RealtimeClient.h"
#include "vehicle/physics/RoutesAndRacesServices.h"

#include <cmath>

using namespace engine;
using wire::RpcTarget;

namespace {

// Carries the trail race and capture-the-flag events between clients as named calls on the
// vehicle's network view. A sender on the local player's view posts a call, and the handler
// registered under the same name on the receiving client's copy of that view unpacks it and passes
// it to the current races services. The trail race calls go to the others and are ignored on the
// player's own view. The flag calls also come back to their sender, so a client applies its own
// capture through the same handler as everyone else.
constexpr const char* OtherPlayerReadyToRace = "OtherPlayerReadyToRace";
constexpr const char* OtherPlayerTotallyLoaded = "OtherPlayerTotallyLoaded";
constexpr const char* OpponentFinishedTrailRace = "OpponentFinishedTrailRace";
constexpr const char* RestartOffered = "RestartOffered";
constexpr const char* RestartAccepted = "RestartAccepted";
constexpr const char* SetFlagCapturedBlue = "SetFlagCapturedBlue";
constexpr const char* SetFlagCapturedRed = "SetFlagCapturedRed";
constexpr const char* ReportGameOver = "ReportGameOver";
constexpr const char* CTFGameOn = "CTFGameOn";
// The team never travels as an argument: the name of the call decides it. SetFlagCapturedRed with
// flag 3 ends as FlagCaptured(3, 1, sender), the blue call as FlagCaptured(3, 2, sender).
constexpr int RedTeam = 1;
constexpr int BlueTeam = 2;

bool inRoom()
{
    const RealtimeClient* client = RealtimeClient::existing();
    return client && client->InRoom();
}

// Asked for anew on each call, not kept, because handlers stay registered while the current
// services can change. Null means no race is there to listen, and the handler then drops the call.
RoutesAndRacesServices* races()
{
    return RoutesAndRacesServices::current();
}

} // namespace

// --- senders --------------------------------------------------------------------------------------------------------

void VehicleNetView::ImTotallyLoaded()
{
    // Buffered, so an opponent who enters the room after this vehicle has loaded still hears of
    // it. A player without a name sends empty text, which keeps the argument present; the handler
    // drops a call without one.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(OtherPlayerTotallyLoaded, RpcTarget::OthersBuffered,
                  {GameState::playerName().value_or(std::string())});
}

void VehicleNetView::ImReadyToRace()
{
    // Not buffered: only players already in the room hear it, and someone who joins later is not
    // told.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(OtherPlayerReadyToRace, RpcTarget::Others);
}

void VehicleNetView::iFinishedTrailRace(float raceTime)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(OpponentFinishedTrailRace, RpcTarget::Others, {raceTime});
}

void VehicleNetView::SendRestartOffering()
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(RestartOffered, RpcTarget::Others);
}

void VehicleNetView::SendRestartAcceptation()
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(RestartAccepted, RpcTarget::Others);
}

void VehicleNetView::SendGameOverReport()
{
    // Nothing is changed locally here; the sender's own race learns of the end when this call runs
    // on its client too.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(ReportGameOver, RpcTarget::AllBuffered);
}

void VehicleNetView::SendFlagCapturedBlue(int flagID)
{
    // The id goes out as a 64-bit integer and the handler reads it back as an int.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(SetFlagCapturedBlue, RpcTarget::AllBuffered, {static_cast<std::int64_t>(flagID)});
}

void VehicleNetView::SendFlagCapturedRed(int flagID)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(SetFlagCapturedRed, RpcTarget::AllBuffered, {static_cast<std::int64_t>(flagID)});
}

void VehicleNetView::SendCTFGameOn()
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC(CTFGameOn, RpcTarget::AllBuffered);
}

// --- handlers -------------------------------------------------------------------------------------------------------

void VehicleNetView::registerRaceCalls()
{
    // Needs the network view to exist already, since every registration below goes straight
    // through it.
    NetworkView* view = netView();
    view->registerRpc(OtherPlayerTotallyLoaded, [this](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<std::string> name = args.getString(0);
        // The name is tested before it is dereferenced: a missing or non-text argument leaves it
        // empty and the call ends here.
        if (RoutesAndRacesServices* r = races(); r && name && !IsMine())
            r->OtherPlayerTotallyLoaded(*name, info.sender);
    });
    view->registerRpc(OtherPlayerReadyToRace, [this](const RpcArgs&, const RpcInfo& info) {
        if (RoutesAndRacesServices* r = races(); r && !IsMine())
            r->OtherPlayerReadyToRace(info.sender);
    });
    view->registerRpc(OpponentFinishedTrailRace, [this](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<float> time = args.getFloat(0);
        // NaN and infinity are dropped because they cannot be ordered against a real time. The -1
        // of a disqualified player is finite and passes on to the race.
        if (RoutesAndRacesServices* r = races(); r && time && std::isfinite(*time) && !IsMine())
            r->OpponentFinishedTrailRace(*time, info.sender);
    });
    view->registerRpc(RestartOffered, [this](const RpcArgs&, const RpcInfo& info) {
        if (RoutesAndRacesServices* r = races(); r && !IsMine())
            r->RestartOffered(info.sender);
    });
    view->registerRpc(RestartAccepted, [this](const RpcArgs&, const RpcInfo& info) {
        if (RoutesAndRacesServices* r = races(); r && !IsMine())
            r->RestartAccepted(info.sender);
    });
    // The flag calls go to everyone, the sender included: a capture shows on the capturer's own client this way too.
    view->registerRpc(SetFlagCapturedBlue, [](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<int> id = args.getInt(0);
        // There is no IsMine() test here, unlike in the trail race handlers, or the capturer would
        // miss its own capture. HasFlagGame() drops the call in a scene whose race has no flags.
        if (RoutesAndRacesServices* r = races(); r && id && r->HasFlagGame())
            r->FlagCaptured(*id, BlueTeam, info.sender);
    });
    view->registerRpc(SetFlagCapturedRed, [](const RpcArgs& args, const RpcInfo& info) {
        const std::optional<int> id = args.getInt(0);
        if (RoutesAndRacesServices* r = races(); r && id && r->HasFlagGame())
            r->FlagCaptured(*id, RedTeam, info.sender);
    });
    view->registerRpc(ReportGameOver, [](const RpcArgs&, const RpcInfo& info) {
        if (RoutesAndRacesServices* r = races(); r && r->HasFlagGame())
            r->GameOverReported(info.sender);
    });
    view->registerRpc(CTFGameOn, [](const RpcArgs&, const RpcInfo&) {
        if (RoutesAndRacesServices* r = races(); r && r->HasFlagGame())
            r->FlagGameOn();
    });
}
