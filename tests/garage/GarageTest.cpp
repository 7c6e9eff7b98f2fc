/*
 * Plays the garage menu and the daily calendar headlessly, checking the saved balances, vehicle
 * records and stored choices after each step. A garage test first writes a first-run save with a
 * chosen balance, then loads the Menu scene, and from there taps buttons or calls the manager
 * directly, comparing what the manager holds with what the data store reads back. Time moves only
 * when a test runs frames, so fades, loading panels and adverts need an explicit wait before the
 * next check. Calendar tests swap in their own clock, and a visit builds a fresh reward screen, so
 * what carries from one visit to the next is the saved data.
 */
#include "tests/core/SavedDataFixture.h"

#include "content/ContentCatalog.h"
#include "core/BoostCard.h"
#include "core/CloudBackup.h"
#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/SavedVehiclesList.h"
#include "core/Utility1.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/LoadingScens.h"
#include "garage/MenuManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/services/AdClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "scenes/DroneController.h"
#include "scenes/TrailerController.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <ctime>
#include <set>

using namespace engine;

namespace {

// Both prefixes end in a slash so that a button's name can be appended. They are wrapped in
// std::string at each use, because a char pointer and a literal cannot be joined with a plus.
constexpr const char* kSideBar = "Menu Canvas/Side Bar Dock/Side Bar/Default Tab/";
constexpr const char* kMain = "Menu Canvas/Main Menu/";

// The menu as the game opens it after the boot, with a finger on the screen.
class GarageTest : public SavedDataFixture
{
protected:
    // Prepares everything the menu reads at its start, so it must be finished before openMenu
    // loads the scene.
    void SetUp() override
    {
        SavedDataFixture::SetUp();
        DataFolder::setPath(folder_.string());
        // The comma expression registers the content and yields true. Being a function-local
        // static, it runs once per process although SetUp runs for every test.
        static const bool registered = (registerGameContent(), true);
        (void)registered;
        Device::setScreenSize(1280, 720);
        input.attach();
        ui.attach();
        // These are statics and outlive a test, so the selection and the just-opened flag are put
        // back to the state of a fresh start. Without this a test would begin on the vehicle an
        // earlier one had swiped to.
        GameState::JustOpenedGame = true;
        GameState::SelectedGarageVehicleID = 0;
        GameConstant::CurrentVehicle1 = 0;
        GameConstant::CurrentVehicleLoadIndex = 0;
        // The calendar's first popup would cover the garage: it has shown today already.
        StoredSettings::current().setString(DailyReward::dailyLoginSavedDate,
                                            DailyReward::formatDate(std::chrono::system_clock::now()));
        // Goes with today's date above: the pair tells the calendar that today's reward has been
        // both shown and received.
        StoredSettings::current().setString(DailyReward::recievedDailyReward, "true");
    }

    // Writes the save but loads nothing; call it before openMenu so that the menu starts with this
    // balance.
    void boot(int money, int gold)
    {
        // The grant comes first and the balance is written over it, so the test begins with
        // exactly the money and gold it asked for. Reading the stats back and changing two fields
        // keeps whatever else the grant stored.
        LoadMainScene::GrantFirstRun("Truck");
        StatsData stats = GameState::LoadStatsData();
        stats.Money = money;
        stats.Gold = gold;
        GameState::SaveStatsData(stats);
    }

    // Loads the scene and runs 40 frames, about 0.67 s, so that the garage is built before a test
    // looks at it. The pointer belongs to this load of the scene: after loading Menu again, use
    // the newly returned one.
    MenuManager* openMenu()
    {
        EXPECT_TRUE(SceneManager::load("Menu"));
        runner.runFrames(40);
        return MenuManager::Instance.get();
    }

    // Waits out the fade of the last tap.
    void settle() { runner.runFrames(25); }

    // Reads the saved list, not the menu's vehicles, so it proves what was stored. The order is
    // newest first, which the tests rely on when they index it; a missing or unreadable list gives
    // an empty vector.
    static std::vector<std::string> ids()
    {
        const auto list = XmlSerialization::DeserializeData<SavedVehiclesList>(DataStore::GetString("VehiclesList"));
        return list && list->VehicleIDs ? *list->VehicleIDs : std::vector<std::string>{};
    }
    // Gives an empty string when the id has no readable record or the record has no name, so a
    // comparison fails cleanly instead of dereferencing nothing.
    static std::string nameOf(const std::string& id)
    {
        const auto record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(id, ""));
        return record && record->VehicleName ? *record->VehicleName : std::string();
    }
    // The stats are loaded again on every call, so the balances are the saved ones and not a copy
    // taken earlier in the test.
    static int money() { return GameState::LoadStatsData().Money; }
    static int gold() { return GameState::LoadStatsData().Gold; }

    // The order of these members matters: the runtime is built first and destroyed last, and the
    // driver keeps to the end because it is constructed from the input and the runner.
    Runtime runtime;
    HeadlessRunner runner{1.0f / 60.0f};
    InputSystem input;
    UiSystem ui;
    UiDriver driver{input, runner};
};

