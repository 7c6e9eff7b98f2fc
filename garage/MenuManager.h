#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector3.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class RectTransform;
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

// The menu scene's controller: the garage and every screen of the menu hang on it. It owns the one transition
// between screens (a fade, the panel switch and each screen's entry work), the message box, the stats texts, the
// settings switches, the one spend rule every purchase goes through, the PIN pad with its gift codes and the cloud
// question.
class MenuManager : public engine::Component
{
public:
    static inline engine::Ref<MenuManager> _instance;
    static inline engine::Ref<MenuManager> Instance;

    static constexpr const char* kPinPlaceholder = "------";
    static constexpr const char* kFirstMessageKey = "FirstMassage";
    static constexpr int kFadeSteps = 10;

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
    engine::Ref<engine::GameObject> communityMapsButton, StatsPanel;
    // Back to the main menu from a screen that has no panel of its own yet, so the player is never left stuck.
    engine::Ref<engine::GameObject> BackButton;
    engine::Ref<engine::GameObject> MessageBox;
    engine::Ref<engine::Text> MessageText;
    engine::Ref<engine::Button> messageOkButton;
    engine::Ref<engine::Transform> CameraTarget;
    engine::Vector3 cameraTargetPos;
    engine::Ref<engine::Transform> GarageSlot0;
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
    std::string url;
    // The developer PIN of the PIN pad and the developer-rights code: settings of the build. Rights over other
    // players' community maps are the server's to judge; the flag only opens the client's developer tools.
    std::string developerPIN = "8051";
    std::string developerCode = "3057120736";
    // True while the developer-rights code is being typed.
    bool devModeKeyboard = false;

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
    void ToggleSideBar();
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
    void LikeUs();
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

private:
    engine::Routine transition(MenuState target, bool throughFade, bool fromMainMenu);
    engine::Routine MakeWebRequest();
    void setFade(float alpha);
    void entryWork(MenuState state, bool fromMainMenu);
    // How many vehicles the player owns.
    static int savedVehicleCount();
};
