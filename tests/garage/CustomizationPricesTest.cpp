/*
 * Checks what the garage charges, on a bare truck assembled from components without a scene or
 * saved data. The fixture builds the truck and takes a snapshot of it; a table row then changes
 * the truck, and the price functions compare it with that snapshot and with the list of purchased
 * names. The later tests need no truck, since they pass plain values to the rules for single
 * parts, repairs and labels.
 */
#include "garage/CustomizationPrices.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
namespace prices = CustomizationPrices;

namespace {

// A truck with four slots (a bumper with two priced parts, a cage, and a snorkel and a spare-wheel bracket the price
// table has no rows for) and its wheel options, snapshotted as it stands.
class CustomizationPricesTest : public ::testing::Test
{
public:
    // Also called by hand before each table row. Every call builds a new truck and points the
    // members at it, so a row never sees the changes of the row before.
    void SetUp() override
    {
        root = GameObject::create("Truck");
        vehicle = root->addComponent<VehicleDataManager>();
        // Prices are looked up by vehicle kind, part kind and part name, so the truck needs its
        // kind set.
        vehicle->vehicleType = CustomVP::VehicleType::Truck;
        body = root->addComponent<BodyPartsSwitcher>();
        suspension = root->addComponent<SuspensionController>();
        // The order of these calls fixes the indexes the tests use: 0 is the bumper, 1 the cage, 2
        // the snorkel and 3 the spare wheel.
        group("FrontBumper", PartType::FrontBumper, {"FrontBumper2", "FrontBumper3"});
        group("Cage", PartType::Cage, {"Cage2"});
        group("Snorkel", PartType::Snorkel, {"SnorkelPipe"});
        group("SpareWheel", PartType::SpareWheelHolder, {"SpareWheelBracket"});
        body->FRimsColor = body->RRimsColor = Color(0.5f, 0.5f, 0.5f, 1);
        body->FBeadlocksColor = body->RBeadlocksColor = Color(0.1f, 0.1f, 0.1f, 1);
        // Taken last, once the groups and colours are in place. Whatever a test sets afterwards
        // counts as a change.
        snapshot = CustomizationSnapshot::Take(body, suspension);
    }

    void group(const std::string& name, PartType type, const std::vector<std::string>& parts)
    {
        PartGroup g;
        g.GroupName = name;
        g.partType = type;
        // Index 0 is the empty slot, so named parts count from 1: InstalledPart 1 on the front
        // bumper is "FrontBumper2" and 2 is "FrontBumper3".
        g.Parts.emplace_back(nullptr);
        for (const std::string& part : parts)
            g.Parts.emplace_back(GameObject::create(part, root->transform()));
        body->partGroups.push_back(g);
    }
    PartGroup& slot(int i) { return body->partGroups[static_cast<std::size_t>(i)]; }
    // Marks a part as owned by name alone; no balance is involved.
    void buy(const std::string& name)
    {
        // The list is optional and does not exist until the first purchase, so it is created on
        // demand.
        if (!vehicle->PurchasedPartsList)
            vehicle->PurchasedPartsList.emplace();
        vehicle->PurchasedPartsList->push_back(name);
    }
    WheelsControls& front() { return suspension->FrontWheelsControls; }
    WheelsControls& rear() { return suspension->RearWheelsControls; }

