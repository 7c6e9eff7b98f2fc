/*
 * Runs a two-player trail race from waiting for an opponent to the result. SetTrailRaceState moves
 * it through readiness and countdown to racing, while onUpdate polls the buttons, advances the
 * clock and detects the finish. Each side times its own run; the opponent's readiness, time and
 * restart messages are accepted only from opponentActor. A bet is held in stake from the moment
 * the player gets ready until decide or InitializeRace settles it. InitializeRace has to run
 * before a race and again before a rematch, because it resets the flags the other methods test.
 */
#include "races/TrailRaceManager.h"

#include "core/GameState.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/net/NetworkView.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/RigidBody.h"
#include "races/Checkpoint.h"
#include "races/LightTree.h"
#include "races/RaceServices.h"
#include "races/RacingManager.h"
#include "races/Route.h"
#include "races/Trails.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/SceneNames.h"
#include "scenes/SoundManager.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <limits>
#include <variant>

using namespace engine;

namespace {

// Held as runtime state instead of a plain global, so each runtime has its own current manager.
struct TrailRaceState_
{
    Ref<TrailRaceManager> instance;
};

Ref<TrailRaceManager>& instanceSlot()
{
    return Runtime::current().state<TrailRaceState_>().instance;
}

VehicleLoader* loader()
{
    return VehicleLoader::Instance.get();
}

CarUIControl* hud()
{
    return CarUIControl::Instance.get();
}

// Null outside a room, so callers treat having no connection and having no room alike.
RealtimeClient* client()
{
    RealtimeClient* c = RealtimeClient::existing();
    return c && c->InRoom() ? c : nullptr;
}

void notify(const std::string& text)
{
    if (CarUIControl* h = hud())
        h->ShowNotification(text, false);
}

void followPlayer()
{
    if (CameraController* camera = CameraController::Instance.get()) {
        camera->forcedTarget = nullptr;
        camera->cameraMode = CameraController::CameraMode::Follow;
    }
}

} // namespace

TrailRaceManager* TrailRaceManager::Instance()
{
    // The slot lives in the runtime, so its existence is tested before the slot is touched.
    return Runtime::exists() ? instanceSlot().get() : nullptr;
}

CustomVP::CarController1* TrailRaceManager::carController()
{
    return loader() ? loader()->playerCarController.get() : nullptr;
}

BodyPartsSwitcher* TrailRaceManager::partsSwitcher()
{
    return loader() ? loader()->playerPartsSwitcher.get() : nullptr;
}

// The loader's own reference comes first; the controller's body is the fallback while the loader
// has none.
RigidBody* TrailRaceManager::playerRigidbody()
{
    if (!loader())
        return nullptr;
    if (RigidBody* body = loader()->playerRigidbody.get())
        return body;
    CustomVP::CarController1* car = carController();
    return car ? car->m_Rigidbody.get() : nullptr;
}

VehicleNetView* TrailRaceManager::vehicleNetView()
{
    return loader() ? loader()->playerTView.get() : nullptr;
}

int TrailRaceManager::playersInRoom()
{
    const RealtimeClient* c = client();
    return c ? static_cast<int>(c->PlayerList().size()) : 0;
}

// A missing room, a missing key, another value type, and a bet that is not positive or is too
// large all count as no bet.
int TrailRaceManager::roomBet()
{
    const RealtimeClient* c = client();
    if (!c || !c->room())
        return 0;
    const wire::Props& props = c->room()->customProperties;
    const auto it = props.find(MultiplayerManager::TrailRaceBetKey);
    const std::int64_t* bet = it == props.end() ? nullptr : std::get_if<std::int64_t>(&it->second);
    // Half the int range is the ceiling because decide pays out twice the stake: 1073741823
    // doubled is 2147483646, which still fits.
    return bet && *bet > 0 && *bet <= std::numeric_limits<int>::max() / 2 ? static_cast<int>(*bet) : 0;
}

std::string TrailRaceManager::RaceResultText() const
{
    switch (competitionState) {
    case CompetitionState::Lost:
        return "You lost!";
    case CompetitionState::Won:
        return "You won!";
    case CompetitionState::Disqualified:
        return "You're disqualified!";
    case CompetitionState::None:
        break;
    }
    return std::string();
}

