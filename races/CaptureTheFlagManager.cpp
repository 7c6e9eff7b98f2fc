/*
 * Runs the flag round on this client. onStart() numbers the scene's flags, onUpdate() finds the
 * player's own network view, and CheckReadiness() starts the round once the room is full. From
 * then on onUpdate() compares the flag colours, and one team colour everywhere sends a report. The
 * round moves from GameInProgress to SentGameOver to GameOver, and the last step also waits for
 * the reports counted by ReportGameOver().
 */
#include "races/CaptureTheFlagManager.h"

#include "core/GameState.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeClient.h"
#include "platform/ui/Image.h"
#include "races/FlagPoint.h"
#include "races/RaceServices.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <algorithm>
#include <variant>

using namespace engine;

namespace {

// Kept in the Runtime and not in a static, so the manager belongs to the Runtime that is current.
struct FlagGameState
{
    Ref<CaptureTheFlagManager> instance;
};

Ref<CaptureTheFlagManager>& instanceSlot()
{
    return Runtime::current().state<FlagGameState>().instance;
}

// Null unless a client exists and is in a room, so callers need just one test.
RealtimeClient* roomClient()
{
    RealtimeClient* c = RealtimeClient::existing();
    return c && c->InRoom() ? c : nullptr;
}

int playersInRoom()
{
    const RealtimeClient* c = roomClient();
    return c ? static_cast<int>(c->PlayerList().size()) : 0;
}

bool totallyReady()
{
    const MultiplayerManager* rooms = MultiplayerManager::Instance();
    return rooms && rooms->TotallyReady;
}

bool flagGame()
{
    return GameState::GameType == GameType::CaptureTheFlag;
}

} // namespace

CaptureTheFlagManager* CaptureTheFlagManager::Instance()
{
    return Runtime::exists() ? instanceSlot().get() : nullptr;
}

std::string CaptureTheFlagManager::TeamName(int team)
{
    return team == BlueTeam ? "Blue" : team == RedTeam ? "Red" : "None";
}

int CaptureTheFlagManager::localTeam()
{
    const RealtimeClient* c = roomClient();
    if (!c)
        return NoTeam;
    const wire::Props& props = c->LocalPlayerProperties();
    // A missing key, a value of another type or a number other than 1 and 2 all count as no team.
    const auto it = props.find(MultiplayerManager::TeamKey);
    const std::int64_t* team = it == props.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
    return team && (*team == RedTeam || *team == BlueTeam) ? static_cast<int>(*team) : NoTeam;
}

void CaptureTheFlagManager::onCreate()
{
    RaceServices::registerOnRuntime();
    // Fills only an empty slot; onStart() takes it regardless.
    if (!instanceSlot())
        instanceSlot() = this;
}

void CaptureTheFlagManager::onDestroy()
{
    // Another manager may have taken the slot since; clearing it then would hide that one.
    if (instanceSlot().get() == this)
        instanceSlot() = nullptr;
}

void CaptureTheFlagManager::onStart()
{
    instanceSlot() = this;
    std::vector<FlagPoint*> found = GameObject::findObjectsOfType<FlagPoint>(true);
    // Flag ids travel between clients, so each must number the flags alike: by name, as text,
    // where Flag10 comes before Flag2.
    std::stable_sort(found.begin(), found.end(),
                     [](FlagPoint* a, FlagPoint* b) { return a->gameObject()->name() < b->gameObject()->name(); });
    FlagPoints.clear();
    for (std::size_t i = 0; i < found.size(); ++i) {
        found[i]->FlagPointID = static_cast<int>(i);
        FlagPoints.emplace_back(found[i]);
    }
    const bool on = flagGame();
    if (GameObject* panel = CTFIndicators.get())
        panel->setActive(on);
    for (FlagPoint* flag : found)
        flag->gameObject()->setActive(on);
}

void CaptureTheFlagManager::CheckReadiness()
{
    if (GameInProgress || GameOver || !flagGame())
        return;
    // An exact match: with PlayerCount at 4, three or five players do not start the round.
    // GameOn() may still decline, and the next call tries again.
    if (playersInRoom() == PlayerCount)
        GameOn();
    else if (GameState::GameMode == GameMode::Multiplayer)
        GameWaiting();
}

void CaptureTheFlagManager::GameOn()
{
    // LoadView() must have found the player's view first; GameInProgress keeps the ding and the
    // room calls from repeating during a round.
    if (!ownView || GameInProgress || !totallyReady())
        return;
    if (GameObject* waiting = playersWaitingMessage.get())
        waiting->setActive(false);
    if (CarUIControl* hud = carUIControl.get())
        if (AudioSource* ding = hud->Ding.get())
            ding->play();
    GameInProgress = true;
    if (RealtimeClient* c = roomClient()) {
        c->SetRoomOpen(false);
        c->SetRoomVisible(false);
    }
}

