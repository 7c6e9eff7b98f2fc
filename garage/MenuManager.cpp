/*
 * Runs the garage menu as a set of screens: a transition covers the display, sets the new state,
 * shows its panel and then does its entry work. Balances and settings live in stored data, and the
 * menu re-reads them to rewrite its labels after a change. onCreate publishes the instance that
 * the garage services and cloud callbacks use, onStart restores the slot and the connection, and
 * onUpdate eases the camera and sidebar and polls open keyboards. The PIN pad leads either to the
 * developer keyboard or to a gift code request, whose reply credits currency.
 */
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/CloudBackup.h"
#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/ServicesStartup.h"
#include "core/Utility1.h"
#include "core/XmlSerialization.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Ticks.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ServiceAddress.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/services/GarageServices.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <vector>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

// The menu's side of the garage services.
class MenuGarageServices final : public GarageServices
{
public:
    // The reference is empty while no menu exists, since onDestroy clears Instance, so users of
    // the service have to test it.
    engine::Ref<MenuManager> Menu() const override { return MenuManager::Instance; }
    void ChangeCurrentVehicle(const engine::Ref<MenuManager>& menu, VehicleDataManager& vehicle) override
    {
        if (menu)
            menu->ChangeCurrentVehicle(&vehicle, false);
    }
    std::optional<float> TakeCameraPitch() override
    {
        MenuManager* menu = MenuManager::Instance.get();
        // No menu gives the same empty answer as a menu with no pitch to hand over.
        return menu ? menu->TakeCameraPitch() : std::nullopt;
    }
};

// There is no leading slash because the path is appended directly to the service base, which has
// to end with one.
constexpr const char* kGiftCodePath = "Farbend/Remote/RemoteJQ.aspx";

// An unset window counts as closed. The test reads the window's own active flag, not that of its
// parents.
bool isOpen(const Ref<GameObject>& window)
{
    return window && window->activeSelf();
}

// A reply field as a decimal integer; anything else counts as 0.
int fieldValue(std::string_view field)
{
    // from_chars does not skip leading blanks, and blanks at the end would fail the full-length
    // test below, so both sides are trimmed first.
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
        field.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the whole field: " 25 " gives 25, while "25x", an empty field and a
    // number too large for an int all give 0.
    return error == std::errc() && end == field.data() + field.size() ? value : 0;
}

} // namespace

const char* FieldFind::nameOfHunt(int hunt)
{
    // Hunts are numbered from 1, so hunt 1 reads entry 0 of the names. Any number outside the
    // range gives null, which the caller has to test.
    return hunt >= 1 && hunt <= FieldFindCount ? FieldFindNames[hunt - 1] : nullptr;
}

std::string_view menuStateName(MenuState state)
{
    static const std::map<MenuState, std::string_view> names = {
        {MenuState::MainMenu, "MainMenu"},
        {MenuState::TruckTypeSelector, "TruckTypeSelector"},
        {MenuState::TruckSelector, "TruckSelector"},
        {MenuState::CustomizeCategorySelector, "CustomizeCategorySelector"},
        {MenuState::CustomizeBodyParts, "CustomizeBodyParts"},
        {MenuState::RandomSetup, "RandomSetup"},
        {MenuState::CustomizePaint, "CustomizePaint"},
        {MenuState::CustomizeRims, "CustomizeRims"},
        {MenuState::CustomizeTires, "CustomizeTires"},
        {MenuState::CustomizeWraps, "CustomizeWraps"},
        {MenuState::Drivetrain, "Drivetrain"},
        {MenuState::SwitchSuspension, "SwitchSuspension"},
        {MenuState::TuneSuspension, "TuneSuspension"},
        {MenuState::TuneWheels, "TuneWheels"},
        {MenuState::TestSuspension, "TestSuspension"},
        {MenuState::TuneGearing, "TuneGearing"},
        {MenuState::Dyno, "Dyno"},
        {MenuState::BuyingDynoRuns, "BuyingDynoRuns"},
        {MenuState::DynoResult, "DynoResult"},
        {MenuState::Power, "Power"},
        {MenuState::Play, "Play"},
        {MenuState::Map, "Map"},
        {MenuState::MultiplayerGameType, "MultiplayerGameType"},
        {MenuState::PrivateMultiplayer, "PrivateMultiplayer"},
        {MenuState::TrailRaceLobby, "TrailRaceLobby"},
        {MenuState::TrailSelectorScreen, "TrailSelectorScreen"},
        {MenuState::TrailRaceBetScreen, "TrailRaceBetScreen"},
        {MenuState::StorageArea, "StorageArea"},
        {MenuState::EnterPIN, "EnterPIN"},
        {MenuState::CommunityMaps, "CommunityMaps"},
        {MenuState::Drones, "Drones"},
        {MenuState::FrontBubmer, "FrontBubmer"},
        {MenuState::RearBubmer, "RearBubmer"},
        {MenuState::cage, "cage"},
        {MenuState::hood, "hood"},
        {MenuState::rooflight, "rooflight"},
    };
    // The returned view points at a string literal, so it stays valid for as long as the program
    // runs. A state missing from the table gives "?" instead of failing.
    const auto found = names.find(state);
    return found == names.end() ? std::string_view("?") : found->second;
}