// The host has the first lane and the other player the second. Null until SetupLightTree has found
// a tree, so callers test the result.
LightSet* TrailRaceManager::myLightSet() const
{
    LightTree* tree = lights.get();
    if (!tree || !lanesChosen)
        return nullptr;
    return IAmHost ? &tree->Player1Lights : &tree->Player2Lights;
}

LightSet* TrailRaceManager::opponentLightSet() const
{
    LightTree* tree = lights.get();
    if (!tree || !lanesChosen)
        return nullptr;
    return IAmHost ? &tree->Player2Lights : &tree->Player1Lights;
}

// --- life cycle -----------------------------------------------------------------------------------------------------

void TrailRaceManager::onCreate()
{
    RaceServices::registerOnRuntime();
    // Takes the slot only if it is empty; onStart later takes it in any case.
    if (!instanceSlot())
        instanceSlot() = this;
    countdownTime = 3;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackgroundMusic(BackgroundMusic);
}

void TrailRaceManager::onStart()
{
    instanceSlot() = this;
    if (GameState::GameType != GameType::TrailRace) {
        // The manager stays in the scene for other game types but does nothing there.
        setEnabled(false);
        return;
    }
    // The vehicle loader may have set the race up already, on the scene's first frame.
    if (Initialized)
        return;
    trailRaceState = TrailRaceState::Connected;
    // Whoever is alone in the room hosts. InitializeRace and SetupLightTree later only turn this
    // to true, so a guest who is left alone becomes the host.
    IAmHost = playersInRoom() < 2;
}

void TrailRaceManager::onDestroy()
{
    if (instanceSlot().get() == this)
        instanceSlot() = nullptr;
}

void TrailRaceManager::onUpdate()
{
    if (GameState::GameType != GameType::TrailRace)
        return;
    if (ShowMessageContiniously)
        notify(Message);
    // Three things must hold before the player is asked to get ready: two players in the room, the
    // opponent's loaded message received, and the own side of the multiplayer set-up complete.
    if (trailRaceState == TrailRaceState::WaitingForOtherPlayer && playersInRoom() > 1 && OtherPlayerTotallyLoaded)
        if (const MultiplayerManager* rooms = MultiplayerManager::Instance(); rooms && rooms->TotallyReady)
            SetTrailRaceState(TrailRaceState::WaitingForReadiness);

    if (VirtualInput::getButtonDown("ReadyToRace"))
        PlayerIsReady();
    if (VirtualInput::getButtonDown("BackToMenu"))
        BackToGarage();
    if (VirtualInput::getButtonDown("Spectate"))
        Spectate();
    if (VirtualInput::getButtonDown("OfferRestart"))
        OfferRestart();
    if (VirtualInput::getButtonDown("AcceptRestart"))
        AcceptRestart();
    if (VirtualInput::getButtonDown("WaitForAnotherPlayer"))
        InitializeRace();
    if (VirtualInput::getButtonDown("ContinueRaceAlone"))
        ContinueRaceAlone();

    // The clock and the finish test run only from the Racing state until the run ends; finish and
    // the disqualification both clear the flag.
    if (!RaceStarted)
        return;
    // Advanced before the finish test, so the frame that reaches the marker is part of the time.
    raceTimer += Time::frameTime();
    if (CarUIControl* h = hud())
        h->UpdateTimer(raceTimer);
    const Route* route = currentRoute.get();
    const GameObject* marker = route ? route->FinishMarker() : nullptr;
    const CustomVP::CarController1* car = carController();
    // Being near the marker is not enough: on a circuit it is the start, where the vehicle already
    // stands when the race begins.
    if (marker && car && AllCheckpointsPassed &&
        Vector3::distance(car->transform()->position(), marker->transform()->position()) < FinishDistance)
        finish();
}

// --- states ---------------------------------------------------------------------------------------------------------