// Buy, store, bring back and sell in one session at the menu's own buttons, checking the balances, the saved list
// and the records after every step.
TEST_F(GarageTest, BuyStoreBringBackAndSellInOneSession)
{
    boot(100000, 500);
    MenuManager* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The id is generated at the grant, so it is kept here to follow the same vehicle through
    // storage and sale. At this point it is the only entry.
    const std::string starter = ids().at(0);
    ASSERT_EQ(menu->LoadedVehiclesInGarage.size(), 1u);
    ASSERT_TRUE(menu->CurrentVehicle);
    EXPECT_EQ(menu->CurrentVehicle->VehicleID, starter);
    EXPECT_EQ(UiDriver::text(std::string(kMain) + "Vehicle Type"), "Truck");

    // The dealership opens on the street trucks; the second one is bought for money.
    ASSERT_TRUE(driver.tap(std::string(kSideBar) + "DEALERSHIP"));
    settle();
    ASSERT_EQ(menu->menuState, MenuState::TruckSelector);
    EXPECT_EQ(UiDriver::text("Menu Canvas/Dealership/Heading"), "Truck");
    // Both buy buttons say what the vehicle costs.
    EXPECT_EQ(UiDriver::text("Menu Canvas/Dealership/Buy/Prices/Buy Money/Price/Label"), "        6000");
    EXPECT_EQ(UiDriver::text("Menu Canvas/Dealership/Buy/Prices/Buy Gold/Price/Label"), "        30");
    ASSERT_TRUE(driver.tap("Menu Canvas/Dealership/Buy/Next"));
    EXPECT_EQ(UiDriver::text("Menu Canvas/Dealership/Heading"), "Pickup");
    EXPECT_EQ(UiDriver::text("Menu Canvas/Dealership/Buy/Prices/Buy Money/Price/Label"), "        8000");
    ASSERT_TRUE(driver.tap("Menu Canvas/Dealership/Buy/Prices/Buy Money"));
    // The 25 frames here and the 20 below make 45 frames, or 0.75 s, just past the panel's 0.7 s.
    // With settle alone the next taps would come while the garage is still covered.
    settle();
    // The yard's loading panel covers the garage for 0.7 s after a purchase.
    runner.runFrames(20);
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    EXPECT_EQ(money(), 100000 - 8000);
    ASSERT_EQ(ids().size(), 2u);
    EXPECT_EQ(nameOf(ids()[0]), "Pickup") << "the newest first";
    EXPECT_EQ(ids()[1], starter);
    // A search from the end limited to position 0 can only match at the start, so this is a test
    // for the prefix.
    EXPECT_EQ(ids()[0].rfind("Vehicle_", 0), 0u);

    // A quad for gold, from its own tab; then a bike and a crawler fill the four parking places.
    ASSERT_TRUE(driver.tap(std::string(kSideBar) + "DEALERSHIP"));
    settle();
    ASSERT_TRUE(driver.tap("Menu Canvas/Dealership/ATVS"));
    settle();
    EXPECT_EQ(UiDriver::text("Menu Canvas/Dealership/Heading"), "ATV");
    ASSERT_TRUE(driver.tap("Menu Canvas/Dealership/Buy/Prices/Buy Gold"));
    settle();
    // A gold purchase must leave the money alone: gold goes from 500 to 480 while money stays at
    // the 92000 left after the pickup.
    EXPECT_EQ(gold(), 500 - 20);
    EXPECT_EQ(money(), 92000);
    // Calls each selection method through a member pointer and then buys directly, without the
    // taps already covered above. The two kinds are bought in this order, so the crawler ends up
    // the newest.
    for (void (MenuManager::*kind)() : {&MenuManager::SelectBikes, &MenuManager::SelectCrawlers}) {
        (menu->*kind)();
        menu->LoadVehicleSelector(true);
        settle();
        ASSERT_TRUE(menu->BuyVehicle(Currency::Money));
        settle();
    }
    // The bike at 3500 and the crawler at 18000 bring the money to 70500, the figure checked again
    // after the move out of storage.
    EXPECT_EQ(money(), 92000 - 3500 - 18000);
    ASSERT_EQ(ids().size(), 5u);
    EXPECT_EQ(menu->LoadedVehiclesInGarage.size(), 4u) << "four parking places";
    // The list now runs crawler, bike, quad, pickup, starter. The first four fill the parking
    // places and the fifth is what storage returns, so storage follows from the order of the list.
    EXPECT_EQ(menu->GetStorageVehiclesIDs(), std::vector<std::string>{starter}) << "the oldest went to storage";

    // A purchase the balance does not cover changes nothing.
    menu->SelectTurnKeyVehicles();
    menu->LoadVehicleSelector(true);
    settle();
    // Taken before the refused purchase, so the comparison catches a vehicle added, removed or
    // reordered.
    const auto before = ids();
    StatsData stats = GameState::LoadStatsData();
    // One gold short of the price of 225, to pin the boundary.
    stats.Gold = 224;
    GameState::SaveStatsData(stats);
    EXPECT_FALSE(menu->BuyVehicle(Currency::Gold)) << "225 gold";
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(gold(), 224);
    // Puts back the gold held before the refusal. The same stats copy can be saved again because
    // the refused purchase changed no money in between.
    stats.Gold = 480;
    GameState::SaveStatsData(stats);
    menu->LoadMainMenu();
    settle();

    // Storage shows the starter; moving it out makes it the newest, selected, and pushes the oldest garage vehicle
    // into storage.
    ASSERT_TRUE(driver.tap(std::string(kSideBar) + "STORAGE"));
    settle();
    ASSERT_EQ(menu->menuState, MenuState::StorageArea);
    ASSERT_TRUE(menu->LoadedVehicleInSelector);
    // The vehicle on show in storage is identified by its record id; its name alone would not tell
    // it from another truck.
    EXPECT_EQ(menu->LoadedVehicleInSelector->getComponent<VehicleDataManager>()->VehicleID, starter);
    ASSERT_TRUE(driver.tap("Menu Canvas/Storage/Move/Move Out"));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    // Moving out puts the starter at the front, so the list becomes starter, crawler, bike, quad,
    // pickup. The pickup is now fifth and takes the place in storage.
    EXPECT_EQ(ids()[0], starter);
    EXPECT_EQ(menu->SelectedVehicleInGarageID, 0);
    ASSERT_TRUE(menu->CurrentVehicle);
    EXPECT_EQ(menu->CurrentVehicle->VehicleID, starter);
    EXPECT_EQ(nameOf(menu->GetStorageVehiclesIDs().at(0)), "Pickup");
    EXPECT_EQ(money(), 70500) << "moving is free";

    // Selling the starter pays half its price and forgets it.
    ASSERT_TRUE(driver.tap(std::string(kMain) + "Sell"));
    ASSERT_TRUE(UiDriver::isActive("Menu Canvas/Sell Window"));
    EXPECT_EQ(UiDriver::text("Menu Canvas/Sell Window/Body/Text"),
              "Do you really want to sell this vehicle for $3000? This action can't be undone!");
    ASSERT_TRUE(driver.tap("Menu Canvas/Sell Window/Body/Yes"));
    settle();
    // The truck costs 6000 in the dealership, so the sale adds 3000 to 70500.
    EXPECT_EQ(money(), 73500);
    ASSERT_EQ(ids().size(), 4u);
    // The sale must delete the vehicle's own record as well as its entry in the list. With four
    // vehicles left, the pickup moves up into the garage and storage is empty.
    EXPECT_FALSE(DataStore::HasKey(starter));
    EXPECT_TRUE(menu->GetStorageVehiclesIDs().empty());
    ASSERT_TRUE(menu->CurrentVehicle);
    EXPECT_NE(menu->CurrentVehicle->VehicleID, starter);

    // Everything read back as the next start reads it.
    restartGame();
    EXPECT_EQ(money(), 73500);
    EXPECT_EQ(gold(), 480);
    EXPECT_EQ(ids().size(), 4u);
}

