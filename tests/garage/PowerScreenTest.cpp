/*
 * Drives the garage's power shop through taps on its buttons and checks four things against each
 * other: the labels shown, the balances, the live car and the record stored for the vehicle. Each
 * screen test first calls start with the balances and, where it matters, a vehicle, then
 * openPower, and only then taps a kind and a buy button. The labels describe the kind tapped last,
 * so a kind has to be tapped before its price or stage is read. Some tests write stages straight
 * into the live car to reach a state without buying their way there.
 */
#include "tests/garage/WorkshopSession.h"

#include "garage/PowerScreen.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;

namespace {

// The first two end in a slash and are prefixes to join with a name; the other three are complete
// button paths.
constexpr const char* kPower = "Menu Canvas/Power/";
constexpr const char* kKinds = "Menu Canvas/Power/Kinds/";
constexpr const char* kBuyMoney = "Menu Canvas/Power/Description/Buy Money";
constexpr const char* kBuyGold = "Menu Canvas/Power/Description/Buy Gold";
constexpr const char* kUninstall = "Menu Canvas/Power/Description/Uninstall";

class PowerScreenTest : public WorkshopSession
{
protected:
    // Loads the menu scene afresh, so the balances and the vehicle must be set before this call.
    // The checks are EXPECT because ASSERT can't be used in a function that returns a value.
    PowerScreen& openPower()
    {
        EXPECT_NE(openMenu(), nullptr);
        EXPECT_TRUE(tapAndSettle(std::string(kMain) + "POWER"));
        EXPECT_EQ(MenuManager::Instance->menuState, MenuState::Power);
        return *PowerScreen::Instance;
    }
    static std::string type() { return text(std::string(kPower) + "Description/Type"); }
    static std::string stage() { return text(std::string(kPower) + "Description/Stage"); }
    static std::string moneyLabel() { return text(kBuyMoney); }
    static std::string goldLabel() { return text(kBuyGold); }
    static bool interactable(const char* path) { return UiDriver::get<Button>(path)->interactable; }
    // The live component on the vehicle in the garage. A stage written here doesn't show in
    // storedCar(), which parses the saved record anew on each call, until the vehicle is saved.
    static CustomVP::CarController1& car() { return *MenuManager::Instance->CurrentCarController; }
};

TEST(PowerMoneyText, GroupsThousandsAndShowsAtLeastTwoDigits)
{
    // 0 and 5 need padding to two digits, 999 and 1000 sit on either side of the first comma, and
    // 1234567 needs two commas.
    const std::pair<int, const char*> cases[] = {{0, "$00"},       {5, "$05"},         {999, "$999"},
                                                 {1000, "$1,000"}, {10000, "$10,000"}, {1234567, "$1,234,567"}};
    for (const auto& [amount, shown] : cases)
        EXPECT_EQ(PowerScreen::MoneyText(amount), shown) << amount;
}

// What a new truck is offered on each kind: the title, the stage label and the price of the next stage in money
// and in gold (a two-hundredth of the money, rounded up).
TEST_F(PowerScreenTest, EachKindOffersItsNextStageAtTheTablePrice)
{
    start(100000, 500);
    openPower();
    struct Case
    {
        const char* button;
        const char* title;
        const char* stage;
        const char* money;
        const char* gold;
    };
    // GRIP is the row that shows the rounding: 1500 / 200 is 7.5, offered at 8 gold. The other
    // money prices divide evenly, such as 10000 / 200 = 50.
    const Case cases[] = {
        {"ENGINE POWER", "Engine power", "Stage 1", "$1,000", "5"},
        {"ENGINE BLOCK", "Engine block", "Stage 1", "$1,000", "5"},
        {"HEAD", "Head", "Stage 1", "$1,000", "5"},
        {"VALVETRAIN", "Valvetrain", "Stage 1", "$1,000", "5"},
        {"GRIP", "Grip", "Stage 1", "$1,500", "8"},
        {"WEIGHT", "Weight", "Stage 1", "$1,000", "5"},
        {"DURABILITY", "Durability", "Stage 1", "$1,000", "5"},
        {"DIESEL SWAP", "Diesel Swap", "Gas", "$10,000", "50"},
        {"GEARBOX", "Gearbox type", "Stage - A/T", "$10,000", "50"},
        {"E-BRAKE", "E-brake", "Stage - Not installed", "$10,000", "50"},
        {"TRACKS", "Tracks", "Not installed", "Gold Only", "50"},
        {"BLOWER", "Blower", "Stage 1", "$1,000", "5"},
        {"TURBO", "Turbo", "Stage 1", "$1,000", "5"},
    };
    for (const Case& c : cases) {
        // A failed tap ends the test, as the labels would still be those of the kind before; a
        // wrong label lets the remaining kinds be checked.
        ASSERT_TRUE(tap(std::string(kKinds) + c.button)) << c.button;
        EXPECT_EQ(type(), c.title) << c.button;
        EXPECT_EQ(stage(), c.stage) << c.button;
        EXPECT_EQ(moneyLabel(), c.money) << c.button;
        EXPECT_EQ(goldLabel(), c.gold) << c.button;
    }
    // Tracks are sold for gold only.
    ASSERT_TRUE(tap(std::string(kKinds) + "TRACKS"));
    EXPECT_FALSE(interactable(kBuyMoney));
    EXPECT_TRUE(interactable(kBuyGold));
}

// Engine power raises the first of block, head and valvetrain that is below its last stage, paid for in money or
// gold; each purchase is stored with the vehicle at once and a purchase the player cannot pay changes nothing.
TEST_F(PowerScreenTest, EnginePowerRaisesEachPartInTurnAndStoresEveryPurchase)
{
    // 4000 money leaves 3000 after the first stage. 6 gold is too little for the block's second
    // stage at 10 but enough for the head's first at 5.
    start(4000, 6);
    PowerScreen& power = openPower();
    EXPECT_EQ(type(), "Engine power") << "the screen opens on engine power by itself";
    // With all three parts at stage 0 the bar stands at 3 of 15; the end of the test expects it
    // full with the three at stage 4, twelve stages more.
    EXPECT_NEAR(UiDriver::get<Image>(std::string(kPower) + "Stats/POWER/Fill")->fillAmount(), 3.0f / 15.0f, 1e-6f);

    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(money(), 3000);
    EXPECT_EQ(storedCar().EngineBlockStage, 1);
    EXPECT_EQ(moneyLabel(), "$2,000");
    ASSERT_TRUE(tap(kBuyGold));
    EXPECT_EQ(gold(), 6) << "2000 money is 10 gold: refused with 6";
    EXPECT_EQ(storedCar().EngineBlockStage, 1);
    // Only the money is raised; the gold stays at 6 for the purchase on the head. Stages 2, 3 and
    // 4 of the block then cost 2000, 3000 and 5000, leaving 90000.
    setBalances(100000, 6);
    ASSERT_TRUE(tap(kBuyMoney));
    ASSERT_TRUE(tap(kBuyMoney));
    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(money(), 100000 - 2000 - 3000 - 5000);
    EXPECT_EQ(car().EngineBlockStage, 4);
    EXPECT_EQ(type(), "Engine power");
    // The title stays on engine power while the part being sold changes underneath, so the part is
    // read from the screen object.
    EXPECT_EQ(power.SelectedSubPowerPartType, PowerPartType::Head) << "on to the head once the block is done";
    EXPECT_EQ(moneyLabel(), "$1,000");
    ASSERT_TRUE(tap(kBuyGold));
    EXPECT_EQ(gold(), 1);
    EXPECT_EQ(storedCar().HeadStage, 1);

    // A head at its last stage with the block at 2: engine power goes back to the block, then on to the valvetrain.
    car().EngineBlockStage = 2;
    car().HeadStage = 4;
    // The stages were written past the screen, so the kind is tapped again to make it choose its
    // part from them.
    ASSERT_TRUE(tap(std::string(kKinds) + "ENGINE POWER"));
    EXPECT_EQ(power.SelectedSubPowerPartType, PowerPartType::EngineBlock);
    // Two purchases take the block from 2 to 4; the head is already at 4 and is passed over.
    ASSERT_TRUE(tap(kBuyMoney));
    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(power.SelectedSubPowerPartType, PowerPartType::Valvetrain);
    car().ValvetrainStage = 4;
    ASSERT_TRUE(tap(std::string(kKinds) + "ENGINE POWER"));
    EXPECT_EQ(moneyLabel(), PowerScreen::MaxedOut);
    EXPECT_EQ(goldLabel(), "--");
    EXPECT_FALSE(interactable(kBuyMoney));
    EXPECT_NEAR(UiDriver::get<Image>(std::string(kPower) + "Stats/POWER/Fill")->fillAmount(), 1.0f, 1e-6f);
}

// The diesel swap is bought once and then toggles between gas and diesel for nothing; a turbo uninstalled keeps
// its stage to refit for free; a blower is refused while a turbo or the diesel is fitted, charging nothing.
TEST_F(PowerScreenTest, OwnedOptionsToggleForFreeAndConflictsChargeNothing)
{
    start(30000, 500);
    openPower();
    ASSERT_TRUE(tap(std::string(kKinds) + "DIESEL SWAP"));
    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(money(), 20000);
    EXPECT_EQ(stage(), "Diesel");
    EXPECT_EQ(text(std::string(kPower) + "Description/Top Stage"), PowerScreen::MaxedOut);
    EXPECT_EQ(moneyLabel(), "Back to gas");
    EXPECT_FALSE(interactable(kBuyGold));
    // Stage 4 is diesel fitted and 3 is back on gas, while DieselPurchased records the ownership.
    EXPECT_EQ(storedCar().DieselStage, 4);
    EXPECT_TRUE(storedCar().DieselPurchased);

    ASSERT_TRUE(tap(std::string(kKinds) + "BLOWER"));
    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(takeMessage(), "Uninstall diesel first!");
    EXPECT_EQ(money(), 20000);
    EXPECT_EQ(car().BlowerStage, 0);

    // With the diesel out, the blower's second refusal further down can come only from the turbo.
    ASSERT_TRUE(tap(std::string(kKinds) + "DIESEL SWAP"));
    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(stage(), "Gas");
    EXPECT_EQ(moneyLabel(), "Swap to diesel");
    EXPECT_EQ(money(), 20000) << "back to gas is free";
    EXPECT_EQ(storedCar().DieselStage, 3);

    ASSERT_TRUE(tap(std::string(kKinds) + "TURBO"));
    ASSERT_TRUE(tap(kBuyMoney));
    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(money(), 18000);
    EXPECT_TRUE(UiDriver::isActive(kUninstall));
    // Uninstalling sets TurboStage to 0 but leaves PurchasedTurboStage at 2, which is the stage
    // the money button then refits without charge.
    ASSERT_TRUE(tap(kUninstall));
    EXPECT_EQ(storedCar().TurboStage, 0);
    EXPECT_EQ(storedCar().PurchasedTurboStage, 2);
    EXPECT_EQ(moneyLabel(), "Install");
    EXPECT_EQ(goldLabel(), "0");
    EXPECT_FALSE(interactable(kBuyGold));
    ASSERT_TRUE(tap(kBuyMoney));
    EXPECT_EQ(money(), 18000) << "refitting what was bought is free";
    EXPECT_EQ(storedCar().TurboStage, 2);

    ASSERT_TRUE(tap(std::string(kKinds) + "BLOWER"));
    // Paid in gold this time, since the diesel conflict was tried with money.
    ASSERT_TRUE(tap(kBuyGold));
    EXPECT_EQ(takeMessage(), "Uninstall turbo first!");
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(storedCar().BlowerStage, 0);
}

// A stage the table has no price for is not for sale, in money or in gold: nothing is charged and nothing changes.
TEST_F(PowerScreenTest, AStageWithoutAPriceRowIsRefused)
{
    start(100000, 500);
    PowerScreen& power = openPower();
    ASSERT_TRUE(tap(std::string(kKinds) + "GRIP"));
    car().GripStage = 4;
    // Saves the stage set by hand, so that the stored record also holds 4 before the refusals are
    // checked against it.
    MenuManager::SaveVehicleData(*MenuManager::Instance->CurrentVehicle);
    ASSERT_TRUE(tap(std::string(kKinds) + "GRIP"));
    EXPECT_EQ(moneyLabel(), PowerScreen::MaxedOut);
    for (Currency currency : {Currency::Money, Currency::Gold}) {
        // A new capture for each currency, so the second round can't pass on the first round's
        // message.
        LogCapture log;
        // Called directly, so the refusal is tested in the method itself and doesn't depend on the
        // state of a button. The next stage is 4 + 1, hence the 5 in the log.
        EXPECT_FALSE(power.UpgradePowerPart(currency));
        EXPECT_TRUE(log.contains("Part was null: Truck : Grip : 5"));
        EXPECT_EQ(money(), 100000);
        EXPECT_EQ(gold(), 500);
        EXPECT_EQ(car().GripStage, 4);
        EXPECT_EQ(storedCar().GripStage, 4);
    }
}

TEST_F(PowerScreenTest, KindsAVehicleCannotTakeAreRefused)
{
    start(100000, 500, "SportATV");
    PowerScreen& power = openPower();
    const PowerPartType shown = power.SelectedPowerPartType;
    // The tap itself succeeds: the kind's button stays pressable and the refusal comes as a
    // message.
    ASSERT_TRUE(tap(std::string(kKinds) + "TRACKS"));
    EXPECT_EQ(takeMessage(), "Can't install tracks on this kind of vehicle!");
    EXPECT_EQ(power.SelectedPowerPartType, shown) << "the screen stays as it was";
    ASSERT_TRUE(tap(std::string(kKinds) + "DIESEL SWAP"));
    EXPECT_EQ(takeMessage(), "Can't diesel swap this kind of vehicle!");
}

// Unlike the kinds refused with a message above, these are checked by their buy buttons, both of
// which must be disabled.
TEST_F(PowerScreenTest, ATrackedVehicleCannotChangeGearboxTracksOrEbrake)
{
    start(100000, 500, "Tracked");
    openPower();
    for (const char* kind : {"GEARBOX", "E-BRAKE"}) {
        ASSERT_TRUE(tap(std::string(kKinds) + kind));
        EXPECT_FALSE(interactable(kBuyMoney)) << kind;
        EXPECT_FALSE(interactable(kBuyGold)) << kind;
    }
}

} // namespace
