#pragma once

#include "multiplayer/PlayerInfoUI.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace CustomVP {
class CarController1;
}
class DroneController;
class DroneInfoUI;
class NavigationMap;
class EngineController;
class VehicleNetView;

// The driving HUD of every driving scene, reached through Instance (none outside driving scenes; every caller skips
// its call then). It owns the references to the HUD's panels, buttons, windows, texts and gauges and switches them;
// it reads no touch input itself: the on-screen controls write virtual input names and the vehicle reads them.
// Each frame it fades the notification, drives the gauges from the player's vehicle, turns the checkpoint and
// lockbox arrows and places the name tags.
//
// Design: every reference is a weak one bound by the scene's HUD screen; a reference the scene leaves unset makes
// its operation do nothing, so a smaller HUD (the level editor's) uses the same class.
class CarUIControl : public engine::Component
{
public:
    enum class ControlType
    {
        Arrow = 0,
        Tilt = 1,
        SteeringWheel = 2
    };

    static constexpr const char* ControlsTypeKey = "ControlsType";
    static constexpr const char* SlideAcceleratorKey = "SlideAccelerator";
    static constexpr const char* GameSoundKey = "GameSound";
    static constexpr const char* DronePurchasedKey = VehicleLoader::DronePurchasedKey;
    // Plain preferences of the winch and four-wheel-drive lessons (two different keys).
    static constexpr const char* WinchLessonKey = "Tatorial1";
    static constexpr const char* FourWheelLessonKey = "Tatorail";
    static constexpr const char* PlayerTagTemplate = "UI/PlayerInfoPanel";
    static constexpr const char* DroneTagTemplate = "UI/DroneInfoPanel";
    static constexpr int ArrowPoolSize = 10;
    static constexpr int RepairCostPerHealth = 10;

    static inline engine::RuntimeRef<CarUIControl> Instance;