// Three saved vehicles are enough to tell wrapping from stopping at an end: previous from index 0
// must give 2, and next from 2 must give 0.
TEST_F(GarageTest, SwipesWrapAndTheCurrentVehicleFollows)
{
    boot(100000, 0);
    for (const char* name : {"Pickup", "ATV"}) {
        // Each save goes to the front of the list, so the garage holds the quad at 0, the pickup
        // at 1 and the truck at 2.
        LoadMainScene::SaveStarterVehicle(name, LoadMainScene::GenerateRandomID());
    }
    MenuManager* menu = openMenu();
    ASSERT_EQ(menu->LoadedVehiclesInGarage.size(), 3u);
    ASSERT_EQ(menu->SelectedVehicleInGarageID, 0);
    // Gives an empty name when no vehicle is current, so the expectation reports a mismatch
    // instead of crashing.
    const auto current = [&] { return menu->CurrentVehicle ? menu->CurrentVehicle->gameObject()->name() : ""; };
    EXPECT_EQ(current(), "ATV");
    ASSERT_TRUE(driver.tap(std::string(kMain) + "Previous"));
    EXPECT_EQ(menu->SelectedVehicleInGarageID, 2) << "left from the first shows the last";
    EXPECT_EQ(current(), "Truck");
    // The choice is also mirrored in the game state, outside the menu object, and must follow each
    // swipe.
    EXPECT_EQ(GameState::SelectedGarageVehicleID, 2);
    ASSERT_TRUE(driver.tap(std::string(kMain) + "Next"));
    EXPECT_EQ(menu->SelectedVehicleInGarageID, 0) << "right from the last shows the first";
    EXPECT_EQ(current(), "ATV");
    // Counts the active vehicles; the null check comes first because a slot may hold no vehicle.
    int shown = 0;
    for (const auto& vehicle : menu->LoadedVehiclesInGarage)
        shown += vehicle && vehicle->gameObject()->activeSelf();
    EXPECT_EQ(shown, 1) << "after a swipe only the chosen vehicle stands in the garage";
}

