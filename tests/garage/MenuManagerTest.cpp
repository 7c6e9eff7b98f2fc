/*
 * Drives the garage menu and the settings panel without a drawn scene, checking what the widgets
 * show against what the saved data holds. A test builds a bare menu through the fixture, calls the
 * menu's methods as its buttons would, steps frames where a change takes time, then reads label
 * texts, GameState, DataStore and Device. Those stores are shared by the whole process, so a
 * restart is acted out by restartGame and a fresh set of widgets, and what the new widgets show
 * must have come from storage. Two tests go further and talk to a backend or to local services,
 * and they reset the process-wide address, backend or store they changed before they end.
 */
#include "tests/core/SavedDataFixture.h"

#include "core/CloudBackup.h"
#include "core/GameState.h"
#include "core/ServicesStartup.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "garage/MySettingScript.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneRegistry.h"
#include "platform/services/ServiceAddress.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "servers/GiftCodeStore.h"
#include "servers/LocalServices.h"

#include <chrono>
#include <thread>

using namespace engine;

namespace {

// Holds the runtime and a fixed-step runner on top of the saved-data folder. Members are built
// before SetUp runs, so the engine already exists when SetUp registers the scene.
class MenuTest : public SavedDataFixture
{
protected:
    void SetUp() override
    {
        SavedDataFixture::SetUp();
        DataFolder::setPath(folder_.string());
        // GameState outlives a single test, so this is set again here and a menu run by an earlier
        // test cannot decide how the next one opens.
        GameState::JustOpenedGame = true;
        // The registry is shared by the process too: an existing Menu scene is kept, and an empty
        // one is added when there is none, so that a reload by that name has a target. The tests
        // build their widgets by hand and need nothing from the scene itself.
        if (!SceneRegistry::has("Menu"))
            SceneRegistry::add("Menu", [](Scene&) {});
    }

    Text* text(const char* name) { return GameObject::create(name)->addComponent<Text>(); }

    // A menu with the widgets these tests read, as the scene builds it; the first frame has run.
    MenuManager* makeMenu()
    {
        GameObject* root = GameObject::create("Menu");
        // The root stays inactive while the fields are filled, so the menu does not start up with
        // its widget pointers still null. The same order is needed for the settings panels further
        // down.
        root->setActive(false);
        auto* menu = root->addComponent<MenuManager>();
        GameObject* fade = GameObject::create("Fade");
        fade->addComponent<RectTransform>();
        menu->FadeScreen = fade->addComponent<CanvasGroup>();
        menu->MoneyText = text("Money");
        menu->GoldText = text("Gold");
        menu->SoundStatus = text("Sound");
        menu->MusicStatus = text("Music");
        menu->ControlsType = text("Controls");
        menu->GraphicsLevel = text("Graphics");
        menu->AcceleratorType = text("Accelerator");
        menu->MessageText = text("Message");
        menu->CurrentPIN = text("PIN");
        menu->MessageBox = GameObject::create("Message Box");
        menu->YesNoCloudDataBox = GameObject::create("Cloud Box");
        // Starts hidden, so finding it active later proves that the menu opened it.
        menu->YesNoCloudDataBox->setActive(false);
        menu->LocalMoneyLabel = text("Local Money");
        menu->CloudMoneyLabel = text("Cloud Money");
        // Three screens get a panel, enough for the tests that watch panels switch or a faded
        // change finish. The last test also enters states that have no entry here.
        menu->panels[MenuState::MainMenu] = GameObject::create("Main Menu Panel");
        menu->panels[MenuState::Power] = GameObject::create("Power Panel");
        menu->panels[MenuState::EnterPIN] = GameObject::create("PIN Panel");
        root->setActive(true);
        // Thirty frames are half a second at this step and more than the 21 a faded switch takes,
        // so a fade begun at opening is over before a test looks.
        runner.runFrames(30);
        return menu;
    }