void TrailRaceManager::SetTrailRaceState(TrailRaceState state)
{
    trailRaceState = state;
    // Each change of state ends the repeated message; only WaitingForOtherPlayer switches it on
    // again, and onUpdate then shows it every frame.
    ShowMessageContiniously = false;
    CarUIControl* h = hud();
    switch (state) {
    case TrailRaceState::Connected:
        break;
    case TrailRaceState::WaitingForOtherPlayer:
        if (LightSet* mine = myLightSet())
            mine->SetLightState(static_cast<int>(LightState::PreStage));
        ToggleUI(false);
        if (h)
            h->ToggleCarExtras(true);
        ShowMessageContiniously = true;
        Message = WaitingMessage;
        break;
    case TrailRaceState::WaitingForReadiness:
        if (h)
            h->ToggleReadyToRaceWindow(true);
        ToggleUI(false);
        if (h)
            h->ToggleCarExtras(true);
        break;
    case TrailRaceState::Countdown: {
        ToggleUI(true);
        // The routine enters Racing by itself when it has counted down.
        startRoutine(countdown());
        Route* route = currentRoute.get();
        // Guidance points at the first checkpoint, or at nothing when the route has none or its
        // first entry is empty.
        setGuidance(route && !route->SpawnedCheckpoints.empty() && route->SpawnedCheckpoints[0]
                        ? route->SpawnedCheckpoints[0]->transform()
                        : nullptr);
        if (route && CurrentTrailFound) {
            route->HideShowEventMark(false);
            route->HideShowAllCheckpoints(true);
            route->HideShowStartAndFinish(true);
        }
        if (RacingManager* races = RacingManager::Instance())
            races->HideShowEventMarks(false);
        break;
    }
    case TrailRaceState::Racing:
        // The clock and the vehicle are released together, so no driving time goes uncounted at
        // the start.
        RaceStarted = true;
        setVehicleActive(true);
        notify("GO!!!");
        break;
    }
}

void TrailRaceManager::ToggleUI(bool show)
{
    CarUIControl* h = hud();
    if (!h)
        return;
    h->ToggleCarExtras(show);
    h->ToggleCarControls(show);
    h->ToggleWinchControls(show);
    h->HideShowRaceUI(show, false);
}

// Brings everything back to the state before a race. It serves the first set-up, a rematch, and
// waiting again after the opponent has left.
void TrailRaceManager::InitializeRace()
{
    ToggleUI(false);
    // The route is searched for once and kept for rematches. An unknown trail id gives an empty
    // name, which matches no route.
    if (!currentRoute) {
        const Trail* trail = Trails::GetByID(GameState::TrailID);
        const std::string name = trail ? trail->TrailName : std::string();
        Log::info("Looking for route: " + name);
        for (Route* route : GameObject::findObjectsOfType<Route>(false))
            if (route->MultiplayerTrail && !name.empty() && route->MultiplayerName == name) {
                currentRoute = route;
                CurrentTrailFound = true;
                break;
            }
    }
    followPlayer();
    if (CarUIControl* h = hud()) {
        h->HideShoTrailRaceFinishWindow(false);
        h->HideShowOtherPlayerDisconnectedWindow(false);
        h->ToggleReadyToRaceWindow(false);
    }
    const int players = playersInRoom();
    if (players <= 1)
        IAmHost = true;
    // The room takes newcomers only while fewer than two players are in it.
    if (RealtimeClient* c = client())
        c->SetRoomOpen(players < 2);

    if (Route* route = currentRoute.get()) {
        // Relies on IAmHost being settled just above, so that the two vehicles do not share one
        // start position.
        Transform* grid = (IAmHost ? route->Player1StartPos : route->Player2StartPos).get();
        CustomVP::CarController1* car = carController();
        if (grid && car) {
            Transform* vehicle = car->transform();
            // Two units above the start position, so the vehicle comes down onto the ground
            // instead of starting inside it.
            vehicle->setPosition(grid->position() + Vector3::up() * 2.0f);
            vehicle->setRotation(grid->rotation());
        }
    }
    // Held still until the Racing state activates it again.
    setVehicleActive(false);
    // Speed left over from an earlier run would otherwise carry the vehicle off its start
    // position.
    if (RigidBody* body = playerRigidbody()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }

    // Comes after the choice of host, because the lane of each player follows from it.
    SetupLightTree();
    if (LightSet* mine = myLightSet())
        mine->SetLightState(static_cast<int>(LightState::PreStage));
    if (LightSet* theirs = opponentLightSet())
        theirs->ShutAllLights();
    // A disqualification countdown left from the last race would otherwise end the new one.
    stopTimer();

    // A race that ends here undecided gives the own stake back: nobody won it.
    if (stake > 0) {
        GameState::AddCurrency(stake, Currency::Money);
        stake = 0;
    }
    // Reset only after the stake is settled. From here decide accepts a result again.
    competitionState = CompetitionState::None;
    OtherPlayerReady = false;
    ImReady = false;
    RaceStarted = false;
    OpponentFinished = false;
    iFinished = false;
    AllCheckpointsPassed = false;
    restartOffered = false;
    OpponentTime = 0.0f;
    raceTimer = 0.0f;
    CurrentCheckpoint = 0;
    // Set once the flags are cleared, so the new state does not meet values from the previous
    // race.
    SetTrailRaceState(TrailRaceState::WaitingForOtherPlayer);
    // Tells onStart that the race is set up, so it does not put the state back to Connected.
    Initialized = true;
}