    engine::Ref<engine::GameObject> missionCancelButton;
    ControlType controlType = ControlType::Arrow;
    engine::Ref<engine::AudioSource> ToggleSound;
    engine::Ref<engine::AudioSource> TickingSound;
    engine::Ref<engine::AudioSource> BombSound;
    float ToggleSoundVolume = 0.1f;
    engine::Ref<engine::Text> NotificationText;
    std::vector<engine::Ref<engine::GameObject>> GearButtons;
    std::vector<engine::Ref<engine::GameObject>> DiffLockButtons;
    std::vector<engine::Ref<engine::GameObject>> DriveButtons;
    engine::Ref<engine::GameObject> ChatBox;
    engine::Ref<engine::GameObject> WinchControls;
    engine::Ref<engine::GameObject> ArrowControls;
    engine::Ref<engine::GameObject> TiltControls;
    engine::Ref<engine::GameObject> SteeringWheelControls;
    engine::Ref<engine::GameObject> CarExtras;
    engine::Ref<engine::GameObject> FlipButton;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::GameObject> MessageBox;
    engine::Ref<engine::GameObject> ReadyToRaceWindow;
    engine::Ref<engine::GameObject> RepairButton;
    engine::Ref<engine::Button> enterDroneModeButton;
    engine::Ref<engine::Button> returnToVehicleButton;
    engine::Ref<engine::GameObject> droneExtras;
    engine::Ref<engine::GameObject> droneControls;
    engine::Ref<engine::Text> RepairCostText;
    engine::Ref<engine::GameObject> LandAnchorButton;
    engine::Ref<engine::GameObject> RepairWindow;
    engine::Ref<engine::Text> MessageText;
    engine::Ref<engine::Text> LoadingScreenLabel;
    engine::Ref<engine::GameObject> CaptureTheFlagGameOverMessage;
    engine::Ref<engine::Text> CaptureTheFlagGameOverText;
    engine::Ref<engine::GameObject> PasswordPanel;
    engine::Ref<engine::Text> MapPassword;
    engine::Ref<engine::AudioSource> Ding;
    engine::Ref<engine::GameObject> MultiplayerLabelsButton;
    engine::Ref<engine::GameObject> OtherPlayerDisconnectedWindow;
    engine::Ref<engine::GameObject> RammingWindow;
    std::vector<engine::Ref<engine::GameObject>> TouchAccelerators;
    std::vector<engine::Ref<engine::GameObject>> SlideAccelerators;
    std::vector<engine::Ref<engine::GameObject>> EbrakeButtons;
    std::vector<engine::Ref<engine::GameObject>> GearShifters;
    engine::Ref<engine::Image> DirectionalArrow;
    engine::Ref<engine::Text> RammingPlayerName;
    engine::Ref<engine::Text> swapButtonText;
    engine::Ref<engine::GameObject> followVehicleOnDroneWindow;
    engine::Ref<engine::Text> followVehicleOnDroneText;
    engine::Ref<engine::GameObject> cancelFollowingVehicleButton;
    std::vector<engine::Ref<engine::Image>> DirectionalArrows;
    std::vector<engine::Ref<engine::Image>> DirectionalArrowsPool;
    engine::Ref<engine::Image> LockboxArrow;
    engine::Ref<engine::GameObject> MainGauge;
    engine::Ref<engine::Text> SpeedText;
    std::vector<engine::Ref<engine::Text>> GearTexts;
    float TachoMinAngle = 120.0f;
    float TachoMaxAngle = -120.0f;
    float MinRevs = 0.0f;
    float MaxRevs = 6000.0f;
    engine::Ref<engine::RectTransform> RevsPointer;
    float ThermometerMinAngle = 60.0f;
    float ThermometerMaxAngle = -60.0f;
    engine::Ref<engine::RectTransform> TemperatureArrow;
    engine::Ref<engine::Image> HPBar;
    engine::Ref<engine::RectTransform> InclinometerHolder;
    engine::Ref<engine::RectTransform> InclinometerBG;
    bool CarControlsEnabled = true;
    engine::Ref<engine::GameObject> HideGaugeImage;
    engine::Ref<engine::GameObject> ToggleButton;
    engine::Ref<engine::GameObject> TowButton;
    engine::Ref<engine::GameObject> LeftArrowButton;
    engine::Ref<engine::GameObject> RightArrowButton;
    engine::Ref<engine::GameObject> AttachButton;
    engine::Ref<engine::GameObject> SendWinchRequestButton;
    engine::Ref<engine::GameObject> WinchRequestWindow;
    engine::Ref<engine::Text> WinchRequestText;
    engine::Ref<engine::GameObject> DetachAttachedCarButton;
    bool notificationBlinking = false;
    engine::Ref<engine::GameObject> loadOnOtherPlayerTrailerButton;
    engine::Ref<engine::GameObject> unloadFromOtherPlayerTrailerButton;
    engine::Ref<engine::GameObject> detachTrailerButton;
    engine::Ref<engine::GameObject> attachTrailerButton;
    engine::Ref<engine::Button> swapVehiclesButton;
    engine::Ref<engine::GameObject> waitingForLoadOnTrailerResponseWindow;
    engine::Ref<engine::GameObject> traileringRequestWindow;
    engine::Ref<engine::GameObject> EventLobby;
    engine::Ref<engine::GameObject> InRaceUI;
    engine::Ref<engine::GameObject> FinishInfo;
    engine::Ref<engine::GameObject> Countdown;
    engine::Ref<engine::Text> RaceTimeText;
    engine::Ref<engine::Text> WinchUsedText;
    engine::Ref<engine::Text> LapText;
    engine::Ref<engine::Text> RecordTime;
    std::vector<engine::Ref<engine::Text>> AwardTimes;
    std::vector<engine::Ref<engine::Text>> AwardAmounts;
    engine::Ref<engine::Text> TrailRaceResultText;
    engine::Ref<engine::Text> TrailRaceOpponentTimeText;
    engine::Ref<engine::Text> TrailRaceMyTimeText;
    engine::Ref<engine::Text> RecordKeeperText;
    engine::Ref<engine::Text> TrailIDText;
    engine::Ref<engine::Text> FinishTime;
    engine::Ref<engine::Text> RecordTimeFinished;
    engine::Ref<engine::Text> AwardLevel;
    engine::Ref<engine::Text> MoneyWon;
    engine::Ref<engine::Text> GoldWon;
    engine::Ref<engine::Text> XPWon;
    engine::Ref<engine::Text> RaceBetText;
    engine::Ref<engine::Text> OpponentLeftRewardText;
    engine::Ref<engine::Text> PlayerName;
    engine::Ref<engine::Text> OpponentName;
    engine::Ref<engine::Text> DateText;
    engine::Ref<engine::GameObject> RaceCancelButton;
    engine::Ref<engine::GameObject> TrailblazerLabel;
    engine::Ref<engine::GameObject> TrailRaceFinishWindow;
    engine::Ref<engine::GameObject> OfferRestartButton;
    engine::Ref<engine::GameObject> RestartOfferingWindow;
    engine::Ref<engine::GameObject> WaitForOtherPlayerButton;
    engine::Ref<engine::GameObject> SpectateButton;
    engine::Ref<engine::Image> CheckpointArrow;
    engine::Ref<engine::Text> CountdownText;
    engine::Ref<engine::GameObject> Map;
    engine::Ref<NavigationMap> MapScript;
    engine::Ref<engine::Transform> CurrentCheckpoint;
    engine::Ref<engine::GameObject> playerRouteFinishWindow;
    engine::Ref<engine::Text> playerRouteTime;
    engine::Ref<engine::Text> playerRouteRecord;
    engine::Ref<engine::Text> playerRouteRecordKeeper;
    engine::Ref<engine::Text> playerRouteAwardLevel;
    engine::Ref<engine::Text> playerRouteXP;
    engine::Ref<engine::Text> playerRouteGolds;
    engine::Ref<engine::Text> playerRouteMoney;
    engine::Ref<engine::GameObject> PlayerInformationTemplate;
    engine::Ref<engine::GameObject> droneInfoTemplate;
    std::vector<engine::Ref<PlayerInfoUI>> playerInfoBoxes;
    std::vector<engine::Ref<DroneInfoUI>> droneInfoBoxes;
    bool ShowMultiplayerLabels = true;
    // What every gear label shows, kept for readers without labels.
    std::string CurrentGearText;
    engine::Ref<engine::GameObject> playerControlUI;
    std::string font = "DejaVuSans-Bold";

