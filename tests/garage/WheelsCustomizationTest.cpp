#include "tests/garage/MenuSession.h"

#include "content/WheelScreens.h"
#include "garage/WheelAndGearTuning.h"
#include "garage/WheelsCustomization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

const std::string kRims = std::string(WheelScreens::Rims) + "/";
const std::string kTires = std::string(WheelScreens::Tires) + "/";
const std::string kWraps = std::string(WheelScreens::Wraps) + "/";

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

// The layer price: the first layer of a body that never had one is free, and a body gets back for free as many
// layers as it ever had, in its record or since it was loaded.
TEST(WrapLayerPrice, FreeUpToTheLayersTheBodyOnceHad)
{
    const struct
    {
        int baked, everBaked, sinceLoaded, gold;
    } cases[] = {
        {0, 0, 0, 0}, {1, 1, 1, 20}, {4, 4, 4, 20},                               // a fresh body: the first is free
        {0, 3, 0, 0}, {1, 3, 0, 0},  {2, 3, 0, 0},  {3, 3, 0, 20}, {4, 3, 0, 20}, // three once bought, all removed
        {2, 2, 3, 0}, {3, 2, 3, 20},                                              // more this session than recorded
    };
    for (const auto& c : cases)
        EXPECT_EQ(WheelsCustomization::NextLayerPrice(c.baked, c.everBaked, c.sinceLoaded), c.gold)
            << c.baked << " baked, " << c.everBaked << " ever, " << c.sinceLoaded << " this session";
}

// What a fitted rim or tyre costs to keep and how its label reads.
TEST(WheelPartPrice, OwnedFreeAndSavedModelsCostNothing)
{
    using CustomVP::VehicleType;
    const std::optional<std::vector<std::string>> owned = std::vector<std::string>{"Rim3", "Tire5"};
    const struct
    {
        const char* part;
        bool tyre, saved;
        int cost;
        const char* label;
    } cases[] = {
        {"Rim0", false, false, 0, "Equip"},     {"Tire0", true, false, 0, "Eqip"},
        {"Rim3", false, false, 0, "Equip"},     {"Tire5", true, false, 0, "Eqip"},
        {"Rim4", false, false, 4000, "$4000"},  {"Tire2", true, false, 2500, "$2500"},
        {"Rim4", false, true, 0, "$4000"}, // the model the vehicle was saved with is kept free, though not owned
        {"Rim99", false, false, 1000, "$1000"}, {"Tire99", true, false, 1000, "$1000"}, // the table's default row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelsCustomization::KeepCost(VehicleType::Truck, c.part, c.saved, owned), c.cost) << c.part;
        EXPECT_EQ(WheelsCustomization::PriceLabel(VehicleType::Truck, c.part, c.tyre, owned), c.label) << c.part;
    }
}