void MenuManager::onCreate()
{
    engine::Service<GarageServices>::provideOnce([] { return std::make_unique<MenuGarageServices>(); });
    // The two pointers differ when menus overlap: _instance keeps the first menu, while Instance
    // moves to the newest.
    if (!_instance)
        _instance = this;
    Instance = this;
    // The callbacks capture no menu and look up Instance on each call, so they do nothing once it
    // is cleared.
    CloudRestoreMenu::ShowImportCloudDataBox = [](int lg, int cg, int lm, int cm, int lv, int cv) {
        if (Instance)
            Instance->ShowImportCloudDataBox(lg, cg, lm, cm, lv, cv);
    };
    CloudRestoreMenu::CloudRestoreComplete = [](bool reload) {
        if (Instance)
            Instance->CloudRestoreComplete(reload);
    };
    BeginTransition(MenuState::MainMenu, true, true);
    if (playMusic)
        playMusic("BG_Music");
    else
        Log::info("Menu: no music player in this game yet");
}

void MenuManager::onDestroy()
{
    // Each pointer is cleared only if it still names this menu.
    if (_instance.get() == this)
        _instance = nullptr;
    // If a newer menu has already taken over Instance, its callbacks have replaced the old ones
    // too and must survive the end of this menu.
    if (Instance.get() == this) {
        Instance = nullptr;
        CloudRestoreMenu::ShowImportCloudDataBox = nullptr;
        CloudRestoreMenu::CloudRestoreComplete = nullptr;
    }
}

