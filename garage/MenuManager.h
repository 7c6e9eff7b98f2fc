#pragma once

#include "core/SharedTypes.h"
#include "core/VehicleData.h"
#include "garage/SliderVehicle.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector3.h"
#include "platform/net/RealtimeClient.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BodyPartsSwitcher;
class SuspensionController;
class VehicleDataManager;

namespace CustomVP {
class CarController1;
}
namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
struct RoomInfo;
class RectTransform;
class ScreenKeyboard;
class Scrollbar;
class Text;
class Transform;
} // namespace engine

enum class MenuState
{
    MainMenu = 0,
    TruckTypeSelector = 2,
    TruckSelector = 3,
    CustomizeCategorySelector = 4,
    CustomizeBodyParts = 5,
    RandomSetup = 6,
    CustomizePaint = 7,
    CustomizeRims = 8,
    CustomizeTires = 9,
    CustomizeWraps = 10,
    Drivetrain = 11,
    SwitchSuspension = 12,
    TuneSuspension = 13,
    TuneWheels = 14,
    TestSuspension = 15,
    TuneGearing = 16,
    Dyno = 17,
    BuyingDynoRuns = 18,
    DynoResult = 19,
    Power = 20,
    Play = 21,
    Map = 22,
    MultiplayerGameType = 23,
    PrivateMultiplayer = 24,
    TrailRaceLobby = 25,
    TrailSelectorScreen = 26,
    TrailRaceBetScreen = 27,
    StorageArea = 28,
    EnterPIN = 29,
    CommunityMaps = 30,
    Drones = 31,
    FrontBubmer = 32,
    RearBubmer = 33,
    cage = 34,
    hood = 35,
    rooflight = 36
};

std::string_view menuStateName(MenuState state);

// One vehicle of the dealership: its template name ("Vehicles/" + name) and its prices.
struct DealershipEntry
{
    std::string name;
    int MoneyPrice = 0;
    int GoldPrice = 0;
    VehicleSpecification specification;
};

// The field finds: the vehicle of hunt n at index n - 1, and the name of each of a hunt's ten parts.
namespace FieldFind {
inline constexpr const char* FieldFindNames[] = {"Cuda", "ElCamino", "Mustang", "Nova", "Camaro"};
inline constexpr int FieldFindCount = 5;
inline constexpr const char* CratePartTypeList[] = {"Front Axle",   "Rear Axle",   "Engine", "Wheels",
                                                    "Seats",        "Drivetrain",  "Tires",  "Steering Rack",
                                                    "Window Glass", "Transmission"};
// The vehicle name of hunt n (1 and up); none for a hunt without one.
const char* nameOfHunt(int hunt);
} // namespace FieldFind

// The menu scene's controller: the garage and every screen of the menu hang on it. It owns the one transition
// between screens (a fade, the panel switch and each screen's entry work), the message box, the stats texts, the
// settings switches, the one spend rule every purchase goes through, the PIN pad with its gift codes and the cloud
// question.
class MenuManager : public engine::Component
{
public:
    static inline engine::RuntimeRef<MenuManager> _instance;
    static inline engine::RuntimeRef<MenuManager> Instance;

    static constexpr const char* kPinPlaceholder = "------";
    static constexpr const char* kFirstMessageKey = "FirstMassage";
    static constexpr int kFadeSteps = 10;
    // The garage's yard, loaded beside the menu.
    static constexpr const char* GarageOutdoorScene = "Garage Outdoor";

    MenuState menuState = MenuState::MainMenu;