// Rims at the menu's own buttons: previewed on both axles, taken back, bought for money and for gold, and an unpaid
// preview left behind when the garage reloads.
TEST_F(MenuSession, RimsArePreviewedCancelledAndPaidPerAxle)
{
    MenuManager* menu = boot(100000, 500);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(WheelsCustomization::Instance);
    WheelsCustomization& screen = *WheelsCustomization::Instance;
    screen.Customize_Rims(true);
    settle();
    ASSERT_EQ(menu->menuState, MenuState::CustomizeRims);
    SuspensionController& wheels = *menu->CurrentSuspensionController;
    EXPECT_EQ(UiDriver::text(kRims + "Axle/Value"), "Front");
    EXPECT_EQ(UiDriver::text(kRims + "Rim/Value"), "Equip");
    EXPECT_EQ(UiDriver::text(kRims + "Buy Money"), "FREE");
    EXPECT_FALSE(UiDriver::isActive(kRims + "Buy Money"));
    EXPECT_FALSE(UiDriver::isActive(kRims + "List/0/Lock"));
    EXPECT_TRUE(UiDriver::isActive(kRims + "List/1/Lock"));

    // Preview: rim 1 on the front, then the same rim on the rear is one purchase.
    ASSERT_TRUE(driver.tap(kRims + "Rim/Next"));
    EXPECT_EQ(wheels.FrontWheelsControls.Rim.IntValue, 1);
    EXPECT_EQ(UiDriver::text(kRims + "Rim/Value"), "$4000");
    EXPECT_EQ(UiDriver::text(kRims + "Buy Money"), "        BUY 4000");
    EXPECT_EQ(UiDriver::text(kRims + "Buy Gold"), "        BUY 20");
    ASSERT_TRUE(driver.tap(kRims + "Axle/Next"));
    EXPECT_EQ(UiDriver::text(kRims + "Axle/Value"), "Rear");
    EXPECT_EQ(wheels.RearWheelsControls.Rim.IntValue, 1) << "the browsed rim goes onto the other axle";
    EXPECT_EQ(UiDriver::text(kRims + "Buy Money"), "        BUY 4000");

    // Cancel on the rear: back to rim 0, which costs nothing and is stored at once, rim 1 on the front still unpaid.
    ASSERT_TRUE(driver.tap(kRims + "Rim/Prev"));
    EXPECT_EQ(wheels.RearWheelsControls.Rim.IntValue, 0);
    EXPECT_EQ(UiDriver::text(kRims + "Buy Money"), "        BUY 4000");
    EXPECT_EQ(storedSuspension().FrontWheelsControls->Rim.IntValue, 0) << "an unpaid rim is never stored";

    // Pay for money: both axles on rim 1 again, one price.
    ASSERT_TRUE(driver.tap(kRims + "Rim/Next"));
    ASSERT_TRUE(driver.tap(kRims + "Buy Money"));
    EXPECT_EQ(money(), 100000 - 4000);
    EXPECT_EQ(gold(), 500);
    EXPECT_TRUE(contains(purchased(), "Rim1"));
    EXPECT_FALSE(UiDriver::isActive(kRims + "List/1/Lock"));
    EXPECT_TRUE(UiDriver::isActive(kRims + "List/2/Lock"));
    EXPECT_EQ(storedSuspension().FrontWheelsControls->Rim.IntValue, 1);
    EXPECT_EQ(storedSuspension().RearWheelsControls->Rim.IntValue, 1);
    EXPECT_EQ(UiDriver::text(kRims + "Buy Money"), "FREE");
    EXPECT_EQ(UiDriver::text(kRims + "Rim/Value"), "Equip");

    // Rim 2 on the rear, picked from the list, for gold: 4000 money is 20 gold.
    ASSERT_TRUE(driver.tap(kRims + "List/2"));
    EXPECT_EQ(screen.SelectedRimID, 2);
    ASSERT_TRUE(driver.tap(kRims + "Buy Gold"));
    EXPECT_EQ(gold(), 500 - 20);
    EXPECT_EQ(money(), 96000);
    EXPECT_TRUE(contains(purchased(), "Rim2"));
    EXPECT_EQ(storedSuspension().RearWheelsControls->Rim.IntValue, 2);
    EXPECT_EQ(storedSuspension().FrontWheelsControls->Rim.IntValue, 1);

    // Rim 3 too dear: refused, nothing recorded; then left unpaid when the garage reloads.
    StatsData poor = GameState::LoadStatsData();
    poor.Money = 100;
    poor.Gold = 1;
    GameState::SaveStatsData(poor);
    ASSERT_TRUE(driver.tap(kRims + "Rim/Next"));
    EXPECT_FALSE(screen.BuyAllModsRims(Currency::Money));
    EXPECT_FALSE(screen.BuyAllModsRims(Currency::Gold));
    EXPECT_EQ(money(), 100);
    EXPECT_EQ(gold(), 1);
    EXPECT_FALSE(contains(purchased(), "Rim3"));
    menu->LoadMainMenu();
    settle();
    ASSERT_TRUE(menu->CurrentSuspensionController);
    EXPECT_EQ(menu->CurrentSuspensionController->FrontWheelsControls.Rim.IntValue, 1);
    EXPECT_EQ(menu->CurrentSuspensionController->RearWheelsControls.Rim.IntValue, 2);
}