// The lights, the trailer and the drone: the choices the driving scenes read.
TEST_F(GarageTest, TrailerAndDroneChoicesAreStored)
{
    boot(100000, 150);
    MenuManager* menu = openMenu();
    const std::string truck = ids().at(0);
    menu->SelectTrailers();
    menu->LoadVehicleSelector(true);
    settle();
    ASSERT_TRUE(menu->BuyVehicle(Currency::Money));
    settle();
    // The newest purchase is first in the list, so index 0 is the trailer and the truck has moved
    // to index 1.
    const std::string trailer = ids().at(0);
    ASSERT_TRUE(menu->CurrentVehicle);
    ASSERT_EQ(menu->CurrentVehicle->VehicleID, trailer);
    menu->EquipTrailer();
    menu->EquipTrailerConfirmed();
    settle();
    EXPECT_EQ(Utility1::EqiuppedTrailer(), trailer);
    EXPECT_TRUE(menu->isTrailerEquipped);
    // With just two vehicles in the garage, one swipe from the trailer lands on the truck.
    menu->LeftRightSwipe(true);
    ASSERT_EQ(menu->CurrentVehicle->VehicleID, truck);
    // Play with the trailer equipped: a bumper trailer comes along silently, a gooseneck one is left behind with a
    // note.
    auto* hitch = Content::load<TrailerController>(
        "Vehicles/" + *XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(trailer))->VehicleName);
    ASSERT_NE(hitch, nullptr);
    // The hitch kind is switched on the loaded content, so one bought trailer serves both cases.
    // The chosen vehicle is a truck, not a pickup, which is why the gooseneck case must show the
    // note.
    for (const bool gooseneck : {false, true}) {
        hitch->gooseneck = gooseneck;
        menu->LoadPlay(true);
        settle();
        EXPECT_EQ(menu->menuState, MenuState::Play);
        EXPECT_EQ(menu->MessageBox->activeSelf(), gooseneck);
        if (gooseneck) {
            EXPECT_EQ(menu->MessageText->text,
                      "Note: you can't take your trailer in map because gooseneck trailers can only be mounted on "
                      "pickups!");
        }
        menu->HideMessage();
        menu->LoadMainMenu();
        settle();
        // Returning to the main menu may leave the trailer selected. One swipe is enough to reach
        // the other of two vehicles, and the next round needs the truck current before it opens
        // the play screen.
        if (menu->CurrentVehicle->VehicleID != truck)
            menu->LeftRightSwipe(true);
        ASSERT_EQ(menu->CurrentVehicle->VehicleID, truck);
    }
    // Leaves the shared content with a bumper hitch, so the steps below do not run with the
    // gooseneck setting of the last round.
    hitch->gooseneck = false;

    menu->LoadCarOnTrailer();
    settle();
    EXPECT_EQ(DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, ""), truck);
    EXPECT_EQ(menu->LoadedVehiclesInGarage.size(), 1u) << "the carried truck rides on the trailer";
    EXPECT_TRUE(menu->loadedVehicleOnTrailer);

    menu->LoadDronesMenu();
    EXPECT_TRUE(menu->dronePurchaseMessage->activeSelf()) << "not owned yet: the offer";
    // The drone costs 100 gold: 99 must be refused and 100 accepted, leaving none.
    StatsData stats = GameState::LoadStatsData();
    stats.Gold = 99;
    GameState::SaveStatsData(stats);
    EXPECT_FALSE(menu->BuyDrone());
    stats.Gold = 100;
    GameState::SaveStatsData(stats);
    ASSERT_TRUE(menu->BuyDrone());
    settle();
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(menu->menuState, MenuState::Drones);
    EXPECT_TRUE(menu->loadedDrone);
    // The drone on the bay is a silent model, whatever keys are held.
    const DroneController* shown = menu->loadedDrone->getComponent<DroneController>();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->active);
    EXPECT_EQ(shown->engineSound->volume, 0.0f);
    EXPECT_TRUE(menu->droneSelectedText->activeSelf());
    EXPECT_FALSE(menu->prevDroneButton->activeSelf());
    EXPECT_FALSE(menu->nextDroneButton->activeSelf()) << "one model: no way on";

    menu->LoadMainMenu();
    settle();
    menu->UnequipTrailers();
    settle();
    EXPECT_EQ(Utility1::EqiuppedTrailer(), "");
    // The fallback differs from the expected value, so a key that was merely missing would fail
    // here.
    EXPECT_EQ(DataStore::GetString(VehicleLoader::VehicleOnTrailerKey, "x"), "");
}