void TrailRaceManager::SetupLightTree()
{
    if (playersInRoom() < 2)
        IAmHost = true;
    const Route* route = currentRoute.get();
    // Without a route or a tree the lanes count as not chosen and both light sets stay null; the
    // race runs without lights.
    lights = route ? route->lightTree : nullptr;
    lanesChosen = lights != nullptr;
}

void TrailRaceManager::ImTotallyLoaded()
{
    if (VehicleNetView* view = vehicleNetView())
        view->ImTotallyLoaded();
}

// --- readiness and countdown ----------------------------------------------------------------------------------------

void TrailRaceManager::PlayerIsReady()
{
    Log::info("PlayerIsReady");
    // A second press must not take the stake again.
    if (trailRaceState != TrailRaceState::WaitingForReadiness || ImReady)
        return;
    // The stake leaves the player's money now, so a race never starts with a bet the player cannot pay.
    if (const int bet = roomBet(); bet > 0) {
        if (GameState::LoadStatsData().Money < bet) {
            notify("Not enough money!");
            return;
        }
        // With a bet of 500 the player is down 500 here; a win pays 1000, a loss pays nothing, and
        // a race reset undecided gives the 500 back.
        GameState::SubtractCurrency(bet, Currency::Money);
        stake = bet;
    }
    ImReady = true;
    if (VehicleNetView* view = vehicleNetView())
        view->ImReadyToRace();
    if (LightSet* mine = myLightSet())
        mine->SetLightState(static_cast<int>(LightState::Stage));
    if (CarUIControl* h = hud())
        h->ToggleReadyToRaceWindow(false);
    CheckReadiness();
}

void TrailRaceManager::OnOtherPlayerReady(int sender)
{
    Log::info("OnOtherPlayerReady");
    // Ignores strangers, repeated messages and any that come once the countdown has begun. The
    // comparison depends on the states being declared in the order of the race.
    if (!fromOpponent(sender) || OtherPlayerReady || trailRaceState >= TrailRaceState::Countdown)
        return;
    OtherPlayerReady = true;
    CheckReadiness();
    // Tries the lanes again if no light tree was found when the race was set up.
    if (!lanesChosen)
        SetupLightTree();
    if (LightSet* theirs = opponentLightSet())
        theirs->SetLightState(static_cast<int>(LightState::Stage));
}

// Called when either side becomes ready, so the order of the two does not matter. The state test
// keeps a second countdown from starting.
void TrailRaceManager::CheckReadiness()
{
    Log::info("CheckReadiness");
    if (ImReady && OtherPlayerReady && trailRaceState < TrailRaceState::Countdown)
        SetTrailRaceState(TrailRaceState::Countdown);
}

Routine TrailRaceManager::countdown()
{
    for (int n = countdownTime; n >= 1; --n) {
        if (n <= 3) {
            // Counts up to Countdown1 as n falls: 3 gives Countdown1 - 2, 2 gives Countdown1 - 1
            // and 1 gives Countdown1 itself. Higher numbers pass without lights or text.
            const int state = static_cast<int>(LightState::Countdown1) + 1 - n;
            for (LightSet* lane : {myLightSet(), opponentLightSet()})
                if (lane)
                    lane->SetLightState(state);
            notify(std::to_string(n));
        }
        // One second for each number, so the usual count of 3 takes three seconds.
        co_await waitSeconds(1.0f);
    }
    for (LightSet* lane : {myLightSet(), opponentLightSet()})
        if (lane)
            lane->SetLightState(static_cast<int>(LightState::Start));
    SetTrailRaceState(TrailRaceState::Racing);
}