// The rim number wraps at the rig's last model, both ways, and the screen's number is fitted to whichever axle the
// screen opens on.
TEST_F(MenuSession, RimNumberWrapsAtTheRigsLimit)
{
    MenuManager* menu = boot(100000, 500);
    WheelsCustomization& screen = *WheelsCustomization::Instance;
    screen.Customize_Rims(true);
    settle();
    SuspensionController& wheels = *menu->CurrentSuspensionController;
    screen.PrevRim();
    const int last = screen.SelectedRimID;
    EXPECT_GT(last, 0);
    EXPECT_EQ(wheels.FrontWheelsControls.Rim.IntValue, last);
    screen.NextRim();
    EXPECT_EQ(screen.SelectedRimID, 0);
    screen.RimsChanged(4);
    screen.ChangeRimSide(1);
    EXPECT_EQ(wheels.RearWheelsControls.Rim.IntValue, 4);
    screen.Customize_Rims(false);
    settle();
    EXPECT_EQ(screen.currentSide, 0);
    EXPECT_EQ(wheels.FrontWheelsControls.Rim.IntValue, 4);
}

// Tyres and dual tyres: the tyre label's own spelling, a tyre paid for, and dual tyres unlocked on one axle only for
// no gold at all.
TEST_F(MenuSession, TyresAndDualTyresPerAxle)
{
    MenuManager* menu = boot(10000, 0);
    WheelsCustomization& screen = *WheelsCustomization::Instance;
    screen.Customize_Tires(true);
    settle();
    ASSERT_EQ(menu->menuState, MenuState::CustomizeTires);
    EXPECT_EQ(UiDriver::text(kTires + "Tire/Value"), "Eqip");
    ASSERT_TRUE(driver.tap(kTires + "Tire/Next"));
    EXPECT_EQ(UiDriver::text(kTires + "Tire/Value"), "$2500");
    ASSERT_TRUE(driver.tap(kTires + "Buy Money"));
    EXPECT_EQ(money(), 10000 - 2500) << "the same tyre on both axles is one purchase";
    EXPECT_TRUE(contains(purchased(), "Tire1"));
    EXPECT_EQ(storedSuspension().FrontWheelsControls->Tire.IntValue, 1);

    // The truck offers dual tyres; the rear axle is unlocked with no gold to spare.
    EXPECT_TRUE(UiDriver::isActive(kTires + "Tyre Type"));
    CustomVP::CarController1& car = *menu->CurrentCarController;
    ASSERT_TRUE(driver.tap(kTires + "Axle/Next"));
    if (!car.rearDuallyPurchased) {
        EXPECT_TRUE(UiDriver::isActive(kTires + "Tyre Type/Unlock Duals"));
        ASSERT_TRUE(driver.tap(kTires + "Tyre Type/Unlock Duals"));
    }
    EXPECT_TRUE(car.rearDuallyPurchased);
    EXPECT_FALSE(car.frontDuallyPurchased);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(menu->CurrentSuspensionController->RearWheelsControls.duallyTires);
    EXPECT_EQ(UiDriver::text(kTires + "Tyre Type/Type"), "Dually");
    EXPECT_FALSE(UiDriver::isActive(kTires + "Tyre Type/Unlock Duals"));
    EXPECT_TRUE(UiDriver::isActive(kTires + "Tyre Type/Switch Type"));
    EXPECT_TRUE(storedCar().rearDuallyPurchased);
    EXPECT_FALSE(storedCar().frontDuallyPurchased);
    EXPECT_TRUE(storedSuspension().RearWheelsControls->duallyTires);

    // Switching back to single tyres is free and kept.
    ASSERT_TRUE(driver.tap(kTires + "Tyre Type/Switch Type"));
    EXPECT_EQ(UiDriver::text(kTires + "Tyre Type/Type"), "Non-dually");
    EXPECT_FALSE(storedSuspension().RearWheelsControls->duallyTires);

    // The front axle still offers its own unlock.
    ASSERT_TRUE(driver.tap(kTires + "Axle/Prev"));
    EXPECT_TRUE(UiDriver::isActive(kTires + "Tyre Type/Unlock Duals"));
}