void MenuManager::onStart()
{
    // The generated name is made once and stored, so the player keeps it over later starts.
    if (DataStore::GetString("GeneratedName", "").empty())
        DataStore::SetString("GeneratedName", Utility1::GenerateName());
    UpdateStats();
    // A slot already set on the menu wins and is copied to GameState. Slot 0 means that none was
    // set, so the one in GameState is taken instead.
    if (SelectedVehicleInGarageID != 0)
        GameState::SelectedGarageVehicleID = SelectedVehicleInGarageID;
    else
        SelectedVehicleInGarageID = GameState::SelectedGarageVehicleID;
    // The vehicle the player comes back from keeps its slot. The current vehicle itself is left to the main menu's
    // entry work, which takes it from the garage: never a dealership template, never an index past the garage.
    const int parked = std::max(0, static_cast<int>(GarageVehiclePoints.size()) - 1);
    if (GameConstant::CurrentVehicle1 != 0)
        SelectedVehicleInGarageID = GameConstant::CurrentVehicleLoadIndex;
    // The last garage point is kept out of the range. Six points give parked = 5 and slots 0 to 4,
    // and with no point or a single one the slot is 0.
    SelectedVehicleInGarageID = std::clamp(SelectedVehicleInGarageID, 0, std::max(0, parked - 1));
    // The jump is instant so that the menu does not open with the camera sliding in from
    // elsewhere.
    if (!GarageVehiclePoints.empty() && GarageVehiclePoints[0])
        SetCameraTarget(GarageVehiclePoints[0]->position(), true);
    show(SettingsTab, false);
    show(DefaultTab, true);
    show(truckSellWindow, false);
    show(dronePurchaseMessage, false);
    ApplySettings();
    if (GameState::FramerateWarning) {
        // The flag is cleared even when the player has turned these warnings off, so one report is
        // handled once.
        GameState::FramerateWarning = false;
        if (!DataStore::GetBool("IgnoreFramerateWarnings", false))
            ShowFramerateWarning();
    }
    checkFieldFinds();
    if (!GameState::settingsFileLoaded)
        LoadSpecificGameSettings({}, false);
    // When the client is set to connect only on choice, PickMultiplayerGameType makes the
    // connection instead.
    if (multiplayer.connect && !multiplayer.connectOnlyWhenChosen) {
        multiplayer.connect();
        // A player back from a game may still be in its room and has to leave it. Otherwise a
        // ready client outside the lobby joins it, because StartMultiplayer refuses to start from
        // anywhere else.
        if (multiplayer.inRoom && multiplayer.inRoom() && multiplayer.leaveRoom)
            multiplayer.leaveRoom();
        else if (multiplayerReady() && multiplayer.inLobby && !multiplayer.inLobby() && multiplayer.joinLobby)
            multiplayer.joinLobby();
    } else if (!multiplayer.connect) {
        Log::info("Menu: no multiplayer client in this game yet; playing offline");
    }
    if (GameState::FailedToJoin)
        ShowMessage("Something went wrong joining the room. Please try again.", true);
    // An empty reason means that nothing was dropped. Both messages use the same box, so this one
    // replaces the failed-join text if both apply.
    if (const std::string dropped = multiplayer.takeDropReason ? multiplayer.takeDropReason() : ""; !dropped.empty())
        ShowMessage("The online game has ended: " + dropped + ".", true);
    GameState::FailedToJoin = false;
    // The first menu after opening the game does not save to the cloud. The flag is cleared below,
    // so later returns to the menu do.
    if (!GameState::JustOpenedGame)
        DataStore::CloudSave(false);
    GameState::JustOpenedGame = false;
    // The main menu is entered again without a fade, now that the garage slot and the settings
    // have been restored.
    BeginTransition(MenuState::MainMenu, false, true);
    Log::info("Menu: main menu with " + std::to_string(Money) + " money, " + std::to_string(Gold) + " gold, " +
              std::to_string(savedVehicleCount()) + " vehicles");
}

void MenuManager::onUpdate()
{
    // Each frame covers a share of the remaining distance: a sixth at 60 frames a second. A frame
    // of a tenth of a second or longer gives exactly 1, so a slow frame lands on the target
    // instead of overshooting it.
    const float k = std::clamp(10.0f * Time::frameTime(), 0.0f, 1.0f);
    if (CameraTarget)
        CameraTarget->setPosition(CameraTarget->position() + (cameraTargetPos - CameraTarget->position()) * k);
    if (Sidebar) {
        // The bar eases towards one of two resting places. SwitchSideBar only flips the flag, and
        // the movement happens here.
        const Vector3 rest(SideBarExpanded ? -200.0f : -600.0f, 0.0f, 0.0f);
        Transform* bar = Sidebar->transform();
        bar->setLocalPosition(bar->localPosition() + (rest - bar->localPosition()) * k);
    }
    pollDeveloperKeyboard();
    pollTrailNameKeyboard();
}

void MenuManager::pollDeveloperKeyboard()
{
    if (!devModeKeyboard)
        return;
    if (devModeKeyboard->canceled()) {
        devModeKeyboard.reset();
    } else if (devModeKeyboard->done()) {
        // The text is copied first because SubmitDeveloperCode releases the keyboard it came from.
        const std::string typed = devModeKeyboard->text();
        SubmitDeveloperCode(typed);
    }
}

void MenuManager::BeginTransition(MenuState target, bool ThroughFade, bool FromMainMenu)
{
    // With a fade the state changes only once the cover is complete, so code that runs right after
    // this call still sees the old menuState.
    startRoutine(transition(target, ThroughFade, FromMainMenu));
}

void MenuManager::setFade(float alpha)
{
    // A menu without a fade screen still changes screens, just without the cover.
    if (FadeScreen)
        FadeScreen->alpha = alpha;
}