    // Declared before the runner, so it is constructed first and destroyed after it.
    Runtime runtime;
    // A fixed step keeps frame counts exact: 60 frames are one second of game time, however fast
    // the machine is.
    HeadlessRunner runner{1.0f / 60.0f};
};

// Covered over ten frames, switched on the eleventh, clear on the twenty-first; without the fade all in one frame.
TEST_F(MenuTest, FadeSwitchesOnFrameElevenAndClearsOnFrameTwentyOne)
{
    MenuManager* menu = makeMenu();
    ASSERT_EQ(menu->menuState, MenuState::MainMenu);
    EXPECT_FLOAT_EQ(menu->fadeAlpha(), 0.0f);

    menu->BeginTransition(MenuState::Power, true, false);
    std::vector<float> alphas;
    std::vector<MenuState> states;
    // One frame more than the fade needs, to show that the screen stays clear afterwards. The
    // vectors count from 0, so frame 11 is at index 10.
    for (int frame = 1; frame <= 22; ++frame) {
        runner.runFrames(1);
        alphas.push_back(menu->fadeAlpha());
        states.push_back(menu->menuState);
    }
    // Covering goes up by a tenth a frame: frame 3 reads 0.3 and frame 10 reads 1.0, with the old
    // screen still current throughout.
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(alphas[frame - 1], frame / 10.0f, 1e-5f);
        EXPECT_EQ(states[frame - 1], MenuState::MainMenu);
    }
    // The swap happens while the cover is still full, so the player does not see one panel
    // replaced by the other.
    EXPECT_FLOAT_EQ(alphas[10], 1.0f);
    EXPECT_EQ(states[10], MenuState::Power) << "switches on frame 11";
    EXPECT_TRUE(menu->panels[MenuState::Power]->activeSelf());
    EXPECT_FALSE(menu->panels[MenuState::MainMenu]->activeSelf());
    // Clearing mirrors the covering: frame 12 reads (21 - 12) / 10 = 0.9 and frame 20 reads 0.1.
    for (int frame = 12; frame <= 20; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(alphas[frame - 1], (21 - frame) / 10.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(alphas[20], 0.0f) << "clear on frame 21";
    EXPECT_FLOAT_EQ(alphas[21], 0.0f);

    // No frame is run between this call and the checks, so the switch has to be finished when the
    // call returns.
    menu->BeginTransition(MenuState::MainMenu, false, false);
    EXPECT_EQ(menu->menuState, MenuState::MainMenu) << "an unfaded switch is at once";
    EXPECT_FLOAT_EQ(menu->fadeAlpha(), 0.0f);
}

// The rule: a price is taken from the named currency when that balance covers it, and otherwise
// nothing changes. A balance equal to the price is enough and falls to 0. The other currency does
// not help out: 299 money with 900 gold still cannot pay 300 money.
TEST_F(MenuTest, EveryPurchaseIsChargedByOneRule)
{
    MenuManager* menu = makeMenu();
    struct Case
    {
        Currency currency;
        int money, gold, price;
        bool charged;
        int moneyAfter, goldAfter;
    };
    const Case cases[] = {
        {Currency::Money, 2000, 50, 300, true, 1700, 50},
        {Currency::Gold, 2000, 50, 2, true, 2000, 48},
        {Currency::Money, 300, 50, 300, true, 0, 50},
        {Currency::Gold, 2000, 5, 5, true, 2000, 0},
        {Currency::Money, 299, 900, 300, false, 299, 900},
        {Currency::Gold, 90000, 1, 2, false, 90000, 1},
        {Currency::Money, 0, 0, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + "/" + std::to_string(c.gold) + " price " + std::to_string(c.price));
        StatsData stats;
        stats.Money = c.money;
        stats.Gold = c.gold;
        GameState::SaveStatsData(stats);
        // Text that no balance could produce, so a match below means the labels were rewritten by
        // this purchase, even by a refused one.
        menu->MoneyText->text = menu->GoldText->text = "stale";
        EXPECT_EQ(menu->ProcessPurchase(c.currency, c.price), c.charged);
        EXPECT_EQ(GameState::LoadStatsData().Money, c.moneyAfter);
        EXPECT_EQ(GameState::LoadStatsData().Gold, c.goldAfter);
        EXPECT_EQ(menu->MoneyText->text, std::to_string(c.moneyAfter)) << "refreshed either way";
        EXPECT_EQ(menu->GoldText->text, std::to_string(c.goldAfter));
    }
}

TEST_F(MenuTest, SettingsSwitchesStepAndPersistAcrossARestart)
{
    MenuManager* menu = makeMenu();
    EXPECT_EQ(menu->SoundStatus->text, "On");
    EXPECT_EQ(menu->ControlsType->text, "Arrows");
    menu->ToggleSound();
    EXPECT_EQ(menu->SoundStatus->text, "Off");
    EXPECT_EQ(DataStore::GetInt("GameSound", 1), 0);
    // The setting steps up by one and wraps from 0 back to -2. Four steps from the default 0 give
    // -2, -1, 0, -2, and that last value is looked for again after the restart.
    for (int expected : {-2, -1, 0, -2}) {
        menu->ToggleAirControl();
        EXPECT_EQ(DataStore::GetInt("AirControl", 0), expected);
    }
    // Two steps lead from Arrows to Wheel, and one accelerator step leads to Slide; both are
    // checked on the menu built after the restart.
    menu->ToggleControlsType();
    menu->ToggleControlsType();
    menu->ToggleAccelerator();
    // The graphics switch shows and steps the quality level the game draws with (4 after a first start on a big
    // machine), and the drawing follows it.
    Device::setQualityLevel(4);
    // The level was changed behind the menu's back, so its label is brought up to date before the
    // switch is stepped.
    menu->ApplySettings();
    EXPECT_EQ(menu->GraphicsLevel->text, "Highest");
    // Stepping on from 4, the highest level, wraps round to 0. The device and both stored values
    // must move together, or the next start would draw at another level than the menu shows.
    menu->ToggleGraphicsLevel();
    EXPECT_EQ(Device::qualityLevel(), 0);
    EXPECT_EQ(StoredSettings::current().getInt("QualityLevel", -1), 0);
    EXPECT_EQ(menu->GraphicsLevel->text, "Lowest");
    menu->ToggleGraphicsLevel();
    EXPECT_EQ(Device::qualityLevel(), 1);
    EXPECT_EQ(DataStore::GetInt("GraphicsLevel", 2), 1);
    EXPECT_EQ(menu->GraphicsLevel->text, "Low");
    // The framerate warning's answers.
    menu->AcceptFramerateWarning();
    // Accepting the warning takes the level down by one, here from 1 to 0. Accepting it again
    // after the restart shows that it stops there instead of wrapping to the highest.
    EXPECT_EQ(DataStore::GetInt("GraphicsLevel", 2), 0);
    EXPECT_EQ(Device::qualityLevel(), 0);
    EXPECT_EQ(menu->MessageText->text, "Graphics level lowered!");
    menu->IgnoreFramerateWarning(true);

    restartGame();
    // These are new labels, so their texts can come from the stored settings alone. Music was not
    // touched and must still read On.
    MenuManager* again = makeMenu();
    EXPECT_EQ(again->SoundStatus->text, "Off");
    EXPECT_EQ(again->MusicStatus->text, "On");
    EXPECT_EQ(again->ControlsType->text, "Wheel");
    EXPECT_EQ(again->AcceleratorType->text, "Slide");
    EXPECT_EQ(DataStore::GetInt("AirControl", 0), -2);
    EXPECT_TRUE(DataStore::GetBool("IgnoreFramerateWarnings", false));
    again->AcceptFramerateWarning();
    EXPECT_EQ(DataStore::GetInt("GraphicsLevel", 2), 0) << "never below the lowest";
    EXPECT_EQ(Device::qualityLevel(), 0);
}

TEST_F(MenuTest, PinPadTypesSixDigitsAndTheFourthLogoTapOpensIt)
{
    MenuManager* menu = makeMenu();
    for (int i = 0; i < 3; ++i)
        menu->LogoTapped();
    // Long enough for a faded switch to finish, so still being on the main menu means that three
    // taps started none.
    runner.runFrames(30);
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    menu->LogoTapped();
    runner.runFrames(30);
    EXPECT_EQ(menu->menuState, MenuState::EnterPIN);
    EXPECT_EQ(menu->CurrentPIN->text, "------");
    // Seven digits are typed into a pad of six places; the seventh is dropped and does not push
    // out the first.
    for (int digit : {1, 2, 3, 4, 5, 6, 7})
        menu->AddPINNumber(digit);
    EXPECT_EQ(menu->CurrentPIN->text, "123456");
    // Taking away the last digit brings the dashes back instead of leaving an empty label.
    for (int i = 0; i < 6; ++i)
        menu->RemovePINNumber();
    EXPECT_EQ(menu->CurrentPIN->text, "------");
    // Left unescaped, the & would end the password and start a second parameter named x.
    EXPECT_NE(MenuManager::GiftCodeAddress("12&x=1").find("password=12%26x%3D1"), std::string::npos)
        << "what the player types stays one query value";
}

// Confirming the developer PIN opens a single try at the code. A wrong code uses that try up, so
// even the right one is refused until the PIN is confirmed again.
TEST_F(MenuTest, DeveloperRightsNeedThePinAndThenTheCode)
{
    MenuManager* menu = makeMenu();
    // Written straight into the label, because the label is where ConfirmPIN reads the PIN from.
    menu->CurrentPIN->text = "8051";
    menu->ConfirmPIN();
    menu->SubmitDeveloperCode("1234567890");
    EXPECT_EQ(menu->MessageText->text, "Wrong code!");
    EXPECT_FALSE(GameState::devRights());
    menu->SubmitDeveloperCode("3057120736");
    EXPECT_FALSE(GameState::devRights()) << "the code is asked for once per PIN";
    menu->ConfirmPIN();
    menu->SubmitDeveloperCode("3057120736");
    EXPECT_EQ(menu->MessageText->text, "You've got dev rights!");
    EXPECT_TRUE(GameState::devRights());
}

// A reply needs four comma-separated fields, gold first and money second. With fewer the method
// returns false and leaves the message alone. With four it returns true and shows a message, but
// pays just for a positive amount; zeros, a negative number and words that are not numbers read as
// an invalid PIN.
TEST_F(MenuTest, GiftCodeRepliesAreReadAsTheEndpointWritesThem)
{
    MenuManager* menu = makeMenu();
    struct Case
    {
        const char* reply;
        bool shown;
        const char* message;
        int gold, money;
    };
    // The third row has a leading space and a line end around its numbers and must still pay 5 and
    // 5.
    const Case cases[] = {{"100,0,0,0", true, "Success!", 100, 0},
                          {"0,2500,0,0", true, "Success!", 0, 2500},
                          {" 5,5,0,0\r\n", true, "Success!", 5, 5},
                          {"0,0,0,0", true, "Invalid PIN!", 0, 0},
                          {"-10,0,0,0", true, "Invalid PIN!", 0, 0},
                          {"x,y,0,0", true, "Invalid PIN!", 0, 0},
                          {"100,0,0", false, "", 0, 0},
                          {"", false, "", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Every row starts from an empty balance, so the totals checked below are exactly what
        // this one reply paid.
        GameState::SaveStatsData(StatsData{});
        menu->MessageText->text = "";
        EXPECT_EQ(menu->HandleGiftCodeReply(c.reply), c.shown);
        EXPECT_EQ(menu->MessageText->text, c.message);
        EXPECT_EQ(GameState::LoadStatsData().Gold, c.gold);
        EXPECT_EQ(GameState::LoadStatsData().Money, c.money);
    }
}

// The code goes out through the game's own services, as in the game: the first use pays, the second says so.
TEST_F(MenuTest, GiftCodeThroughTheServicesPaysOnceAndAnUnknownCodeSaysSo)
{
    TempFolder serverData{"menu-services"};
    auto services = servers::startLocalServices(serverData.path());
    ASSERT_TRUE(services);
    ServiceAddress::setBase(services->baseAddress());
    // Worth 25 gold and 1000 money, and good for one use.
    services->giftCodes().add("424242", servers::GiftGrant{25, 1000}, 1);
    MenuManager* menu = makeMenu();

    const auto redeem = [&](const char* code) {
        // Cleared before the code is sent: the wait below ends at the first non-empty message, and
        // the text of the previous try would end it at once.
        menu->MessageText->text = "";
        menu->CurrentPIN->text = code;
        menu->ConfirmPIN();
        return runner.runUntil(
            [&] {
                // The answer comes from a running server in real time, while headless frames pass
                // much faster. The short sleep gives it time to arrive before the wait reaches its
                // limit.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return !menu->MessageText->text.empty();
            },
            5000);
    };
    ASSERT_TRUE(redeem("424242"));
    EXPECT_EQ(menu->MessageText->text, "Success!");
    EXPECT_EQ(GameState::LoadStatsData().Gold, 25);
    EXPECT_EQ(GameState::LoadStatsData().Money, 1000);
    ASSERT_TRUE(redeem("424242"));
    EXPECT_EQ(menu->MessageText->text, "Invalid PIN!") << "used up";
    ASSERT_TRUE(redeem("999999"));
    EXPECT_EQ(menu->MessageText->text, "Invalid PIN!") << "unknown";
    // Neither refused try may change the balance, so it is still the first payment alone.
    EXPECT_EQ(GameState::LoadStatsData().Gold, 25);
    EXPECT_EQ(GameState::LoadStatsData().Money, 1000);
    // The address and the current backend are process-wide, so both are reset before the services
    // go away and nothing later calls a server that has stopped.
    ServiceAddress::setBase("");
    GameBackend::setCurrent(nullptr);
    services.reset();
}

// A backup made from one data folder is asked about and restored in another, and the next boot grants nothing.
TEST_F(MenuTest, UseCloudDataRestoresABackupMadeByAnotherDataFolder)
{
    GameObject::create("Services")->addComponent<BackendLogin>()->Login();
    // The login is answered later than it is asked for, so a frame has to pass before its result
    // is checked. The cloud save and download below are followed by a frame for the same reason.
    nextFrame();
    ASSERT_TRUE(backend_->isLoggedIn());
    nextFrame();
    StatsData there;
    there.Money = 9000;
    there.Gold = 3;
    GameState::SaveStatsData(there);
    LoadMainScene::AddVehicleToSavedVehiclesList("Vehicle_cloud", false);
    LoadMainScene::AddVehicleToSavedVehiclesList("Vehicle_later", false);
    DataStore::lastCloudSave = 1;
    DataStore::CloudSave(true);
    nextFrame();

    TempFolder other{"menu-other"};
    // Acts out a second machine: the first store is closed, DataStore is reset, and a store in
    // another folder is opened. The backend stays the same, which is how the backup is found from
    // there.
    StoredSettings::current().close();
    DataStore::ResetForNewProcess();
    StoredSettings::current().open(other.path().string());
    StatsData here;
    here.Money = 100;
    here.Gold = 40;
    GameState::SaveStatsData(here);
    MenuManager* menu = makeMenu();
    // The menu has to exist by now, since the answer to this download opens its question box and
    // fills the two money labels.
    DataStore::DownloadCloudData();
    nextFrame();
    ASSERT_TRUE(menu->YesNoCloudDataBox->activeSelf()) << "more gold here, more money there: the player is asked";
    EXPECT_EQ(menu->LocalMoneyLabel->text, "Money: 100");
    EXPECT_EQ(menu->CloudMoneyLabel->text, "Money: 9000");
    menu->UseCloudData();
    nextFrame();
    // Before the menu it reloads into opens its own first day's reward.
    EXPECT_EQ(GameState::LoadStatsData().Money, 9000);
    // The backup replaces the local balance instead of being merged with it: gold falls from 40 to
    // 3, although this folder had more.
    EXPECT_EQ(GameState::LoadStatsData().Gold, 3);
    runner.runFrames(2);
    EXPECT_TRUE(LoadMainScene::BootedBefore()) << "the imported save is not granted over";
    // The open store is shared by the process, so the test hands back the one in the fixture's own
    // folder.
    StoredSettings::current().close();
    StoredSettings::current().open(folder_.string());
}

} // namespace

namespace {

TEST_F(MenuTest, SettingsPanelStoresVolumesAndAppliesQualityOnlyWhenDone)
{
    GameObject* root = GameObject::create("Settings Panel");
    root->setActive(false);
    auto* panel = root->addComponent<MySettingScript>();
    GameObject* music = GameObject::create("Music");
    music->addComponent<RectTransform>();
    panel->MusicSlider = music->addComponent<Slider>();
    panel->MusicText = GameObject::create("Music Text")->addComponent<Text>();
    root->setActive(true);
    runner.runFrames(1);
    EXPECT_EQ(panel->MusicText->text, "100 % ") << "full volume on a new device";

    // Moving the slider and telling the panel are separate steps here, so the handler is called by
    // hand. It shows 0.5 as 50 percent but stores the fraction itself.
    panel->MusicSlider->setValue(0.5f);
    panel->ChangeValueOfMusicThroughSlider();
    EXPECT_EQ(panel->MusicText->text, "50 % ");
    EXPECT_FLOAT_EQ(StoredSettings::current().getFloat("MusicSlider", -1.0f), 0.5f);

    Device::setQualityLevel(1);
    // The choice of 3 is merely remembered at this point; DoneMethod is what passes it to the
    // device.
    panel->ChangeQualitySettings(3);
    EXPECT_EQ(Device::qualityLevel(), 1) << "not before the player is done";
    panel->DoneMethod();
    EXPECT_EQ(Device::qualityLevel(), 3);

    restartGame();
    GameObject* again = GameObject::create("Settings Panel 2");
    again->setActive(false);
    auto* second = again->addComponent<MySettingScript>();
    GameObject* slider = GameObject::create("Music 2");
    slider->addComponent<RectTransform>();
    // This slider is given no value by the test, so the 0.5 found below was read from storage when
    // the panel started. The second panel also does without the text label.
    second->MusicSlider = slider->addComponent<Slider>();
    again->setActive(true);
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(second->MusicSlider->value(), 0.5f) << "the volume survives a restart";
}

} // namespace

namespace {

// The side bar's slide, the settings tab, the waiting panel and the online screens' entry work, as a player sees them.
TEST_F(MenuTest, SideBarSettingsTabWaitingPanelAndOnlineScreens)
{
    MenuManager* menu = makeMenu();
    GameObject* bar = GameObject::create("Side Bar");
    // These widgets are assigned after the menu has started, so the methods under test must look
    // the fields up when they are called.
    menu->Sidebar = bar->addComponent<RectTransform>();
    menu->TimeStamp = text("Time Stamp");
    menu->SettingsTab = GameObject::create("Settings Tab");
    menu->DefaultTab = GameObject::create("Default Tab");
    menu->SceneLoading = GameObject::create("Waiting");
    menu->SceneLoadingText = text("Waiting Text");
    menu->StatsPanel = GameObject::create("Stats");
    menu->MultiplayerPrivateButton = GameObject::create("Private Button");

    ASSERT_TRUE(menu->SideBarExpanded);
    menu->Sidebar->localPosition(); // laid out once, as the drawn interface does every frame
    menu->SwitchSideBar();
    // One second is enough for the slide to settle. The bar travels 400 units, from -200 when open
    // to -600 when away, and may stop within one unit of either end.
    runner.runFrames(60);
    EXPECT_NEAR(menu->Sidebar->localPosition().x, -600.0f, 1.0f) << "slid out of the way";
    EXPECT_FALSE(menu->TimeStamp->text.empty()) << "the switch is stamped";
    menu->SwitchSideBar();
    runner.runFrames(60);
    EXPECT_NEAR(menu->Sidebar->localPosition().x, -200.0f, 1.0f) << "and back";

    menu->OpenSettingsTab();
    EXPECT_TRUE(menu->SettingsTab->activeSelf());
    EXPECT_FALSE(menu->DefaultTab->activeSelf());
    menu->CloseSettingsTab();
    EXPECT_FALSE(menu->SettingsTab->activeSelf());
    EXPECT_TRUE(menu->DefaultTab->activeSelf());

    menu->ShowWaiting("Joining the room...");
    EXPECT_TRUE(menu->SceneLoading->activeSelf());
    EXPECT_EQ(menu->SceneLoadingText->text, "Joining the room...");
    menu->HideWaiting();
    EXPECT_FALSE(menu->SceneLoading->activeSelf());

    // The private button disappears in one case: on the game type screen once a code has been set,
    // as in the second row.
    const struct
    {
        MenuState state;
        const char* password;
        bool privateButton;
    } screens[] = {{MenuState::MultiplayerGameType, "", true},
                   {MenuState::MultiplayerGameType, "4821", false},
                   {MenuState::PrivateMultiplayer, "", true}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(static_cast<int>(screen.state));
        GameState::Password = screen.password;
        // Both start opposite to what could be missed: the stats panel off, so the switch must
        // turn it on, and the button on, so the second row must turn it off.
        menu->StatsPanel->setActive(false);
        menu->MultiplayerPrivateButton->setActive(true);
        menu->BeginTransition(screen.state, false, false);
        EXPECT_TRUE(menu->StatsPanel->activeSelf());
        EXPECT_EQ(menu->MultiplayerPrivateButton->activeSelf(), screen.privateButton);
    }
    // GameState keeps its values after the test, so no room code is left behind for the next one.
    GameState::Password = std::string();
}

} // namespace