// --- the run --------------------------------------------------------------------------------------------------------

void TrailRaceManager::CollidedWithCheckpoint(const Checkpoint& cp)
{
    Route* route = currentRoute.get();
    // Checkpoints count only in order. With three of them, touching number 2 first does nothing;
    // touching 0 moves the expected one to 1, and after number 2 it stands at 3, which equals the
    // count and opens the finish.
    if (!route || cp.ID != CurrentCheckpoint || AllCheckpointsPassed)
        return;
    ++CurrentCheckpoint;
    const int count = static_cast<int>(route->SpawnedCheckpoints.size());
    if (CurrentCheckpoint < count) {
        const Ref<GameObject>& next = route->SpawnedCheckpoints[static_cast<std::size_t>(CurrentCheckpoint)];
        setGuidance(next ? next->transform() : nullptr);
    } else {
        AllCheckpointsPassed = true;
        GameObject* target = route->FinishMarker();
        // Guidance falls back to the start when the route has no finish marker.
        if (!target)
            target = route->SpawnedStart.get();
        setGuidance(target ? target->transform() : nullptr);
    }
    route->ShowCheckpoint(CurrentCheckpoint);
    notify("Checkpoint");
}

// Ends the own run. If the opponent's time is already here the race is decided now; if the
// opponent is still driving it stays undecided until OnOtherPlayerFinished.
void TrailRaceManager::finish()
{
    setVehicleActive(false);
    RaceStarted = false;
    iFinished = true;
    // Reaching the finish in time cancels the disqualification countdown.
    stopTimer();
    if (competitionState == CompetitionState::None) {
        // An opponent time of -1 stands for a disqualification, so it loses to any run: 42.5
        // against -1 wins, and so does 42.5 against 43.
        if (OpponentFinished)
            decide(OpponentTime == -1.0f || raceTimer < OpponentTime ? CompetitionState::Won : CompetitionState::Lost);
        else if (playersInRoom() < 2)
            decide(CompetitionState::Won);
    }
    showResult();
    if (CarUIControl* h = hud()) {
        // A rematch needs both runs over and both players still present; until the opponent
        // finishes, spectating is offered instead.
        h->HideShowOfferRestartButton(OpponentFinished && playersInRoom() == 2);
        h->HideShowSpectateButton(!OpponentFinished);
        h->HideShowRestartOffering(false);
    }
    if (VehicleNetView* view = vehicleNetView())
        view->iFinishedTrailRace(raceTimer);
}

// May run twice in one race: first while the opponent is still driving, then again with the result
// once that time has arrived.
void TrailRaceManager::showResult()
{
    CarUIControl* h = hud();
    if (!h)
        return;
    // The name is set before the finish window is opened.
    nameTrailOnHud();
    const std::string text =
        competitionState == CompetitionState::None ? std::string("Waiting for opponent") : RaceResultText();
    h->HideShoTrailRaceFinishWindow(true, text, raceTimer, OpponentTime, GameState::playerName().value_or(""),
                                    OpponentName);
}

void TrailRaceManager::nameTrailOnHud()
{
    // The trail id came with the room, from another player: a number of no trail names none.
    if (CarUIControl* h = hud()) {
        const Trail* trail = Trails::GetByID(GameState::TrailID);
        h->currentTrailName = trail ? trail->TrailName : std::string();
    }
}

void TrailRaceManager::decide(CompetitionState result)
{
    // The first result stands, so a later message or a disconnect can neither change it nor pay a
    // second time.
    if (competitionState != CompetitionState::None)
        return;
    competitionState = result;
    // The payout is the own stake plus an equal amount from the other side. Any other result pays
    // nothing.
    if (result == CompetitionState::Won && stake > 0)
        GameState::AddCurrency(2 * stake, Currency::Money);
    // Cleared for every result, so InitializeRace has nothing to give back after a decided race.
    stake = 0;
}