    // The player's car controller and engine, cached by the vehicle loader; none without a loader or a vehicle.
    CustomVP::CarController1* carController() const;
    EngineController* engine() const;

    // Panels and buttons switched by the vehicle, the loader, winch, trailer, drone, races and missions.
    void ToggleCarControls(bool Show);
    void ToggleCarExtras(bool Show);
    void ToggleWinchControls(bool Show);
    void DroneModeChanged(bool droneMode);
    void SwitchFlipButton(bool Show);
    void ToggleEbrake(bool Show);
    void ToggleGearShifter(bool Show);
    void SwitchWinchToggleButton(bool Show);
    void ToggleRepairButton(bool Show);
    void UpdateSwapButtonText(int swapTimer);
    void SwitchWinchTowButton(bool Show);
    void SwitchWinchTargetSelector(bool Show);
    void ToggleAttachButton(bool DynamicTarget, bool Show);
    void SwitchDetachButton(bool Show);
    void SetupGearButton(int SelectedPosition);
    void SetupDiffLockButton(int SelectedPosition);
    void SetupDriveButton(int SelectedPosition);
    void HideAllDrivetrainOptions();
    // -1 is neutral and -2 reverse; other numbers are shown as they are.
    void SetCurrentGear(int number);
    void UpdateThermometer(float TemperatureRatio);

    // The one-line notification: fully opaque, then fading out in a second, or pulsing once a second while it
    // blinks, until HideNotification or a new notification that does not blink.
    void ShowNotification(const std::string& text, bool blinking);
    void HideNotification();
    void ShowMessage(const std::string& text);
    void HideMessage();

    // Name tags over other players' vehicles and drones; placed at once.
    PlayerInfoUI* CreatePlayerInfoBox(VehicleNetView& view);
    DroneInfoUI* CreateDroneInfoBox(DroneController& drone, VehicleNetView& ownerView);

    // Button actions.
    void ExtrasChanged(const std::string& TextToDisplay);
    void FlipCar();
    // Refused in a trail race.
    void RespawnCar();
    // The next camera mode; its name is shown as a notification. Nothing without a camera.
    void SwitchCamera();
    void SwitchCamera1();
    void ToggleRearView();
    void SwitchDroneCamera();
    void LaunchDrone();
    void LandDrone();
    void StartFollowingVehicle();
    void CalculateRepairCost();
    void RepairVehicle();
    void ToggleMap();
    void ToggleGauge();
    void ToggleMultiplayerLabels();
    void ShowPause();
    void Unpause(bool exiting);
    void RecallResumeButton();
    void ReturnToManue();
    void ReturnToManueFromFreeMode();
    void RestartnewFreeMode();
    void Restart();
    void SceneLoadString(const std::string& name);
    void GameOn();
    // Authoring: sets font on every text below the HUD, hidden ones included.
    void FixFonts();