float MenuManager::fadeAlpha() const
{
    return FadeScreen ? FadeScreen->alpha : 0.0f;
}

// Covers the screen over ten frames, switches on the eleventh and clears over the next ten. Whole steps rather
// than a running float sum, so the frame of each step does not hang on rounding.
Routine MenuManager::transition(MenuState target, bool throughFade, bool fromMainMenu)
{
    if (throughFade) {
        setFade(0.0f);
        co_await waitFrame();
        // The cover rises by one part per frame, from 1/kFadeSteps to exactly 1.
        for (int step = 1; step <= kFadeSteps; ++step) {
            setFade(static_cast<float>(step) / kFadeSteps);
            co_await waitFrame();
        }
    }
    // Without a fade the cover goes to full and back to 0 with no frame in between, so the player
    // never sees it.
    setFade(1.0f);
    show(Logo, false);
    if (Sidebar)
        Sidebar->gameObject()->setActive(false);
    // The order matters: UpdateScreen compares the panels with menuState, so the state is set
    // first. The entry work comes last, so what it shows or hides is not undone by UpdateScreen.
    menuState = target;
    UpdateScreen();
    entryWork(target, fromMainMenu);
    if (!throughFade) {
        setFade(0.0f);
        co_return;
    }
    co_await waitFrame();
    // The loop stops at one step above clear, and the line after it sets exactly 0.
    for (int step = kFadeSteps - 1; step > 0; --step) {
        setFade(static_cast<float>(step) / kFadeSteps);
        co_await waitFrame();
    }
    setFade(0.0f);
}

int MenuManager::savedVehicleCount()
{
    if (!DataStore::HasKey(SavedVehiclesList::kStoredKey))
        return 0;
    const auto list =
        XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString(SavedVehiclesList::kStoredKey));
    // A list that cannot be read, or one without ids, counts as no vehicles, just like a missing
    // key.
    return list && list->VehicleIDs ? static_cast<int>(list->VehicleIDs->size()) : 0;
}

void MenuManager::entryWork(MenuState state, bool fromMainMenu)
{
    // Functions registered for a screen run before its built-in work below, in the order of their
    // list.
    if (const auto hooks = screenEntries.find(state); hooks != screenEntries.end())
        for (const auto& enter : hooks->second)
            enter(fromMainMenu);
    switch (state) {
    case MenuState::MainMenu:
        enterMainMenu();
        break;
    case MenuState::TruckSelector:
        enterTruckSelector();
        break;
    case MenuState::StorageArea:
        enterStorage();
        break;
    case MenuState::Drones:
        enterDrones();
        break;
    case MenuState::Play:
        enterPlay();
        break;
    case MenuState::Map:
        enterMap();
        break;
    case MenuState::TrailRaceLobby:
        // Entering the lobby shuffles the rooms, whereas the refresh after a refused join keeps
        // the order the client gives.
        CreateTrailRaceRoomsList(true);
        break;
    case MenuState::MultiplayerGameType:
        // The private-game button is offered only while no password is set.
        show(MultiplayerPrivateButton, GameState::Password.value_or(std::string()).empty());
        show(StatsPanel, true);
        break;
    case MenuState::PrivateMultiplayer:
        show(StatsPanel, true);
        break;
    case MenuState::EnterPIN:
        // The pad is reset on each entry, so digits from an earlier visit do not remain.
        write(CurrentPIN, kPinPlaceholder);
        break;
    default:
        // The log line is only for screens that have neither a panel nor registered functions. A
        // screen with either one needs no built-in case here.
        if (!panels.contains(state) && !screenEntries.contains(state))
            Log::info(std::string("Menu: the ") + std::string(menuStateName(state)) +
                      " screen is not in this game yet");
        break;
    }
}

void MenuManager::UpdateScreen()
{
    // Every registered panel is set, not just the old and the new one, so no panel of another
    // state can stay open.
    for (const auto& [state, panel] : panels)
        show(panel, state == menuState);
    show(communityMapsButton, GameState::GameType != GameType::CaptureTheFlag);
    // The shared back button serves the screens that have no panel of their own, where the player
    // would otherwise find no controls. The main menu has nowhere to go back to.
    show(BackButton, menuState != MenuState::MainMenu && !panels.contains(menuState));
    UpdateStats();
}