void TrailRaceManager::OnOtherPlayerFinished(float hisTime, int sender)
{
    // A time counts once per race, only while a race is on, and only as a run's time or a disqualification.
    if (!fromOpponent(sender) || OpponentFinished || trailRaceState < TrailRaceState::Countdown ||
        (hisTime != -1.0f && hisTime <= 0.0f))
        return;
    OpponentTime = hisTime;
    OpponentFinished = true;
    // Compares only if the own run is over; otherwise finish does it when the own time is known.
    if (iFinished && competitionState == CompetitionState::None)
        decide(hisTime == -1.0f || raceTimer < hisTime ? CompetitionState::Won : CompetitionState::Lost);
    CarUIControl* h = hud();
    if (h)
        h->HideShowSpectateButton(false);
    if (iFinished)
        showResult();
    else {
        notify(OpponentName + " finished!");
        // Stops a countdown that may still be running before its handle is replaced.
        stopTimer();
        Timer = startRoutine(disqualificationTimer());
    }
    if (h) {
        h->HideShowOfferRestartButton(iFinished);
        h->HideShowRestartOffering(false);
    }
}

// Gives a player who is still driving DisqualificationSeconds to reach the finish after the
// opponent. finish stops it through stopTimer; if it runs out, the own run ends here.
Routine TrailRaceManager::disqualificationTimer()
{
    for (int n = DisqualificationSeconds; n >= 1; --n) {
        notify(std::to_string(n));
        co_await waitSeconds(1.0f);
    }
    setVehicleActive(false);
    // Must be false before the time becomes -1, or onUpdate would go on adding frame time to it.
    RaceStarted = false;
    iFinished = true;
    decide(CompetitionState::Disqualified);
    // The same mark that finish and OnOtherPlayerFinished read as a disqualification when it comes
    // from the other side.
    raceTimer = -1.0f;
    if (CarUIControl* h = hud()) {
        nameTrailOnHud();
        h->HideShoTrailRaceFinishWindow(true, RaceResultText(), raceTimer, OpponentTime,
                                        GameState::playerName().value_or(""), OpponentName);
        h->HideShowOfferRestartButton(OpponentFinished);
        h->HideShowSpectateButton(false);
    }
    if (VehicleNetView* view = vehicleNetView())
        view->iFinishedTrailRace(raceTimer);
}

void TrailRaceManager::stopTimer()
{
    if (Timer)
        stopRoutine(Timer);
    // An empty handle means no countdown is running, so calling this twice does no harm.
    Timer = RoutineHandle();
}

// --- the opponent ---------------------------------------------------------------------------------------------------

bool TrailRaceManager::fromOpponent(int sender) const
{
    // Zero means no opponent is known yet, and without the first test a sender of 0 would match
    // it.
    return opponentActor != 0 && sender == opponentActor;
}

void TrailRaceManager::OnOtherPlayerTotallyLoaded(const std::string& name, int sender)
{
    Log::info("Other player loaded");
    const RealtimeClient* c = client();
    // Accepts only another player who is in the room now, since this sender becomes the one whose
    // messages count.
    if (!c || sender == c->LocalActorNumber() || !c->Player(sender))
        return;
    // Until this is set, fromOpponent turns down readiness, finish and restart messages.
    opponentActor = sender;
    // onUpdate waits for this before it asks for readiness.
    OtherPlayerTotallyLoaded = true;
    // Two players are enough, so nobody else may join until InitializeRace finds the player alone.
    if (RealtimeClient* room = client())
        room->SetRoomOpen(false);
    OpponentName = name;
    if (LightSet* theirs = opponentLightSet())
        theirs->SetLightState(static_cast<int>(LightState::PreStage));
    if (CarUIControl* h = hud()) {
        h->HideShowRestartOffering(false);
        h->HideShowOfferRestartButton(true);
        h->HideShowWaitForOtherPlayerButton(false);
        h->HideShowSpectateButton(true);
    }
}