    // Race, route and player windows: they present what the races and other players hand in.
    void ShowEventLobby();
    void HideEventLobby();
    void HideShowRaceUI(bool Show, bool ShowCancelButton);
    void HideShowCountdown(bool Show);
    void ShowCountdownText(int Seconds);
    void UpdateTimer(float Seconds);
    void UpdateLapText(int Lap, int LapsNumber);
    void UpdateWinchUsedText(int WinchUsedTimes);
    void StartRace();
    void CancelRace();
    void Continue();
    // The route finish window; times in hundredths of a second.
    // What a route paid, as the finish window shows it.
    struct FinishPayment
    {
        std::string awardLevel;
        int Cash = 0;
        int Gold = 0;
        int XP = 0;
        bool Trailblazer = false;
        int TrailblazerGoldBonus = 0;
    };
    // The route finish window; times in hundredths of a second.
    void HideShowFinishWindow(bool Show, const FinishPayment& payment, std::int64_t finishTime, std::int64_t recordTime,
                              int trailID, const std::string& recordKeeper);
    // Fills the lobby from a stored record (hundredths; 0 or -1: none) and the goal's payments.
    struct LobbyGoal
    {
        int baseCashPayment = 0;
        int levelUpCashIncrement = 0;
        // Time limits of award levels 1 to 3, in hundredths.
        std::int64_t timeLimits[3] = {0, 0, 0};
    };
    void DisplayEventInfo(std::int64_t record, const LobbyGoal& goal, const LobbyGoal& defaultGoal);
    void DisplayPlayerRouteInfo();
    void HidePlayerRouteInfo();
    void DisplayPlayerRouteValues(float bronzeTime, float silverTime, float goldTime, float finishReward,
                                  float bronzeReward, float silverReward, float goldReward, float record);
    static std::string ConvertTime(float rawSeconds);
    void ShowPlayerRouteFinish(float time, float record, const std::string& keeper, const std::string& awardLevel,
                               int xp, int golds, int money);
    void DisplayPlayerRouteFinish();
    void HidePlayerRouteFinish();
    void ToggleReadyToRaceWindow(bool Show);
    // Times in seconds; -1 is a disqualification and an opponent time of 0 a race not finished.
    void HideShoTrailRaceFinishWindow(bool Show, const std::string& ResultText, float raceTime, float opponentTime,
                                      const std::string& playerName, const std::string& opponentName);
    void HideShoTrailRaceFinishWindow(bool Show);
    void HideShowOtherPlayerDisconnectedWindow(bool Show);
    void HideShowOfferRestartButton(bool Show);
    void HideShowRestartOffering(bool Show);
    void HideShowWaitForOtherPlayerButton(bool Show);
    void HideShowSpectateButton(bool Show);
    // The flag game's teams: red 1, blue 2; a player without a team reads as red, as the game has always shown.
    static constexpr int RedTeam = 1;
    static constexpr int BlueTeam = 2;
    // playersInRoom is shown in brackets.
    void ShowTeam(int myTeam, int playersInRoom);
    void CaptureTheFlagGameOver(int winningTeam, int myTeam);
    void ShowWinchRequestWindow(const std::string& text);
    void HideWinchRequestWindow();
    void ShowRammingWindow(const std::string& playerName);
    void ShowFollowVehicleWindow(const std::string& playerName);
    void StopFollowingVehicle();
    void LockboxCountdown(float timeLeft);
    void LockboxBomb();
    void AnalyticsEventName(const std::string&) {}

    // The trail name shown after the date of a trail-race result; the trail race sets it from the trail table.
    std::string currentTrailName;

    // Pure rules, shared with the tests.
    struct TagPlacement
    {
        float alpha = 0.0f;
        float scale = 0.1f;
    };
    static TagPlacement PlaceTag(float distance, bool behindCamera, bool labelsShown, bool drone);
    static float LockboxPitch(float timeLeft);
    static float ArrowAngle(const engine::Vector3& localDirection);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    static void showOnly(const std::vector<engine::Ref<engine::GameObject>>& row, int selected);
    void updateNotification();
    void updateGauges();
    void updateCheckpointArrow();
    // The red arrow toward the lockbox counting down, made from the arrow template the first time one is out.
    void updateLockboxArrow();
    void DoPlayerInfoBoxes();
    // The green arrows toward the other players' vehicles, one pool arrow each.
    void pointAtOtherPlayers(const std::vector<engine::Transform*>& players);
    void updateMinimapPlayers(const std::vector<engine::Transform*>& players);
    void DoDroneInfoBoxes();
    // Places one tag over its target; false ends the pass (no car controller or camera).
    bool placeTag(engine::Component& tag, engine::Transform& target, bool drone);
    void showControlPanel();
    void setSound(bool on);
    // The DRONE button works only with a bought drone and outside the race modes.
    void refreshDroneButton();
    engine::GameObject* makeTag(const engine::Ref<engine::GameObject>& tagTemplate);
};