void MenuManager::UpdateStats()
{
    // The members are a copy for display. ProcessPurchase reads the stored record again rather
    // than relying on them.
    const StatsData stats = GameState::LoadStatsData();
    Money = stats.Money;
    Gold = stats.Gold;
    XP = stats.XP;
    write(MoneyText, std::to_string(Money));
    write(GoldText, std::to_string(Gold));
    write(XPText, std::to_string(XP) + "XP");
    write(VehicleTypeText, CurrentVehicle ? vehicleTypeName(CurrentVehicle->vehicleType) : "No truck");
}

void MenuManager::SetCameraTarget(const Vector3& to, bool instantly)
{
    // The resting point lies half a unit below the one given. With a height of 2 the camera
    // settles at 1.5, and an instant move starts it at 2, from where onUpdate eases it down.
    cameraTargetPos = to + Vector3(0.0f, -0.5f, 0.0f);
    if (instantly && CameraTarget)
        CameraTarget->setPosition(to);
}

void MenuManager::SwitchSideBar()
{
    SideBarExpanded = !SideBarExpanded;
    const std::time_t now = std::chrono::system_clock::to_time_t(engine::wallClockNow());
    char stamp[32];
    // The format takes 16 characters and a terminator, so it fits the buffer. The time is local to
    // the device.
    std::strftime(stamp, sizeof stamp, "%d/%m/%Y %H:%M", std::localtime(&now));
    write(TimeStamp, stamp);
}

bool MenuManager::blockRaycasts() const
{
    const auto panel = [&](MenuState state) {
        // A state without a panel counts as closed.
        const auto found = panels.find(state);
        return found != panels.end() && isOpen(found->second);
    };
    return isOpen(truckSellWindow) || panel(MenuState::Play) || panel(MenuState::Map) || panel(MenuState::EnterPIN) ||
           isOpen(MessageBox) || isOpen(dronePurchaseMessage) || isOpen(equipTrailerWarning) || isOpen(FieldFindBox) ||
           isOpen(FramerateWarning);
}

void MenuManager::ShowMessage(const std::string& message, bool okButtonEnabled)
{
    // There is one box for all messages, so a new text replaces one still on show. With the button
    // off, the player cannot close the box by its OK.
    show(MessageBox, true);
    write(MessageText, message);
    if (messageOkButton)
        messageOkButton->interactable = okButtonEnabled;
}

void MenuManager::HideMessage()
{
    auto& plain = StoredSettings::current();
    // The stored value is 0 until the first OK. That one also opens the truck selector and sets it
    // to 1, so every later OK just closes the box.
    if (plain.getInt(kFirstMessageKey, 0) == 0) {
        // A new player's first OK leads to the trucks, whichever category was looked at before.
        SelectedVehicleType = CustomVP::VehicleType::Truck;
        BeginTransition(MenuState::TruckSelector, true, false);
        plain.setInt(kFirstMessageKey, 1);
    }
    show(MessageBox, false);
}

bool MenuManager::ProcessPurchase(Currency currency, int amount)
{
    const StatsData stats = GameState::LoadStatsData();
    const int balance = currency == Currency::Gold ? stats.Gold : stats.Money;
    // A balance equal to the price is enough: 300 buys something for 300. The caller must hand
    // over the goods only when this returns true.
    const bool charged = balance >= amount;
    // A free charge writes nothing: a record that failed its check reads as zeros, and storing those would wipe it.
    if (charged && amount > 0)
        GameState::SubtractCurrency(amount, currency);
    // The screen is refreshed after a refusal too, so the labels match the record in both cases.
    UpdateScreen();
    return charged;
}

void MenuManager::ToggleControlsType()
{
    const int v = DataStore::GetInt("ControlsType", 0);
    // The value goes 0, 1, 2 and back to 0, matching the three scheme names in ApplySettings. A
    // stored value above 2 also returns to 0.
    DataStore::SetInt("ControlsType", v < 2 ? v + 1 : 0);
    ApplySettings();
}