    // Scene-set widgets; any of them may be missing.
    engine::Ref<engine::CanvasGroup> FadeScreen;
    engine::Ref<engine::GameObject> Logo;
    engine::Ref<engine::RectTransform> Sidebar;
    bool SideBarExpanded = true;
    engine::Ref<engine::Text> TimeStamp;
    engine::Ref<engine::GameObject> SettingsTab, DefaultTab;
    // The panel of each state that has one.
    std::map<MenuState, engine::Ref<engine::GameObject>> panels;
    // Entry work of the screens built in files of their own, run in order after the panel switch.
    std::map<MenuState, std::vector<std::function<void(bool FromMainMenu)>>> screenEntries;
    engine::Ref<engine::GameObject> communityMapsButton, StatsPanel;
    // The online game-type screen's private-game button, hidden while the game already holds a room code.
    engine::Ref<engine::GameObject> MultiplayerPrivateButton;
    // Back to the main menu from a screen that has no panel of its own yet, so the player is never left stuck.
    engine::Ref<engine::GameObject> BackButton;
    engine::Ref<engine::GameObject> MessageBox;
    engine::Ref<engine::Text> MessageText;
    engine::Ref<engine::Button> messageOkButton;
    engine::Ref<engine::Transform> CameraTarget;
    engine::Vector3 cameraTargetPos;
    // Place 0 shows the current vehicle; places 1 and up are the parking places.
    std::vector<engine::Ref<engine::Transform>> GarageVehiclePoints;
    // Where the dealership, storage and drone screens show their one vehicle.
    engine::Ref<engine::Transform> TruckSelectorSpawnPoint;
    engine::Ref<engine::Text> MoneyText, GoldText, XPText, VehicleTypeText;
    engine::Ref<engine::GameObject> SceneLoading;
    engine::Ref<engine::Text> SceneLoadingText;
    engine::Ref<engine::Text> CurrentPIN;
    engine::Ref<engine::GameObject> FramerateWarning, YesNoCloudDataBox, SocialLoginWarning;
    engine::Ref<engine::Text> LocalGoldLabel, LocalMoneyLabel, LocalVehiclesLabel;
    engine::Ref<engine::Text> CloudGoldLabel, CloudMoneyLabel, CloudVehiclesLabel;
    engine::Ref<engine::Text> SoundStatus, MusicStatus, ControlsType, AcceleratorType, TrailName, TrailNameHint;
    engine::Ref<engine::Text> GraphicsLevel, airControlPowerText, postFxStatusText;

    int Money = 0, Gold = 0, XP = 0;
    int LogoTaps = 0;
    int SelectedVehicleInGarageID = 0;

    // The garage. Every reference is weak: a reload of the garage or a scene load destroys the vehicles.
    std::vector<engine::Ref<VehicleDataManager>> LoadedVehiclesInGarage;
    engine::Ref<VehicleDataManager> CurrentVehicle;
    engine::Ref<CustomVP::CarController1> CurrentCarController;
    engine::Ref<BodyPartsSwitcher> CurrentPartsSwitcher;
    engine::Ref<SuspensionController> CurrentSuspensionController;
    engine::Ref<engine::GameObject> LoadedVehicleInSelector, loadedVehicleOnTrailer, loadedDrone;
    std::vector<VehicleData> StoredVehicles;
    int SelectedTruckIDInSelector = 0;
    bool LightsOn = false;
    engine::Ref<engine::GameObject> StorageButtons;

    // The garage camera's flags, read and cleared by the camera's next free-navigation frame: the pitch goes back
    // to the garage's 15 degrees, or to 0 for the tyre screens.
    bool SetCameraPositon = false;
    bool SetCameraPositonForTires = false;
    engine::Ref<engine::GameObject> SelecteSpriteSection;
    engine::Ref<engine::Transform> MainCamera;
    engine::Ref<engine::Scrollbar> Garageslider;