    // Declared before the other members so that it is constructed first and destroyed last. The
    // raw pointers below are not deleted by the fixture.
    Runtime runtime;
    GameObject* root = nullptr;
    VehicleDataManager* vehicle = nullptr;
    BodyPartsSwitcher* body = nullptr;
    SuspensionController* suspension = nullptr;
    CustomizationSnapshot snapshot;
};

// One row of the buy-all table. The change receives the fixture itself, which lets a row reach its
// slots, wheels and purchases, and explains why those members are public.
struct Case
{
    const char* what;
    std::function<void(CustomizationPricesTest&)> change;
    ModsPrice total;
};

// The buy-all total: bumpers 2000, cage 1000, body-part paint 2000, rims 4000, tyres 2500, rim paint 2000,
// beadlock paint 500.
TEST_F(CustomizationPricesTest, BuyAllTotalPricesWhatChangedAndIsNotBought)
{
    // A part is charged when it differs from the snapshot and is not owned, so bumper and cage
    // make 2000 + 1000 = 3000. A rim counts once however many axles wear it: rim 3 on both costs
    // 4000, while rims 3 and 4 cost 8000. Group paint is charged per group, so two repainted
    // groups cost 4000.
    const Case cases[] = {
        {"nothing changed", [](auto&) {}, 0},
        {"a new bumper", [](auto& t) { t.slot(0).InstalledPart = 1; }, 2000},
        {"a new bumper and a cage", [](auto& t) { t.slot(0).InstalledPart = 2, t.slot(1).InstalledPart = 1; }, 3000},
        {"a bumper already bought",
         [](auto& t) {
             t.slot(0).InstalledPart = 1;
             t.buy("FrontBumper2");
         },
         0},
        {"an empty slot", [](auto& t) { t.slot(1).InstalledPart = 0; }, 0},
        {"parts without a price row", [](auto& t) { t.slot(2).InstalledPart = t.slot(3).InstalledPart = 1; }, 0},
        {"a new bumper beside a snorkel without a row",
         [](auto& t) { t.slot(0).InstalledPart = t.slot(2).InstalledPart = 1; }, 2000},
        {"a repainted group", [](auto& t) { t.slot(0).color = Color(1, 0, 0, 1); }, 2000},
        {"two repainted groups", [](auto& t) { t.slot(0).color = t.slot(1).color = Color(1, 0, 0, 1); }, 4000},
        {"a repaint within rounding", [](auto& t) { t.slot(0).color = Color(0, 0, 0, 1e-6f); }, 0},
        {"a new front rim", [](auto& t) { t.front().Rim.IntValue = 3; }, 4000},
        {"the same new rim on both axles", [](auto& t) { t.front().Rim.IntValue = t.rear().Rim.IntValue = 3; }, 4000},
        {"two different new rims",
         [](auto& t) {
             t.front().Rim.IntValue = 3;
             t.rear().Rim.IntValue = 4;
         },
         8000},
        {"a new rear tyre", [](auto& t) { t.rear().Tire.IntValue = 2; }, 2500},
        {"a bought rim on both axles",
         [](auto& t) {
             // Wheel options are owned under a name made of the kind and the number, so option 3
             // is covered by "Rim3" on both axles.
             t.front().Rim.IntValue = t.rear().Rim.IntValue = 3;
             t.buy("Rim3");
         },
         0},
        {"front rims and rear beadlocks repainted",
         [](auto& t) {
             // Rims and beadlocks are priced separately for paint, here 2000 for the front rims
             // plus 500 for the rear beadlocks.
             t.body->FRimsColor = Color(1, 1, 0, 1);
             t.body->RBeadlocksColor = Color(1, 1, 0, 1);
         },
         2500},
    };
    for (const Case& c : cases) {
        // Rebuilds the truck for this row; the test framework's own call before the test body
        // would serve only the first one.
        SetUp();
        c.change(*this);
        EXPECT_EQ(prices::TotalModsCost(snapshot, *vehicle), c.total) << c.what;
    }
}

TEST_F(CustomizationPricesTest, APartChangedBackToTheSnapshotCostsNothing)
{
    // The part and the paint of one group are charged separately: 2000 for the bumper and 2000 for
    // the colour make the 4000 below.
    slot(0).InstalledPart = 2;
    slot(0).color = Color(1, 0, 0, 1);
    EXPECT_EQ(prices::TotalModsCost(snapshot, *vehicle), 4000);
    slot(0).InstalledPart = 0;
    // The colour is put back from the snapshot itself. The total depends only on how the truck now
    // differs from it, not on the changes made in between.
    slot(0).color = snapshot.partGroupsBeforeEnteringCustomization[0].color;
    EXPECT_EQ(prices::TotalModsCost(snapshot, *vehicle), 0);
}

// The body total prices the fitted part of the selected group whatever the snapshot had, unless it is bought.
TEST_F(CustomizationPricesTest, BodyTotalIsTheSelectedGroupsUnboughtPart)
{
    // Here group is the index of the selected slot, and changes in other slots do not count.
    // "Extra" is added after the snapshot and so becomes index 4, which the snapshot lacks; index
    // 7 exists in neither. Both must give 0 rather than read past the end.
    const struct
    {
        const char* what;
        std::function<void(CustomizationPricesTest&)> change;
        int group;
        ModsPrice total;
    } cases[] = {
        {"an unbought bumper", [](auto& t) { t.slot(0).InstalledPart = 2; }, 0, 2000},
        {"the cage", [](auto& t) { t.slot(1).InstalledPart = 1; }, 1, 1000},
        {"a bought cage",
         [](auto& t) {
             t.slot(1).InstalledPart = 1;
             t.buy("Cage2");
         },
         1, 0},
        {"an empty slot", [](auto&) {}, 0, 0},
        {"another group changed", [](auto& t) { t.slot(1).InstalledPart = 1; }, 0, 0},
        {"a snorkel without a price row", [](auto& t) { t.slot(2).InstalledPart = 1; }, 2, 0},
        {"a spare-wheel bracket without a price row", [](auto& t) { t.slot(3).InstalledPart = 1; }, 3, 0},
        {"a group the snapshot does not have", [](auto& t) { t.group("Extra", PartType::Cage, {"Cage3"}); }, 4, 0},
        {"no such group", [](auto&) {}, 7, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        c.change(*this);
        EXPECT_EQ(prices::TotalmodeBodyCustomized(snapshot, *vehicle, c.group), c.total) << c.what;
    }
}

// A part kind without a row in the price table counts 0, as does a name its kind does not list.
TEST(CustomizationPriceRules, APartWithoutAPriceRowCountsNothing)
{
    const struct
    {
        CustomVP::VehicleType kind;
        PartType type;
        const char* name;
        int price;
    } cases[] = {
        {CustomVP::VehicleType::Truck, PartType::FrontBumper, "FrontBumper2", 2000},
        {CustomVP::VehicleType::Truck, PartType::Snorkel, "SnorkelPipe", 0},
        {CustomVP::VehicleType::Truck, PartType::SpareWheelHolder, "SpareWheelBracket", 0},
        {CustomVP::VehicleType::Truck, PartType::Cage, "NoSuchCage", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prices::PriceOf(c.kind, c.type, c.name), c.price) << c.name;
    // A price of 0 gets the same label as an owned part, so a part without a row is offered for
    // fitting, not for sale.
    EXPECT_EQ(
        prices::PartCostText(prices::PriceOf(CustomVP::VehicleType::Truck, PartType::Snorkel, "SnorkelPipe"), false),
        "Equip");
}

TEST(CustomizationPriceRules, RepairCostsTheMissingHealthsShare)
{
    // Money is the missing percentage of the full price: at 92.5 health, 7.5% of 2000 is 150. Gold
    // is a hundredth of that, rounded down but never below 1, so 629 gives 6 and 99 gives 1. Full
    // health costs 0 money yet still yields 1 gold, so a gold price alone does not mean that a
    // repair is due.
    const struct
    {
        float health;
        int full, money, gold;
    } cases[] = {
        {100.0f, 2000, 0, 1}, {92.5f, 2000, 150, 1},  {87.5f, 2000, 250, 2},
        {95.0f, 1980, 99, 1}, {0.0f, 2000, 2000, 20}, {63.0f, 1700, 629, 6},
    };
    for (const auto& c : cases) {
        const int money = prices::RepairCost(c.health, c.full);
        EXPECT_EQ(money, c.money) << c.health;
        // The gold price is worked out from the money price just computed, not from the health.
        EXPECT_EQ(prices::RepairGoldCost(money), c.gold) << c.health;
    }
}

TEST(CustomizationPriceRules, LabelsOfPricesAndBuyButtons)
{
    EXPECT_EQ(prices::PartCostText(2000, false), "$2000");
    EXPECT_EQ(prices::PartCostText(2000, true), "Equip");
    EXPECT_EQ(prices::PartCostText(0, false), "Equip");
    // The optional last argument replaces the whole "Equip" label.
    EXPECT_EQ(prices::PartCostText(0, false, "Eqip"), "Eqip");
    // The second argument is the number of spaces put in front of the text, 8 here and 9 below.
    EXPECT_EQ(prices::BuyText(25, 8), "        BUY 25");
    EXPECT_EQ(prices::BuyText(3000, 9), "         BUY 3000");
}

// Exactly 5000 reads as free and exactly 25 has no gold price: the garage's long-standing labels, kept.
TEST(CustomizationPriceRules, BuyAllBarLabels)
{
    // The priced gold rows are a two-hundredth of the total, rounded up: 2000 gives 10 and 5001
    // gives 26.
    const struct
    {
        ModsPrice total;
        const char* money;
        const char* gold;
        bool moneyButton, goldButton;
    } cases[] = {
        {0, "FREE", "0", false, false},
        {2000, "        BUY 2000", "        BUY 10", true, true},
        {25, "        BUY 25", "0", true, false},
        {5000, "FREE", "        BUY 25", false, false},
        {5001, "        BUY 5001", "        BUY 26", true, true},
    };
    // Texts and buttons are checked separately because they can disagree: at 5000 the gold text
    // still names 25 while neither button is shown.
    for (const auto& c : cases) {
        const auto labels = prices::BuyAllModsLabels(c.total);
        EXPECT_EQ(labels.moneyText, c.money) << c.total;
        EXPECT_EQ(labels.goldText, c.gold) << c.total;
        EXPECT_EQ(labels.moneyButton, c.moneyButton) << c.total;
        EXPECT_EQ(labels.goldButton, c.goldButton) << c.total;
    }
}

} // namespace
