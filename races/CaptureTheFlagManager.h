#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <set>
#include <string>
#include <vector>

class CarUIControl;
class FlagPoint;
class VehicleNetView;
namespace engine {
class GameObject;
class Image;
class NetworkView;
} // namespace engine

// The flag game of a capture-the-flag room: every player is on team red or blue, and driving into a flag point
// turns its beam into the player's team colour on every client. When every flag shows one team's colour that team
// has won: each client reports game over to all, and once enough reports are in, the HUD shows the winner and the
// game stops.
//
// Design: a report counts once per player (the room server stamps who sent it), so one client repeating its report
// cannot end everyone's game; a capture of a flag id the scene does not have changes nothing.
class CaptureTheFlagManager : public engine::Component
{
public:
    static constexpr int NoTeam = 0;
    static constexpr int RedTeam = 1;
    static constexpr int BlueTeam = 2;

    int PlayerCount = 4;
    std::vector<engine::Ref<FlagPoint>> FlagPoints;
    engine::Ref<engine::GameObject> CTFIndicators;
    std::vector<engine::Ref<engine::Image>> FlagIndicators;
    engine::Ref<engine::Image> PlayerTeamIndicator;
    engine::Ref<engine::GameObject> playersWaitingMessage;
    int PlayersReportingGameOver = 0;
    bool SentGameOver = false;
    bool GameOver = false;
    bool GameInProgress = false;
    engine::Ref<engine::NetworkView> ownView;
    engine::Ref<VehicleNetView> transformView;
    engine::Ref<CarUIControl> carUIControl;
    int winningTeam = NoTeam;
    int myTeam = NoTeam;

    // The scene's flag game; none in other scenes.
    static CaptureTheFlagManager* Instance();
    static std::string TeamName(int team);

    // The per-frame check every vehicle view runs: starts the game with exactly PlayerCount players in the room.
    void CheckReadiness();
    void GameOn();
    void GameWaiting();
    void LoadView();
    void ReportGameOver(int sender);
    void SetFlagCaptured(int flagID, int team);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    // The local player's team as the room knows it; none outside a room.
    static int localTeam();
    std::set<int> reporters_;
};