void MenuManager::ToggleSound()
{
    // Any value other than 0 counts as on. The default of 1 has to match the one in ApplySettings,
    // or the first tap on a new install would seem to do nothing.
    DataStore::SetInt("GameSound", DataStore::GetInt("GameSound", 1) == 0 ? 1 : 0);
    ApplySettings();
}

void MenuManager::ToggleMusic()
{
    DataStore::SetInt("BackgroundMusic", DataStore::GetInt("BackgroundMusic", 1) == 0 ? 1 : 0);
    ApplySettings();
}

void MenuManager::ToggleAccelerator()
{
    DataStore::SetBool("SlideAccelerator", !DataStore::GetBool("SlideAccelerator", false));
    ApplySettings();
}

void MenuManager::ToggleAirControl()
{
    const int v = DataStore::GetInt("AirControl", 0);
    // The value goes from 0 to -2, then -1 and back to 0, which ApplySettings shows as Full, Off,
    // Half and Full again.
    DataStore::SetInt("AirControl", v >= 0 ? -2 : v + 1);
    ApplySettings();
}

void MenuManager::TogglePostFX()
{
    DataStore::SetBool("PostFX", !DataStore::GetBool("PostFX", true));
    ApplySettings();
}

namespace {

// The switch's level is the quality level the game draws with: both are stored, so the next boot draws with it too.
void setGraphicsLevel(int level)
{
    DataStore::SetInt("GraphicsLevel", level);
    Device::setQualityLevel(level);
    // The level is read back from the device, so what is stored is the level really in use and not
    // just the one asked for.
    StoredSettings::current().setInt("QualityLevel", Device::qualityLevel());
}

} // namespace

void MenuManager::ToggleGraphicsLevel()
{
    // The step starts from the level in use, not from the stored one, and goes from 4 back to 0.
    const int v = Device::qualityLevel();
    setGraphicsLevel(v < 4 ? v + 1 : 0);
    ApplySettings();
}

void MenuManager::ApplySettings()
{
    const bool sound = DataStore::GetInt("GameSound", 1) != 0;
    const bool music = DataStore::GetInt("BackgroundMusic", 1) != 0;
    write(SoundStatus, sound ? "On" : "Off");
    write(MusicStatus, music ? "On" : "Off");
    static const char* const schemes[] = {"Arrows", "Tilt", "Wheel"};
    const int scheme = DataStore::GetInt("ControlsType", 0);
    // A stored scheme outside the table leaves the label as it was instead of reading past the
    // array.
    if (scheme >= 0 && scheme <= 2)
        write(ControlsType, schemes[scheme]);
    write(AcceleratorType, DataStore::GetBool("SlideAccelerator", false) ? "Slide" : "Touch");
    AudioListener::setVolume(music ? 1.0f : 0.0f);
    // The label shows either the account's name or the generated one, and the hint offers the
    // other. ToggleTrailName flips this flag and calls here to redraw both.
    if (DataStore::GetBool("UseFBName", false)) {
        write(TrailName, GameState::PlayerName.value_or(""));
        write(TrailNameHint, "Tap to use generated name");
    } else {
        write(TrailNameHint, "Tap to use Facebook name");
        write(TrailName, DataStore::GetString("GeneratedName", ""));
    }
    // No texts are given for these three; the menu shows the stored values in words, the graphics level as the
    // quality level the game draws with.
    static const char* const levels[] = {"Lowest", "Low", "Medium", "High", "Highest"};
    // The clamp keeps the index inside the five names, even if the device reports a higher level.
    write(GraphicsLevel, levels[std::clamp(Device::qualityLevel(), 0, 4)]);
    static const char* const air[] = {"Off", "Half", "Full"};
    // Adding 2 moves the stored range of -2 to 0 onto the table: -1 becomes index 1, "Half".
    write(airControlPowerText, air[std::clamp(DataStore::GetInt("AirControl", 0) + 2, 0, 2)]);
    write(postFxStatusText, DataStore::GetBool("PostFX", true) ? "On" : "Off");
}

void MenuManager::ShowFramerateWarning()
{
    show(FramerateWarning, true);
}

void MenuManager::HideFramerateWarning()
{
    show(FramerateWarning, false);
}