// Covers both ways a hunt ends: paying 500 gold for the parts still missing, or finding all ten
// and receiving the car when the menu next starts.
TEST_F(GarageTest, AFieldFindIsTakenEarlyForGoldAndACompleteOneIsGivenAtTheStart)
{
    boot(0, 499);
    DataStore::SetBool("FoundFieldFind2", true);
    // Three of hunt 2's ten parts are found, so seven must be listed as missing: five in the first
    // text and two in the second.
    DataStore::SetString("FoundPartsFF2", ",0,2,5");
    MenuManager* menu = openMenu();
    EXPECT_TRUE(UiDriver::isActive(std::string(kMain) + "Field Find 2")) << "hunt 2's car stands in the garage";
    EXPECT_FALSE(UiDriver::isActive(std::string(kMain) + "Field Find 1"));
    menu->ShowFieldFindMessage();
    EXPECT_EQ(menu->FieldFindParts1->text, "- Rear Axle\r\n- Wheels\r\n- Seats\r\n- Tires\r\n- Steering Rack\r\n");
    EXPECT_EQ(menu->FieldFindParts2->text, "- Window Glass\r\n- Transmission\r\n");
    // The refusal at 499 gold closes the box and adds no vehicle; the same call succeeds once the
    // gold reaches 500.
    EXPECT_FALSE(menu->BuyFieldFindParts(true)) << "499 gold";
    EXPECT_FALSE(menu->FieldFindBox->activeSelf());
    EXPECT_EQ(ids().size(), 1u);
    StatsData stats = GameState::LoadStatsData();
    stats.Gold = 500;
    GameState::SaveStatsData(stats);
    ASSERT_TRUE(menu->BuyFieldFindParts(true));
    settle();
    EXPECT_EQ(gold(), 0);
    // The bought car joins the starter and goes to the front, which also makes it the current
    // vehicle, so the sale attempt below is made on it.
    ASSERT_EQ(ids().size(), 2u);
    EXPECT_EQ(nameOf(ids()[0]), "ElCamino");
    ASSERT_TRUE(menu->CurrentVehicle);
    EXPECT_EQ(menu->CurrentVehicle->gameObject()->name(), "ElCamino");
    menu->SellVehicle();
    EXPECT_EQ(menu->MessageText->text, "You can't sell this!");

    // Hunt 3 complete: given free at the next menu start, its garage car gone.
    DataStore::SetBool("FoundFieldFind3", true);
    DataStore::SetString("FoundPartsFF3", ",0,1,2,3,4,5,6,7,8,9");
    // Completion is checked when the menu starts, so the scene is loaded again. The old pointer
    // must not be used after this.
    menu = openMenu();
    settle();
    EXPECT_EQ(gold(), 0);
    // The third vehicle arrives with the gold still at 0, which shows that nothing was charged for
    // it.
    ASSERT_EQ(ids().size(), 3u);
    EXPECT_EQ(nameOf(ids()[0]), "Mustang");
    EXPECT_FALSE(UiDriver::isActive(std::string(kMain) + "Field Find 3")) << "given, so no longer hunted";
}

// The play screen starts free roam with the chosen vehicle; the loader spawns that record.
TEST_F(GarageTest, PlayStartsFreeRoamWithTheChosenVehicle)
{
    boot(100000, 0);
    LoadMainScene::SaveStarterVehicle("Pickup", LoadMainScene::GenerateRandomID());
    MenuManager* menu = openMenu();
    // The pickup was saved last and stands first, so one swipe selects the truck. Choosing the
    // vehicle that is not the default proves that the selection is what reaches the driving scene.
    menu->LeftRightSwipe(true);
    ASSERT_TRUE(menu->CurrentVehicle);
    const std::string chosen = menu->CurrentVehicle->VehicleID;
    EXPECT_EQ(menu->CurrentVehicle->gameObject()->name(), "Truck");
    ASSERT_TRUE(driver.tap(std::string(kMain) + "PLAY"));
    settle();
    ASSERT_EQ(menu->menuState, MenuState::Play);
    // The online button is tried first: without a connection it shows a message and the play
    // screen stays usable for the free roam tap.
    ASSERT_TRUE(driver.tap("Menu Canvas/Play Menu/Body/ONLINE"));
    EXPECT_EQ(menu->MessageText->text, "You're not connected yet. Try again...");
    menu->HideMessage();
    ASSERT_TRUE(driver.tap("Menu Canvas/Play Menu/Body/FREE ROAM"));
    EXPECT_EQ(GameState::CurrentVehicleID, chosen);
    EXPECT_EQ(GameState::GameMode, GameMode::SinglePlayer);
    EXPECT_EQ(GameState::GameType, GameType::FreeRoam);
    EXPECT_EQ(StoredSettings::current().getInt("Tatorial1", 0), 1);
    // The scene and its vehicle take a varying number of frames to arrive, so this polls for the
    // player's data with a limit of 600 frames, or 10 s of game time.
    ASSERT_TRUE(
        runner.runUntil([] { return VehicleLoader::Instance && VehicleLoader::Instance->playerDataManager; }, 600));
    EXPECT_EQ(SceneManager::activeSceneName(), "Freemode Jungle");
    EXPECT_EQ(VehicleLoader::Instance->playerDataManager->VehicleID, chosen);
    EXPECT_EQ(VehicleLoader::Instance->playerVehicle->name(), "Truck");

    // Home through the transit scene: the garage again, the driven vehicle still the chosen one.
    ASSERT_TRUE(LoadingScens::Instance);
    LoadingScens::Instance->ReturnToManueFromFreeMode();
    // Both conditions are needed, since the active scene's name alone does not show that its
    // manager exists yet.
    const bool home =
        runner.runUntil([] { return SceneManager::activeSceneName() == "Menu" && MenuManager::Instance; }, 600);
    // Gathered for the failure message, to show which scene the return got stuck in.
    std::string scenes;
    for (Scene* scene : SceneManager::loadedScenes())
        scenes += scene->name() + " ";
    ASSERT_TRUE(home) << "active " << SceneManager::activeSceneName() << ", loaded " << scenes;
    runner.runFrames(40);
    // The menu was loaded afresh on the way home, so its manager is fetched again; the pointer
    // from before the drive is stale.
    menu = MenuManager::Instance.get();
    EXPECT_FALSE(GameConstant::FreeModeHome) << "the transit scene took the flag";
    EXPECT_EQ(SceneManager::findScene("Freemode Jungle"), nullptr);
    ASSERT_TRUE(menu->CurrentVehicle);
    EXPECT_EQ(menu->CurrentVehicle->VehicleID, chosen);
}