    // The dealership's lists by kind, set with the scene.
    std::vector<DealershipEntry> StreetTrucks, ATVs, SideBySides, Crawlers, TrophyTrucks, Bikes, TurnKeyVehicles,
        trailers;
    CustomVP::VehicleType SelectedVehicleType = CustomVP::VehicleType::Truck;
    std::vector<DealershipEntry> SelectedArray;
    engine::Ref<engine::Text> TruckPriceMoney, TruckPriceGold, TruckName;
    engine::Ref<engine::GameObject> priceAndGoldParentBar, DealershipButtons;
    engine::Ref<engine::GameObject> truckSellWindow;
    engine::Ref<engine::Text> truckSellText;
    float sellingTruckCost = 0.0f;
    // The showroom's specification bars of the shown vehicle, and what fills them.
    engine::Ref<SliderVehicle> specificationBars;
    engine::Ref<engine::Image> speed, brake, handling, acelartion, torque;
    engine::Ref<engine::Text> speedText, brakeText, handlingText, acelartionText, torqueText;

    // Trailers, drones and lights.
    bool isTrailerEquipped = false;
    engine::Ref<engine::GameObject> equipTrailerWarning, dronePurchaseMessage;
    engine::Ref<engine::GameObject> equipTrailerButton, unequipTrailerButton, loadCarOnTrailerButton,
        unloadCarsFromTrailerButton, sellButton;
    // Drone templates ("Drones/Drone" + index), in the order the driving scenes number them.
    std::vector<std::string> drones;
    int selectedDroneInSelectorID = 0;
    engine::Ref<engine::GameObject> prevDroneButton, nextDroneButton, selectDroneButton, droneSelectedText;

    // Field finds.
    std::vector<engine::Ref<engine::GameObject>> StaticFieldFinds;
    engine::Ref<engine::GameObject> FieldFindBox;
    engine::Ref<engine::Text> FieldFindParts1, FieldFindParts2;

    // Play and map screens.
    // Until the player picks the story, a game (a private one too) goes to free roam.
    bool modeselection = false;
    engine::Ref<engine::GameObject> loading;
    struct MapLock
    {
        std::string sceneName;
        int unlockXP = 0;
        engine::Ref<engine::GameObject> lockPanel;
        engine::Ref<engine::Text> lockText;
    };
    std::vector<MapLock> mapLocks;

    // Online play: the password pad's display and the maps that need experience (or a purchase) online too.
    engine::Ref<engine::Text> CurrentPassword;
    // The trail-race lobby: the rooms listed, in shown order; the rows made after the first; the first row, which is
    // also the template the others are copied from; the text shown when no race is open.
    std::vector<engine::RoomInfo> TrailRaceRooms;
    std::vector<engine::Ref<engine::GameObject>> InstantiatedRoomBars;
    engine::Ref<engine::GameObject> FirstTrailRaceElement;
    engine::Ref<engine::GameObject> NoRaceAvailableText;
    // The keyboard the shown name is edited on; none when closed.
    std::shared_ptr<engine::ScreenKeyboard> keyboard;
    int UnlockDesertXP = 0, UnlockStuntParkXP = 0, UnlockRockParkXP = 0;