// Wraps at the menu's buttons: the list wraps round, the first layer is free and the second costs 20 gold, a layer
// the player cannot pay for stays in the editor, and what was paid for is on the vehicle after the game restarts.
TEST_F(MenuSession, PaidWrapSurvivesLeavingTheGarage)
{
    MenuManager* menu = boot(1000, 30);
    WheelsCustomization& screen = *WheelsCustomization::Instance;
    screen.Customize_Wraps(true);
    settle();
    ASSERT_EQ(menu->menuState, MenuState::CustomizeWraps);
    BodyPartsSwitcher& body = *menu->CurrentPartsSwitcher;
    EXPECT_EQ(screen.SelectedWrap, 0);
    EXPECT_FALSE(UiDriver::get<Button>(kWraps + "Apply")->interactable);
    EXPECT_FALSE(screen.ApplyWrap());
    ASSERT_TRUE(driver.tap(kWraps + "Editor/Prev"));
    EXPECT_EQ(screen.SelectedWrap, 16);
    ASSERT_TRUE(driver.tap(kWraps + "Editor/Next"));
    EXPECT_EQ(screen.SelectedWrap, 0);

    ASSERT_TRUE(driver.tap(kWraps + "Editor/Next"));
    ASSERT_TRUE(driver.tap(kWraps + "Editor/Next"));
    EXPECT_EQ(screen.SelectedWrap, 2);
    EXPECT_EQ(UiDriver::text(kWraps + "Editor/Layers"), "Layers: 0/5");
    EXPECT_EQ(UiDriver::text(kWraps + "Apply"), "Apply");
    EXPECT_FALSE(UiDriver::isActive(kWraps + "Apply/Gold Bars"));
    ASSERT_TRUE(driver.tap(kWraps + "Apply"));
    EXPECT_EQ(gold(), 30);
    EXPECT_EQ(body.WrapLayers.size(), 1u);
    EXPECT_EQ(screen.SelectedWrap, 0) << "the editor starts again after a bake";
    EXPECT_EQ(storedBody().Wraps.value_or(std::vector<Wrap>{}).size(), 1u) << "a baked layer is stored at once";

    // The second layer costs 20 gold.
    ASSERT_TRUE(driver.tap(kWraps + "Editor/Next"));
    EXPECT_EQ(UiDriver::text(kWraps + "Apply"), "Apply   20");
    EXPECT_TRUE(UiDriver::isActive(kWraps + "Apply/Gold Bars"));
    ASSERT_TRUE(driver.tap(kWraps + "Apply"));
    EXPECT_EQ(gold(), 10);
    EXPECT_EQ(body.WrapLayers.size(), 2u);

    // The third is refused with 10 gold: nothing changes and the layer stays in the editor.
    ASSERT_TRUE(driver.tap(kWraps + "Editor/Next"));
    ASSERT_TRUE(driver.tap(kWraps + "Apply"));
    EXPECT_EQ(gold(), 10);
    EXPECT_EQ(body.WrapLayers.size(), 2u);
    EXPECT_EQ(screen.SelectedWrap, 1);

    const BodyPartsData stored = storedBody();
    ASSERT_TRUE(stored.Wraps);
    ASSERT_EQ(stored.Wraps->size(), 2u);
    EXPECT_EQ(stored.Wraps->at(0).ID, 2);
    EXPECT_EQ(stored.Wraps->at(1).ID, 1);
    EXPECT_EQ(stored.WrapLayerCount, 2);
    EXPECT_EQ(stored.WrapID, 0) << "the unpaid layer in the editor is not stored";

    // Leave the garage, quit, and come back: the two paid layers are on the body.
    menu->LoadMainMenu();
    settle();
    restartGame();
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->CurrentPartsSwitcher);
    EXPECT_EQ(menu->CurrentPartsSwitcher->WrapLayers.size(), 2u);
    EXPECT_EQ(menu->CurrentPartsSwitcher->WrapLayerCount, 2);
    EXPECT_EQ(gold(), 10);
}

