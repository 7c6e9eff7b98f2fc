#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

class BodyPartsSwitcher;
class Checkpoint;
class LightTree;
class Route;
class VehicleNetView;
struct LightSet;
namespace CustomVP {
class CarController1;
}
namespace engine {
class RigidBody;
}

enum class TrailRaceState
{
    Connected = 0,
    WaitingForOtherPlayer = 1,
    WaitingForReadiness = 2,
    Countdown = 3,
    Racing = 4
};

enum class CompetitionState
{
    None = 0,
    Lost = 1,
    Won = 2,
    Disqualified = 3
};

// The two-player trail race of a trail-race room, run on each player's device: it puts the player's vehicle on the
// host's or the guest's grid place of the trail route, waits for the opponent to load and for both to press ready,
// counts down on the start-light tree, times the run through the route's checkpoints, swaps finish times with the
// opponent, decides won, lost or disqualified, and offers a rematch. Each device decides its own result from its own
// time and the time the opponent sends.
//
// Design: the bet is the room's ("TrailRaceBet", fixed by the room's creator and held by the room server), not what
// either device remembers. Each player's stake leaves the player's money when that player presses ready, and a race
// decided as won pays the pot of both stakes once; lost, disqualified or left, the stake is gone. A race that ends
// undecided (a new start after the opponent left before the countdown) gives the own stake back. The messages are
// believed only from the opponent (the room server stamps the sender), only once per race and only while a race is
// on, so no message can pay a player twice or pay without a stake.
class TrailRaceManager : public engine::Component
{
public:
    static constexpr const char* WaitingMessage = "Waiting for other player...";
    static constexpr const char* BackgroundMusic = "BG_Music1";
    // Within this distance of the finish marker, with every checkpoint passed, the run is over.
    static constexpr float FinishDistance = 5.0f;
    static constexpr int DisqualificationSeconds = 30;

    TrailRaceState trailRaceState = TrailRaceState::Connected;
    CompetitionState competitionState = CompetitionState::None;
    bool Initialized = false;
    engine::Ref<Route> currentRoute;
    int countdownTime = 3;
    bool OtherPlayerReady = false;
    bool ImReady = false;
    bool CurrentTrailFound = false;
    bool OtherPlayerTotallyLoaded = false;
    bool ShowMessageContiniously = false;
    std::string Message;
    bool RaceStarted = false;
    float raceTimer = 0.0f;
    int CurrentCheckpoint = 0;
    bool AllCheckpointsPassed = false;
    float OpponentTime = 0.0f;
    bool OpponentFinished = false;
    bool iFinished = false;
    bool IAmHost = false;
    std::string OpponentName;
    engine::RoutineHandle Timer;

    // The opponent's actor number in the room, known from the opponent's loaded message; 0 before.
    int opponentActor = 0;
    // The own stake of this race, taken from the player's money at the ready press; 0 when none is held.
    int stake = 0;

    // The scene's trail race; none in other scenes.
    static TrailRaceManager* Instance();
    // The player's vehicle as the vehicle loader knows it.
    static CustomVP::CarController1* carController();
    static BodyPartsSwitcher* partsSwitcher();
    static engine::RigidBody* playerRigidbody();
    static VehicleNetView* vehicleNetView();

    std::string RaceResultText() const;
    // The lanes of the route's light tree; none before they are chosen or on a route without a tree.
    LightSet* myLightSet() const;
    LightSet* opponentLightSet() const;

    void SetTrailRaceState(TrailRaceState state);
    void InitializeRace();
    void ImTotallyLoaded();
    void CollidedWithCheckpoint(const Checkpoint& cp);

    // From the opponent, with the room server's stamp of the sender.
    void OnOtherPlayerTotallyLoaded(const std::string& name, int sender);
    void OnOtherPlayerReady(int sender);
    void OnOtherPlayerFinished(float hisTime, int sender);
    void OnRestartOfferingReceived(int sender);
    void OnRestartAccepted(int sender);
    // The other player left the room.
    void OnOtherPlayerDisconnected();

    // The player's buttons.
    void PlayerIsReady();
    void BackToGarage();
    void Spectate();
    void OfferRestart();
    void AcceptRestart();
    void ContinueRaceAlone();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    engine::Routine countdown();
    engine::Routine disqualificationTimer();
    void SetupLightTree();
    void ToggleUI(bool show);
    void CheckReadiness();
    void finish();
    void showResult();
    void nameTrailOnHud();
    // The one way a race's result is decided: once per race, paying the pot when it is won with a stake held.
    void decide(CompetitionState result);
    void stopTimer();
    void setVehicleActive(bool active);
    void setGuidance(engine::Transform* target);
    bool fromOpponent(int sender) const;
    // The room's bet; 0 outside a room or when it has none.
    static int roomBet();
    static int playersInRoom();

    engine::Ref<LightTree> lights;
    bool lanesChosen = false;
    bool restartOffered = false;
};