// What happens depends on how far the race got: before the countdown it goes back to waiting,
// after the own finish the result is shown, and otherwise the player is asked how to go on.
void TrailRaceManager::OnOtherPlayerDisconnected()
{
    if (CarUIControl* h = hud()) {
        h->HideShowRestartOffering(false);
        h->HideShowOfferRestartButton(false);
        h->HideShowWaitForOtherPlayerButton(true);
        h->HideShowSpectateButton(false);
    }
    followPlayer();
    OtherPlayerTotallyLoaded = false;
    // Messages from the player who left are ignored from here on.
    opponentActor = 0;
    if (trailRaceState == TrailRaceState::WaitingForReadiness) {
        // Also returns a stake already taken, since no result was reached.
        InitializeRace();
        return;
    }
    if (iFinished) {
        // Has an effect only if the race is still undecided; a result already reached stays.
        decide(CompetitionState::Won);
        // Zero means no time ever came, so the opponent is shown like a disqualified one. A time
        // that did arrive is kept.
        if (OpponentTime == 0.0f)
            OpponentTime = -1.0f;
        showResult();
        if (CarUIControl* h = hud()) {
            h->HideShowSpectateButton(false);
            h->HideShowOfferRestartButton(false);
        }
    } else {
        if (CarUIControl* h = hud())
            h->HideShowOtherPlayerDisconnectedWindow(true);
        ToggleUI(false);
        setVehicleActive(false);
    }
    // With the opponent gone, a player still driving is no longer held to the time limit.
    stopTimer();
}

void TrailRaceManager::OnRestartOfferingReceived(int sender)
{
    if (!fromOpponent(sender))
        return;
    if (CarUIControl* h = hud()) {
        h->HideShowRestartOffering(true);
        h->HideShowOfferRestartButton(false);
    }
}

void TrailRaceManager::OnRestartAccepted(int sender)
{
    // Only a rematch this player offered starts again; the opponent cannot call off a race on the way.
    if (!fromOpponent(sender) || !restartOffered)
        return;
    // This also clears restartOffered, so one offer allows one restart.
    InitializeRace();
}

// --- buttons --------------------------------------------------------------------------------------------------------

void TrailRaceManager::ContinueRaceAlone()
{
    if (CarUIControl* h = hud())
        h->HideShowOtherPlayerDisconnectedWindow(false);
    ToggleUI(true);
    // The race clock is left as it is. At the finish the player wins without waiting, unless the
    // opponent's time had already come in.
    setVehicleActive(true);
}

void TrailRaceManager::Spectate()
{
    // With both runs over there is nobody left to watch.
    if (iFinished && OpponentFinished)
        return;
    const RealtimeClient* c = client();
    if (!c)
        return;
    for (NetworkView* view : c->AllViews()) {
        // Skips the own objects and networked ones that are not vehicles; the first vehicle left
        // is the one to watch. If there is none, nothing changes.
        if (view->IsMine() || !view->gameObject()->getComponent<VehicleNetView>())
            continue;
        if (CameraController* camera = CameraController::Instance.get()) {
            // Stays in force until followPlayer clears it, when the race is set up again or the
            // opponent leaves.
            camera->forcedTarget = view->transform();
            camera->cameraMode = CameraController::CameraMode::Free;
        }
        if (CarUIControl* h = hud())
            h->HideShoTrailRaceFinishWindow(false);
        ToggleUI(false);
        return;
    }
}

void TrailRaceManager::OfferRestart()
{
    if (CarUIControl* h = hud())
        h->HideShowOfferRestartButton(false);
    // Set before the offer goes out, because OnRestartAccepted ignores an answer without it.
    restartOffered = true;
    if (VehicleNetView* view = vehicleNetView())
        view->SendRestartOffering();
}

void TrailRaceManager::AcceptRestart()
{
    if (VehicleNetView* view = vehicleNetView())
        view->SendRestartAcceptation();
    // The accepting side starts over at once; the offering side does so when the answer reaches
    // it.
    InitializeRace();
}

void TrailRaceManager::BackToGarage()
{
    // Saved before the menu scene is loaded, while the player's vehicle and its data are still at
    // hand.
    if (VehicleLoader* l = loader())
        if (VehicleDataManager* data = l->playerDataManager.get())
            data->SaveVehicleData();
    SceneManager::load(SceneNames::Menu);
}

// --- the player's vehicle -------------------------------------------------------------------------------------------

void TrailRaceManager::setVehicleActive(bool active)
{
    if (CustomVP::CarController1* car = carController())
        car->vehicleIsActive = active;
}

void TrailRaceManager::setGuidance(Transform* target)
{
    // Null clears the guidance.
    if (CarUIControl* h = hud())
        h->CurrentCheckpoint = target;
}