// --- The daily calendar -----------------------------------------------------------------------------------------

class CalendarTest : public SavedDataFixture
{
protected:
    void SetUp() override
    {
        SavedDataFixture::SetUp();
        DataFolder::setPath(folder_.string());
        // The lambda reads the member at each call, so changing now_ is enough to move the
        // calendar's date.
        DailyReward::clock = [this] { return now_; };
    }
    void TearDown() override
    {
        // The clock is static and its lambda holds this fixture, so it must be cleared before the
        // fixture is destroyed.
        DailyReward::clock = nullptr;
        SavedDataFixture::TearDown();
    }

    // Takes ordinary calendar numbers and reads them as local time. January 2026 becomes year 126
    // and month 0, as std::tm counts years from 1900 and months from zero.
    static std::chrono::system_clock::time_point at(int year, int month, int day, int hour, int minute = 0)
    {
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        // A negative value lets mktime work out whether summer time applies, so the hour stays the
        // one asked for.
        parts.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&parts));
    }

    // A copy of what the screen showed, taken before the runtime of the visit is destroyed. The
    // sprites are shared pointers, so they can still be compared afterwards.
    struct Visit
    {
        bool popup = false;
        int day = 0;
        int money = 0;
        std::shared_ptr<Sprite> picture;
        std::vector<bool> ticked, locked;
        std::vector<std::shared_ptr<Sprite>> images;
    };
    // One start of the menu on that date: whether the popup opened, the calendar's day and the money after it.
    Visit visit(std::chrono::system_clock::time_point when)
    {
        now_ = when;
        // Lives for this one visit, so the next visit starts with new objects and knows about
        // earlier ones through saved data. A test that has its own runtime ends it before calling
        // this.
        Runtime runtime;
        GameObject* root = GameObject::create("Daily Reward");
        // The screen stays inactive while its popup, picture and days are attached, and is
        // activated once they are all in place, so its start finds them.
        root->setActive(false);
        auto* reward = root->addComponent<DailyReward>();
        reward->dailyLoginRewardPopup = GameObject::create("Popup");
        reward->dailyLoginRewardPopup->setActive(false);
        reward->detail_Text = GameObject::create("Detail")->addComponent<Text>();
        GameObject* picture = GameObject::create("Picture");
        picture->addComponent<RectTransform>();
        reward->RewardImage = picture->addComponent<Image>();
        picture->setActive(false);
        for (int i = 0; i < DailyReward::kDays; ++i) {
            GameObject* day = GameObject::create("Day");
            // The children are looked up by the names Lock and yes, here and in the checks further
            // down, so the spelling and case must match.
            GameObject::create("Lock", day->transform());
            GameObject* yes = GameObject::create("yes", day->transform());
            yes->addComponent<RectTransform>();
            Image* tick = yes->addComponent<Image>();
            tick->type = ImageType::Filled;
            tick->setFillAmount(0.0f);
            yes->setActive(false);
            reward->days.emplace_back(day);
            // Each day gets its own sprite, so a pointer comparison tells which day's picture is
            // shown.
            reward->images.push_back(Sprite::create(std::make_shared<Texture2D>(8 + i, 8)));
        }
        root->setActive(true);
        HeadlessRunner runner{1.0f / 60.0f};
        // Six frames are a tenth of a second, enough for the tick's fill to reach its end.
        runner.runFrames(6);
        Visit seen;
        seen.popup = reward->dailyLoginRewardPopup->activeSelf();
        seen.day = StoredSettings::current().getInt(DailyReward::dailyLoginDayNumber, 0);
        seen.money = GameState::LoadStatsData().Money;
        // A hidden picture is reported as null, so a sprite assigned but never shown does not pass
        // as the day's picture.
        seen.picture = reward->RewardImage->gameObject()->activeSelf() ? reward->RewardImage->sprite : nullptr;
        for (const auto& day : reward->days) {
            const GameObject* yes = day->transform()->find("yes")->gameObject();
            // A tick counts when it is both visible and completely filled. It starts hidden and
            // empty, so a half-run animation reads as not ticked.
            seen.ticked.push_back(yes->activeSelf() && yes->getComponent<Image>()->fillAmount() == 1.0f);
            seen.locked.push_back(day->transform()->find("Lock")->gameObject()->activeSelf());
        }
        seen.images = reward->images;
        return seen;
    }

    std::chrono::system_clock::time_point now_;
};