    // The realtime multiplayer client, as far as the menu needs it; unset until the game has one, and then every
    // multiplayer choice says the client is not connected.
    struct Multiplayer
    {
        std::function<void()> connect;
        std::function<bool()> connectedAndReady;
        std::function<bool()> inLobby;
        std::function<bool()> inRoom;
        std::function<void()> leaveRoom, joinLobby, leaveLobby;
        // Joins or makes the room for the game-state record; the room's scene loads once it is joined.
        std::function<void()> joinRoom;
        // The rooms the lobby lists now, and of them the open public trail races with a free place.
        std::function<std::vector<engine::RoomInfo>()> roomList;
        std::function<std::vector<engine::RoomInfo>()> trailRaceRooms;
        // The first listed private room with this code and a free place, or none; answered in a later frame.
        std::function<void(const std::string&, std::function<void(const engine::RoomInfo*)>)> findPrivateRoom;
        // Opening the menu and the play screen connects at once unless this is set: a headless run connects only
        // when an online game is chosen, so a run that never goes online opens no room server.
        bool connectOnlyWhenChosen;
        // Why the last online game was cut off (the game holding its rooms quit), once; empty when it was not.
        std::function<std::string()> takeDropReason;
    };
    static inline Multiplayer multiplayer{};
    // Plays the menu's background music by name; unset until the game has a music player.
    static inline std::function<void(const std::string&)> playMusic;
    std::string url;
    // The developer PIN of the PIN pad and the developer-rights code: settings of the build. Rights over other
    // players' community maps are the server's to judge; the flag only opens the client's developer tools.
    std::string developerPIN = "8051";
    std::string developerCode = "3057120736";
    // The keyboard the developer-rights code is typed into; none when not open.
    std::shared_ptr<engine::ScreenKeyboard> devModeKeyboard;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // The one transition between screens.
    void BeginTransition(MenuState target, bool ThroughFade, bool FromMainMenu);
    void LoadMainMenu() { BeginTransition(MenuState::MainMenu, true, false); }
    void UpdateScreen();
    void UpdateStats();
    void SetCameraTarget(const engine::Vector3& to, bool instantly);
    // Slides the side bar in or out and stamps the time it was switched.
    void SwitchSideBar();
    void OpenSettingsTab();
    void OpenSettings() { OpenSettingsTab(); }
    void CloseSettingsTab();
    void OpenURL(const std::string& address);
    // The waiting panel, shown while a scene, a room or a download is on its way.
    void ShowWaiting(const std::string& message);
    void HideWaiting();
    // Whether a window that blocks taps on the garage is open.
    bool blockRaycasts() const;

    void ShowMessage(const std::string& message, bool okButtonEnabled);
    void HideMessage();

    // Charges the amount in the currency when the balance allows it; refreshes the screen either way.
    bool ProcessPurchase(Currency currency, int amount);

    // Settings switches (each ends with ApplySettings).
    void ToggleControlsType();
    void ToggleSound();
    void ToggleMusic();
    void ToggleAccelerator();
    void ToggleAirControl();
    void TogglePostFX();
    void ToggleGraphicsLevel();
    void ApplySettings();
    void ShowFramerateWarning();
    void HideFramerateWarning();
    void IgnoreFramerateWarning(bool never);
    void AcceptFramerateWarning();

    // Developer PIN pad and gift codes.
    void LogoTapped();
    void AddPINNumber(int digit);
    void RemovePINNumber();
    void ConfirmPIN();
    void HidePINEntry();
    // What the developer-code entry reports when the player is done typing.
    void SubmitDeveloperCode(const std::string& code);
    // The gift-code endpoint for a code, the code escaped as a query value.
    static std::string GiftCodeAddress(const std::string& code);
    // Adds what a gift-code reply grants; false for a reply too short to read, which shows nothing.
    bool HandleGiftCodeReply(const std::string& reply);

    // Social login: the client's ready notice starts the device login of the game's services.
    void OnSocialLoginInitialized();
    void LoginWithSocialAccount();
    void CloseSocialLoginWarning();
    // Opens the game's page in the browser.
    void LikeUs() { OpenURL(socialPageAddress); }
    std::string socialPageAddress = "https://mudandrock.example/";

    // Asks the services for the backup and lets the key store decide (the settings tab's restore button).
    void RestoreFromCloud();

    // Cloud question and save data.
    void ShowImportCloudDataBox(int localGold, int cloudGold, int localMoney, int cloudMoney, int localVehicles,
                                int cloudVehicles);
    void UseCloudData();
    void UseLocalData();
    void CloudRestoreComplete(bool reloadScene);
    void RemoveAllSaveData();

    // Frames since the transition routine last set the overlay, for tests; the overlay's alpha.
    float fadeAlpha() const;