void MenuManager::IgnoreFramerateWarning(bool never)
{
    // The answer is stored either way, so a plain dismissal leaves the warning free to appear
    // again.
    DataStore::SetBool("IgnoreFramerateWarnings", never);
    HideFramerateWarning();
    if (never)
        ShowMessage("Ok, remember: You can change the graphics quality in settings any time you want!", true);
}

void MenuManager::AcceptFramerateWarning()
{
    // One level down, but not below 0. At level 0 the setting stays the same and the message still
    // appears.
    setGraphicsLevel(std::max(0, Device::qualityLevel() - 1));
    ApplySettings();
    HideFramerateWarning();
    ShowMessage("Graphics level lowered!", true);
}

void MenuManager::LogoTapped()
{
    // The fourth tap opens the PIN screen and the count starts over. Taps are not timed, so slow
    // ones add up too.
    if (++LogoTaps >= 4) {
        LogoTaps = 0;
        BeginTransition(MenuState::EnterPIN, true, false);
    }
}

void MenuManager::AddPINNumber(int digit)
{
    if (!CurrentPIN)
        return;
    // This refers to the label's own text, so each edit changes what is shown without a write
    // back.
    std::string& shown = CurrentPIN->text;
    if (shown.find('-') != std::string::npos)
        shown.clear();
    // Six characters are the limit here, against four on the private-game pad.
    if (shown.size() > 5)
        return;
    shown += std::to_string(digit);
}

void MenuManager::RemovePINNumber()
{
    if (!CurrentPIN)
        return;
    std::string& shown = CurrentPIN->text;
    if (!shown.empty())
        shown.pop_back();
    // An emptied pad shows the placeholder again, whose dash tells AddPINNumber to start afresh.
    if (shown.empty())
        shown = kPinPlaceholder;
}

void MenuManager::ConfirmPIN()
{
    const std::string code = CurrentPIN ? CurrentPIN->text : std::string(kPinPlaceholder);
    // The developer PIN opens a second prompt and grants nothing by itself. Any other entry is
    // tried as a gift code.
    if (code == developerPIN) {
        devModeKeyboard = ScreenKeyboard::open("");
    } else {
        // The address goes into a member because MakeWebRequest reads it from there, so it has to
        // be set before the routine starts.
        url = GiftCodeAddress(code);
        startRoutine(MakeWebRequest());
    }
    BeginTransition(MenuState::MainMenu, true, false);
}

void MenuManager::HidePINEntry()
{
    // The lookup uses find because indexing would add an empty entry, and UpdateScreen and
    // entryWork take an entry to mean that the screen has a panel. The menu state stays EnterPIN.
    if (const auto found = panels.find(MenuState::EnterPIN); found != panels.end())
        show(found->second, false);
}

void MenuManager::SubmitDeveloperCode(const std::string& code)
{
    // A code counts only while the keyboard opened by the developer PIN is still there.
    if (!devModeKeyboard)
        return;
    // Released before the code is judged, right or wrong, so onUpdate does not submit it again in
    // the next frame.
    devModeKeyboard.reset();
    if (code == developerCode) {
        GameState::setDevRights(true);
        ShowMessage("You've got dev rights!", true);
    } else {
        ShowMessage("Wrong code!", true);
    }
}

std::string MenuManager::GiftCodeAddress(const std::string& code)
{
    // The code is the player's typing: escaped, so it can only ever be the one query value.
    return ServiceAddress::base() + kGiftCodePath + "?password=" + HttpClient::escape(code);
}

Routine MenuManager::MakeWebRequest()
{
    Log::debug("Making request");
    // Without a service address the request is not sent, and the player gets no message, only a
    // log line.
    if (ServiceAddress::base().empty()) {
        Log::warning("Gift codes need the online services: none are reachable");
        co_return;
    }
    const auto operation = HttpClient::shared().send(HttpRequest::get(url));
    // The routine pauses here while the menu goes on running. The local operation keeps the
    // response available for when it resumes.
    co_await waitFor(operation);
    HandleGiftCodeReply(operation->response().body);
}