void CaptureTheFlagManager::GameWaiting()
{
    if (GameObject* waiting = playersWaitingMessage.get())
        waiting->setActive(true);
}

void CaptureTheFlagManager::onUpdate()
{
    myTeam = localTeam();
    if (myTeam == NoTeam)
        return;
    // Tried each frame until a view of ours turns up; the flags are looked at from the next frame
    // on.
    if (!ownView && flagGame() && totallyReady()) {
        LoadView();
        return;
    }
    if (GameOver || !flagGame() || !totallyReady())
        return;
    bool oneColour = true;
    Color first;
    for (std::size_t i = 0; i < FlagPoints.size(); ++i) {
        FlagPoint* flag = FlagPoints[i].get();
        const Color colour = flag ? flag->CurrentColor() : Color();
        if (i == 0)
            first = colour;
        // Each flag must be exactly red or blue and match the first: red, red, blue stops at the
        // third. A flag that is gone reads as a default Color.
        if (!(colour == FlagPoint::Red || colour == FlagPoint::Blue) || !(colour == first)) {
            oneColour = false;
            break;
        }
    }
    // SentGameOver lets the report go out once, though the flags may stay one colour for many
    // frames.
    if (oneColour && GameInProgress && !SentGameOver) {
        // A scene without flags has no first flag: blue takes it.
        winningTeam = !FlagPoints.empty() && first == FlagPoint::Red ? RedTeam : BlueTeam;
        if (VehicleNetView* view = transformView.get())
            view->SendGameOverReport();
        SentGameOver = true;
        Log::info("SENT GAME OVER - WAITING FOR OTHERS - " + TeamName(winningTeam));
    }
    // Two reports are enough in a larger room, so a silent client cannot hold up the end; alone in
    // the room, one does. This client must have sent its own report first.
    if (SentGameOver && (PlayersReportingGameOver == playersInRoom() || PlayersReportingGameOver >= 2)) {
        Log::info("GAME IS OVER!");
        GameOver = true;
        GameInProgress = false;
        if (CarUIControl* hud = carUIControl.get())
            hud->CaptureTheFlagGameOver(winningTeam, myTeam);
    }
}

void CaptureTheFlagManager::LoadView()
{
    const RealtimeClient* c = roomClient();
    if (!c)
        return;
    for (NetworkView* view : c->AllViews()) {
        Log::info("Looking for view.. Current: " + std::to_string(view->viewID));
        if (!view->IsMine())
            continue;
        Log::info("Found our view!");
        myTeam = localTeam();
        Log::info("Assigned our team as: " + TeamName(myTeam));
        // Setting this ends the search in onUpdate() and meets the first condition of GameOn().
        ownView = view;
        transformView = view->gameObject()->getComponent<VehicleNetView>();
        carUIControl = CarUIControl::Instance;
        if (VehicleDataManager* data = view->gameObject()->getComponent<VehicleDataManager>())
            data->Team = myTeam;
        if (CarUIControl* hud = carUIControl.get())
            hud->ShowTeam(myTeam, playersInRoom());
        if (Image* indicator = PlayerTeamIndicator.get())
            indicator->color = FlagPoint::TeamColor(myTeam);
        for (const Ref<Image>& indicator : FlagIndicators)
            if (Image* image = indicator.get())
                image->color = FlagPoint::Neutral;
        return;
    }
}

void CaptureTheFlagManager::ReportGameOver(int sender)
{
    Log::info("Someone reported game over!");
    // insert() tells whether the sender is new: reports from 7, 7 and 9 count as 2.
    if (!reporters_.insert(sender).second)
        return;
    ++PlayersReportingGameOver;
}

void CaptureTheFlagManager::SetFlagCaptured(int flagID, int team)
{
    const Color colour = FlagPoint::TeamColor(team);
    for (const Ref<FlagPoint>& flag : FlagPoints)
        if (FlagPoint* point = flag.get(); point && point->FlagPointID == flagID)
            point->SwitchColor(colour);
    // Indicators go by position, so they must be listed in the flags' name order: id 2 colours the
    // third. The list may be shorter than the flags.
    if (flagID >= 0 && static_cast<std::size_t>(flagID) < FlagIndicators.size())
        if (Image* indicator = FlagIndicators[static_cast<std::size_t>(flagID)].get())
            indicator->color = colour;
}