// A body that once had three layers gets three back for free after they are all removed; the fourth and fifth cost
// 20 gold each, and no sixth can be applied.
TEST_F(MenuSession, RemovedLayersComeBackFreeUpToTheCountOnceBought)
{
    MenuManager* menu = boot(1000, 100);
    WheelsCustomization& screen = *WheelsCustomization::Instance;
    screen.Customize_Wraps(true);
    settle();
    BodyPartsSwitcher& body = *menu->CurrentPartsSwitcher;
    const auto bake = [&](int wrap) {
        screen.LoadWrap(wrap);
        return screen.ApplyWrap();
    };
    for (int wrap : {1, 2, 3})
        ASSERT_TRUE(bake(wrap));
    EXPECT_EQ(gold(), 100 - 40);
    ASSERT_TRUE(driver.tap(kWraps + "Remove All"));
    EXPECT_TRUE(body.WrapLayers.empty());
    EXPECT_EQ(body.WrapLayerCount, 3);
    EXPECT_TRUE(storedBody().Wraps.value_or(std::vector<Wrap>{1}).empty());

    for (int wrap : {4, 5, 6})
        ASSERT_TRUE(bake(wrap));
    EXPECT_EQ(gold(), 60) << "three layers back for free";
    ASSERT_TRUE(bake(7));
    ASSERT_TRUE(bake(8));
    EXPECT_EQ(gold(), 20);
    screen.LoadWrap(9);
    EXPECT_FALSE(UiDriver::get<Button>(kWraps + "Apply")->interactable);
    EXPECT_FALSE(screen.ApplyWrap());
    EXPECT_EQ(gold(), 20);
    EXPECT_EQ(body.WrapLayers.size(), 5u);
    EXPECT_EQ(UiDriver::text(kWraps + "Editor/Layers"), "Layers: 5/5");
}

// Each screen refuses a vehicle it cannot work on with its message, and the garage stays where it was.
TEST_F(MenuSession, EntriesRefuseWhatTheVehicleCannotTake)
{
    MenuManager* menu = boot(1000, 10);
    WheelsCustomization& screen = *WheelsCustomization::Instance;
    SuspensionController& wheels = *menu->CurrentSuspensionController;
    BodyPartsSwitcher& body = *menu->CurrentPartsSwitcher;
    const struct
    {
        std::function<void(bool)> change;
        std::function<void()> enter;
        const char* message;
    } cases[] = {
        {[&](bool on) { wheels.FrontWheelsControls.TankTracks = on; }, [&] { screen.Customize_Rims(true); },
         "Uninstall the tracks first!"},
        {[&](bool on) { wheels.FrontWheelsControls.TankTracks = on; }, [&] { screen.Customize_Tires(true); },
         "Uninstall the tracks first!"},
        {[&](bool on) { wheels.CurrentRearSuspension->DontLoadWheels = on; }, [&] { screen.Customize_Rims(true); },
         "Can't install rims!"},
        {[&](bool on) { wheels.CurrentRearSuspension->DontLoadWheels = on; }, [&] { screen.Customize_Tires(true); },
         "Can't install tires!"},
        {[&](bool on) { body.noPaintAllowed = on; }, [&] { screen.Customize_Wraps(true); },
         "You can't put wraps on this!"},
        {[&](bool on) { wheels.FrontWheelsControls.TankTracks = on; },
         [&] { WheelAndGearTuning::Instance->Drivetrain_TuneWheels(); }, "Uninstall the tracks first!"},
    };
    for (const auto& c : cases) {
        c.change(true);
        c.enter();
        settle();
        EXPECT_EQ(menu->menuState, MenuState::MainMenu) << c.message;
        EXPECT_TRUE(UiDriver::isActive("Menu Canvas/Message Box")) << c.message;
        EXPECT_EQ(menu->MessageText->text, c.message);
        menu->MessageBox->setActive(false);
        c.change(false);
    }
}