    // Garage vehicles and storage.
    engine::GameObject* LoadVehicle(const std::string& templateName, engine::Transform* place, bool forDealership,
                                    const std::string& vehicleID);
    void LoadVehiclesInGarage();
    void UnloadVehiclesInGarage();
    static std::optional<std::vector<std::string>> GetSavedVehiclesIDs();
    static void AddVehicleToSavedVehiclesList(VehicleDataManager& vehicle, bool forceToFront);
    static void SaveVehicleData(VehicleDataManager& vehicle);
    void ChangeCurrentVehicle(VehicleDataManager* vehicle, bool InstantCameraMove);
    void LoadCurrentComponents(engine::GameObject* vehicle);
    void UpdateCameraSettings(engine::GameObject* vehicle);
    void LeftRightSwipe(bool check);
    void SwipeVehicles(VehicleDataManager* currentVehicle);
    void ShowStorage();
    std::vector<std::string> GetStorageVehiclesIDs() const;
    void LoadStorageArea(bool FromMainMenu) { BeginTransition(MenuState::StorageArea, true, FromMainMenu); }
    void MoveOutOfStorage();
    void NextVehicleInSelector(bool isStorage);
    void PrevVehicleInSelector(int index);
    void UpdateVehicleSelector(bool isStorage);
    void UpdateSideButtons();
    // The garage's camera and screen buttons.
    void SetCameraAngle();
    void BackToGarage();
    void GoToTireMemu() { SetCameraPositonForTires = true; }
    void GoBackTireMemu() { SetCameraPositonForTires = false; }
    void OutFromGarage() {}
    void GoInBuyVehicle();
    void SetCameraYMin();
    void SelectFirstSprite(engine::GameObject* section);
    // The power shop's lesson of the garage tutorial: the shop leaves its kinds for the lesson to pick.
    void ControlforthLevelTutorial();
    void RandomSetUpCammera();
    // What the camera's free navigation takes from the flags this frame: the pitch to go back to, once.
    std::optional<float> TakeCameraPitch();
    // Marks the shown dealership entry's price bar as gone when the shown balance reaches the stored gold (true)
    // or money (false) price; nothing is charged.
    void SetJeepLockforMoneyOrGold(bool moneyOrNo);

    // The price of a dealership vehicle by template name; none for a vehicle no list sells.
    std::optional<DealershipEntry> priceOf(const std::string& templateName) const;

    // Dealership.
    void SelectStreetTrucks() { SelectedVehicleType = CustomVP::VehicleType::Truck; }
    void SelectATVs() { SelectedVehicleType = CustomVP::VehicleType::ATV; }
    void SelectSideBySides() { SelectedVehicleType = CustomVP::VehicleType::SideBySide; }
    void SelectCrawlers() { SelectedVehicleType = CustomVP::VehicleType::Crawler; }
    void SelectBikes() { SelectedVehicleType = CustomVP::VehicleType::Bike; }
    void SelectTurnKeyVehicles() { SelectedVehicleType = CustomVP::VehicleType::TurnKey; }
    void SelectTrailers() { SelectedVehicleType = CustomVP::VehicleType::Trailer; }
    void LoadVehicleSelector(bool FromMainMenu) { BeginTransition(MenuState::TruckSelector, true, FromMainMenu); }
    void LoadVehicleTypeSelector(bool FromMainMenu) { BeginTransition(MenuState::MainMenu, true, FromMainMenu); }
    bool BuyVehicle(Currency currency);
    void BuyVehicleForMoney() { BuyVehicle(Currency::Money); }
    void BuyVehicleForGold() { BuyVehicle(Currency::Gold); }
    void GetVehicalInReward();
    void SellVehicle();
    void ConfirmSellingTruck();
    void DeclineSellingTruck();
    // What the current vehicle sells for: half its price and what was bought for it.
    int SaleValue() const;

    // Trailers, drones and lights.
    void EquipTrailer();
    void EquipTrailerConfirmed();
    void UnequipTrailers();
    void UnequipTrailersWithoutUnloadingCars();
    void LoadCarOnTrailer();
    void UnloadCarsFromTrailer();
    void LoadDronesMenu();
    bool BuyDrone();
    void NextDrone();
    void PrevDrone();
    void SelectDrone();
    void UpdateDrone();
    void ToggleLights();