// The steps form one history over the same saved data, so their order matters and each expected
// sum includes the ones before it.
TEST_F(CalendarTest, DaysFollowTheCalendarAndAreNeverPaidTwice)
{
    struct Step
    {
        std::chrono::system_clock::time_point when;
        bool popup;
        int day;
        int money;
        const char* why;
    };
    // The money column is a running total: 3000, then 2000 more for day 2 and 5000 more for day 3
    // give 10000. After the skipped 2 February the count restarts and day 1 adds 3000 again,
    // making 13000.
    const Step steps[] = {
        {at(2026, 1, 30, 20), true, 1, 3000, "the first start: day 1 pays 3000"},
        {at(2026, 1, 30, 23), false, 1, 3000, "the same day again: nothing"},
        {at(2026, 1, 31, 0, 5), true, 2, 5000, "five minutes past midnight is the next day"},
        {at(2026, 2, 1, 9), true, 3, 10000, "across the month's end"},
        {at(2026, 1, 25, 9), false, 3, 10000, "a clock turned back: nothing"},
        {at(2026, 2, 1, 18), false, 3, 10000, "and forward again to the paid day: still nothing"},
        {at(2026, 2, 3, 9), true, 1, 13000, "a skipped day starts again at day 1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        const Visit seen = visit(step.when);
        EXPECT_EQ(seen.popup, step.popup);
        EXPECT_EQ(seen.day, step.day);
        EXPECT_EQ(seen.money, step.money);
    }
}

// Walks through all eight days without a gap and then one more, to check that the count wraps to 1
// and that the wrapped day is also protected against a second payment.
TEST_F(CalendarTest, AfterTheEighthDayDayOneIsShownAndPaidOnce)
{
    visit(at(2026, 3, 1, 10));
    for (int d = 2; d <= 8; ++d)
        EXPECT_EQ(visit(at(2026, 3, d, 10)).day, d);
    const int paid = GameState::LoadStatsData().Gold;
    // The gold rewards over the eight days come to 170 in total; the other days pay no gold.
    EXPECT_EQ(paid, 30 + 50 + 90);
    const Visit ninth = visit(at(2026, 3, 9, 10));
    EXPECT_TRUE(ninth.popup);
    EXPECT_EQ(ninth.day, 1);
    // Two hours later on the same date: the stored day of 1 after a wrap must not be mistaken for
    // a calendar that has not started.
    const Visit again = visit(at(2026, 3, 9, 12));
    EXPECT_FALSE(again.popup) << "day 1 is not paid a second time the same day";
    EXPECT_EQ(again.money, ninth.money);
}

// The popup shows the day's picture, ticks the days collected (today's after its short animation) and locks the rest;
// a second visit the same day opens no popup but still shows the day's picture.
TEST_F(CalendarTest, TheDaysPictureAndTicksFollowTheCalendar)
{
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        const Visit seen = visit(at(2026, 5, d, 10));
        ASSERT_TRUE(seen.popup);
        // Days count from 1 and the sprites from 0, hence the offset.
        EXPECT_EQ(seen.picture, seen.images[static_cast<std::size_t>(d - 1)]);
        // On day 2, for instance, tiles 1 and 2 must be ticked and unlocked while tiles 3 to 8 are
        // locked and unticked.
        for (int tile = 1; tile <= DailyReward::kDays; ++tile) {
            EXPECT_EQ(seen.ticked[static_cast<std::size_t>(tile - 1)], tile <= d) << "tile " << tile;
            EXPECT_EQ(seen.locked[static_cast<std::size_t>(tile - 1)], tile > d) << "tile " << tile;
        }
    }
    const Visit again = visit(at(2026, 5, 3, 18));
    EXPECT_FALSE(again.popup);
    EXPECT_EQ(again.picture, again.images[2]);
}