bool MenuManager::HandleGiftCodeReply(const std::string& reply)
{
    std::string_view text = reply;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    std::vector<int> fields;
    // Splits at the commas, and the last field runs to the end of the text. "5,100,0,0" gives 5,
    // 100, 0 and 0. An empty reply still yields one field, which is why the text itself is tested
    // below.
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(fieldValue(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // A reply with fewer than four fields is not an answer to a code and changes nothing. Only the
    // first two fields are used, gold and then money.
    if (text.empty() || fields.size() < 4)
        return false;
    const int gold = fields[0], money = fields[1];
    // Zero and negative amounts are skipped, so a reply can add currency but not take it away.
    if (gold > 0)
        GameState::AddCurrency(gold, Currency::Gold);
    if (money > 0)
        GameState::AddCurrency(money, Currency::Money);
    // "5,100,0,0" adds 5 gold and 100 money and reports success. "0,0,0,0" is well formed but
    // grants nothing, so it reads as an invalid PIN, and the method still returns true.
    ShowMessage(gold > 0 || money > 0 ? "Success!" : "Invalid PIN!", true);
    Log::debug("Response: " + reply);
    UpdateStats();
    return true;
}

void MenuManager::OnSocialLoginInitialized()
{
    Log::info("Social login ready: logging in to the game's services");
    if (BackendLogin::Instance)
        BackendLogin::Instance->Login();
    if (DataStore::GetBool("LinkedFB", false))
        show(SocialLoginWarning, true);
}

void MenuManager::LoginWithSocialAccount()
{
    Log::info("Social account login asked for");
    show(SocialLoginWarning, false);
}

void MenuManager::CloseSocialLoginWarning()
{
    // Clearing the stored link keeps the warning from coming back the next time the social login
    // is ready.
    DataStore::SetBool("LinkedFB", false);
    show(SocialLoginWarning, false);
}

void MenuManager::OpenSettingsTab()
{
    show(SettingsTab, true);
    show(DefaultTab, false);
}

void MenuManager::CloseSettingsTab()
{
    show(SettingsTab, false);
    show(DefaultTab, true);
}

void MenuManager::OpenURL(const std::string& address)
{
    Device::openUrl(address);
}

void MenuManager::ShowWaiting(const std::string& message)
{
    write(SceneLoadingText, message);
    show(SceneLoading, true);
}

void MenuManager::HideWaiting()
{
    show(SceneLoading, false);
}

void MenuManager::RestoreFromCloud()
{
    Log::info("Checking the cloud save");
    // This only starts the check. The choice box and the end of a restore reach the menu through
    // the callbacks set in onCreate.
    DataStore::DownloadCloudData();
}

void MenuManager::ShowImportCloudDataBox(int localGold, int cloudGold, int localMoney, int cloudMoney,
                                         int localVehicles, int cloudVehicles)
{
    write(LocalGoldLabel, "Gold: " + std::to_string(localGold));
    write(LocalMoneyLabel, "Money: " + std::to_string(localMoney));
    write(LocalVehiclesLabel, "Vehicles: " + std::to_string(localVehicles));
    write(CloudGoldLabel, "Gold: " + std::to_string(cloudGold));
    write(CloudMoneyLabel, "Money: " + std::to_string(cloudMoney));
    write(CloudVehiclesLabel, "Vehicles: " + std::to_string(cloudVehicles));
    show(YesNoCloudDataBox, true);
}

void MenuManager::UseCloudData()
{
    // The waiting screen stays up during the import, and CloudRestoreComplete takes it down.
    ShowWaiting("Downloading cloud data...");
    show(YesNoCloudDataBox, false);
    DataStore::ImportCloudData();
}

void MenuManager::UseLocalData()
{
    // Choosing the local save lets cloud saving run again, if it was held off until the player
    // decided.
    DataStore::disableCloudSave = false;
    show(YesNoCloudDataBox, false);
    HideWaiting();
}

void MenuManager::CloudRestoreComplete(bool reloadScene)
{
    show(SocialLoginWarning, false);
    show(MessageBox, false);
    HideWaiting();
    // Reloading the scene builds the menu again from the stored data, so nothing read before the
    // restore stays on show.
    if (reloadScene)
        SceneManager::load("Menu");
}

void MenuManager::RemoveAllSaveData()
{
    DataStore::Clear();
    // What the menu still holds would write parts of the old save back: start again from the boot, as a new install.
    SceneManager::load("Boot");
}