    // Field finds.
    void ShowFieldFindMessage();
    void HideFieldFindMessage();
    bool BuyFieldFindParts(bool spendMoney);

    // Play flow.
    void LoadPlay(bool FromMainMenu);
    void GoPlayingStory(bool isMultiplayer);
    void GoPlayingCarrer(bool isMultiplayer);
    bool GoPlaying(bool isMultiplayer, const std::string& password = "");
    void PickMap() { BeginTransition(MenuState::Map, false, false); }
    bool BuyMap(const std::string& mapName);
    void StartGame(const std::string& mapName);
    void LoadScene(const std::string& sceneName);
    void WoodlandsMode();
    void NewFreeMode();
    void BackToManu();

    // Online play: the game type, the private-game password pad, hosting and the start of a room game.
    void PickMultiplayerGameType(int gameType);
    // The private game's pad; it connects, when the menu did not, so that its codes can be looked up.
    void PrivateRace()
    {
        if (multiplayer.connect && !multiplayerReady())
            multiplayer.connect();
        BeginTransition(MenuState::PrivateMultiplayer, true, false);
    }
    void AddPasswordNumber(int number);
    void RemovePasswordNumber();
    void JoinPrivateNow();
    void JoinFoundPrivateRoom(const std::string& code, const engine::RoomInfo* room);
    void HostNow();
    // Trail races: hosting one (with a bet the player can pay, on a chosen trail) and joining a listed one.
    void HostTrailRace();
    void SetRaceBet(int bet);
    void SelectTrail(int id);
    void CreateTrailRaceRoomsList(bool Randomize);
    void SelectTrailRaceRoom(engine::GameObject* roomElement);
    // The shown name: edited on the on-screen keyboard, or switched to the social-network name.
    void EditTrailName();
    void ChangeTrailName();
    void ToggleTrailName();
    // Joins the room for the game-state record and waits up to ten seconds for it.
    engine::Routine StartMultiplayer();

    // The way to the community maps: the game settings first (whether the map server is open), then the browser.
    static constexpr const char* kCustomMapsClosed =
        "Custom maps are closed for maintainance or you have bad internet connection!";
    // Shown while the game settings load; any of it may be missing.
    engine::Ref<engine::GameObject> loadingSettingsFileMenu;
    void TryEnteringCustomMaps();
    void LoadCommunityMapsMenu();
    // One load at a time: a new one stops the running one. Asks the map server once whether it answers: when it
    // does, the settings are loaded, the community maps are open and the callback runs; when it does not, they are
    // closed, and the callback runs only when an error message was asked for (it then tells the player).
    void LoadSpecificGameSettings(std::function<void()> callback, bool showErrorMessage);
    void CancelLoadingGameSettings();

private:
    engine::RoutineHandle loadSettingsCor;
    engine::Routine loadingGameSettings(std::function<void()> callback, bool showErrorMessage);
    engine::Routine transition(MenuState target, bool throughFade, bool fromMainMenu);
    engine::Routine MakeWebRequest();
    void setFade(float alpha);
    void entryWork(MenuState state, bool fromMainMenu);
    void enterMainMenu();
    // Makes the vehicle current without the tap's checks (the entry work's way).
    void setCurrentVehicle(VehicleDataManager* vehicle);
    void enterTruckSelector();
    void enterStorage();
    void enterDrones();
    void enterPlay();
    void enterMap();
    void checkFieldFinds();
    void pollDeveloperKeyboard();
    void pollTrailNameKeyboard();
    void destroyDisplays();
    void writeSelectorPrices(const DealershipEntry* entry);
    // Stops moving the display vehicle's body sideways; bikes stay free.
    static void holdInPlace(engine::GameObject& vehicle);
    static void makeStillDisplay(engine::GameObject& vehicle, bool lightsOn);
    void showCarriedVehicle(engine::GameObject& trailer);
    bool multiplayerReady() const;
    // How many vehicles the player owns.
    static int savedVehicleCount();
};