// The thirty-day form reaches past the eight tiles without touching tiles that are not there, and shows the day as
// the popup does (a stored day past the calendar starts it again).
TEST_F(CalendarTest, TheThirtyDayFormStartsAgainPastTheCalendar)
{
    visit(at(2026, 6, 1, 10));
    // Overwrites the day saved by the visit with one beyond the eight tiles; the call below must
    // bring it back to 1.
    StoredSettings::current().setInt(DailyReward::dailyLoginDayNumber, 12);
    Runtime runtime;
    HeadlessRunner runner{1.0f / 60.0f};
    // This component gets a popup but no day tiles, pictures or text, so the form has to cope with
    // their absence.
    auto* reward = GameObject::create("Reward")->addComponent<DailyReward>();
    reward->dailyLoginRewardPopup = GameObject::create("Popup");
    reward->ShowRewardUI1();
    runner.runFrames(6);
    EXPECT_TRUE(reward->dailyLoginRewardPopup->activeSelf());
    EXPECT_EQ(StoredSettings::current().getInt(DailyReward::dailyLoginDayNumber, 0), 1);
}

// The cards are random, so the test draws many, collects the distinct values and compares the
// sets. That catches both a value out of range and one that never comes up.
TEST(BoostCard, CardsDoubleOrTripleForSixtyToAHundredAndTen)
{
    // With 400 draws, even the rarest expected value, one of seven types if they are drawn evenly,
    // is practically certain to appear.
    std::set<int> types, amounts, durations;
    for (int i = 0; i < 400; ++i) {
        const BoostCard card = BoostCard::GetCard();
        types.insert(static_cast<int>(card.Type));
        amounts.insert(static_cast<int>(card.MultiplyAmount));
        durations.insert(card.Duration);
        EXPECT_EQ(card.ExtensionCost, 0);
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(amounts, (std::set<int>{2, 3}));
    // Both ends are included, in steps of ten.
    EXPECT_EQ(durations, (std::set<int>{60, 70, 80, 90, 100, 110}));
}

// A backup brought in from the cloud replaces the player's data but not this device's calendar: the day it has
// already paid today is not paid a second time on the next start of the menu.
TEST_F(CalendarTest, ACloudImportDoesNotPayTheDayAgain)
{
    const Visit first = visit(at(2026, 4, 2, 9));
    ASSERT_TRUE(first.popup);
    {
        Runtime runtime;
        // The import takes no argument and works from this static text, so it has to be filled
        // first. The backup is the player's own current data, which is why the money must come out
        // unchanged.
        DataStore::uncompressedData = CloudBackup::Decompress(DataStore::DumpData());
        DataStore::ImportCloudData();
    }
    EXPECT_EQ(GameState::LoadStatsData().Money, first.money);
    // Two hours after the paid visit, with the data replaced in between: a lost payment date would
    // open the popup and raise the money.
    const Visit again = visit(at(2026, 4, 2, 11));
    EXPECT_FALSE(again.popup);
    EXPECT_EQ(again.day, 1);
    EXPECT_EQ(again.money, first.money);
}

TEST_F(CalendarTest, TheRewardedAdvertPaysOnlyWhenWatched)
{
    Runtime runtime;
    HeadlessRunner runner{1.0f / 60.0f};
    // The advert client is shared by the whole process, so it is reset before and after to keep
    // adverts from leaking between tests.
    AdClient::instance().reset();
    AdClient::instance().init("key", {});
    runner.runFrames(2);
    auto* reward = GameObject::create("Reward")->addComponent<DailyReward>();
    runner.runFrames(1);
    const int before = GameState::LoadStatsData().Money;
    // Asked before an advert is ready, the call must pay nothing. The balance is compared with the
    // one taken just before, so the result does not depend on the starting money.
    reward->RewadedAdd(true);
    EXPECT_EQ(GameState::LoadStatsData().Money, before) << "no advert ready yet";
    runner.runFrames(2);
    ASSERT_TRUE(AdClient::instance().isRewardedVideoReady());
    reward->RewadedAdd(true);
    EXPECT_EQ(GameState::LoadStatsData().Money, before) << "paid at the end, not at the start";
    // Half a second beyond the advert's length leaves room for its end to be reported and the
    // reward to be saved.
    runner.runSeconds(AdClient::advertSeconds + 0.5f);
    EXPECT_EQ(GameState::LoadStatsData().Money, before + 2000);
    runner.runFrames(2);
    // The argument picks the reward: true paid 2000 money above, false pays 2 gold. The two frames
    // before it give the next advert time to become ready.
    reward->RewadedAdd(false);
    runner.runSeconds(AdClient::advertSeconds + 0.5f);
    EXPECT_EQ(GameState::LoadStatsData().Gold, 2 + 0) << "two gold for the other button";
    AdClient::instance().reset();
}

} // namespace
