#include "tests/garage/MenuSession.h"

#include "garage/Customization.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kCustomize = "Menu Canvas/Side Bar Dock/Side Bar/Default Tab/CUSTOMIZE";
constexpr const char* kHub = "Menu Canvas/Customize/";
constexpr const char* kBody = "Menu Canvas/Body Parts/";
constexpr const char* kPaint = "Menu Canvas/Paint/";

std::string at(const char* screen, const std::string& path)
{
    return screen + path;
}

class CustomizationSession : public MenuSession
{
protected:
    // Into the workshop from the garage's side bar, after boot().
    Customization* enterWorkshop()
    {
        menu = MenuManager::Instance.get();
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(driver.tap(kCustomize));
        settle();
        EXPECT_EQ(menu->menuState, MenuState::CustomizeCategorySelector);
        return Customization::Instance.get();
    }

    // The vehicle as its stored record makes it, on a copy of its template.
    GameObject& stored()
    {
        const std::string id = ids().at(0);
        GameObject* copy = GameObject::instantiate(*Content::load("Vehicles/Truck"), {40, 1, 40}, {});
        copy->setName("Truck");
        auto* data = copy->getComponent<VehicleDataManager>();
        data->VehicleID = id;
        EXPECT_TRUE(data->LoadVehicleData());
        return *copy;
    }
    static const PartGroup& group(GameObject& v, const std::string& name)
    {
        const auto& groups = v.getComponent<BodyPartsSwitcher>()->partGroups;
        return *std::find_if(groups.begin(), groups.end(), [&](const PartGroup& g) { return g.GroupName == name; });
    }
    static bool bought(GameObject& v, const std::string& name)
    {
        const auto& list = v.getComponent<VehicleDataManager>()->PurchasedPartsList;
        return list && std::find(list->begin(), list->end(), name) != list->end();
    }

    static Customization* shop() { return Customization::Instance.get(); }

    MenuManager* menu = nullptr;
};

// Browse, buy one bumper, preview another and leave without it: the bought part is kept and recorded, the preview is
// never stored, not even when another screen saves the vehicle.
TEST_F(CustomizationSession, BodyPartsBuyPreviewAndDiscard)
{
    boot(100000, 500);
    Customization* shop = enterWorkshop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->LoadedVehicleInCustomization);
    EXPECT_EQ(menu->CurrentVehicle->gameObject(), shop->LoadedVehicleInCustomization.get());
    EXPECT_EQ(menu->CurrentVehicle->VehicleID, ids().at(0));
    EXPECT_FALSE(UiDriver::isActive(at(kHub, "Mods Bar/Buy Money"))) << "nothing to buy on entry";

    ASSERT_TRUE(driver.tap(at(kHub, "Categories/BODY PARTS")));
    runner.runFrames(2);
    ASSERT_EQ(menu->menuState, MenuState::CustomizeBodyParts);
    EXPECT_EQ(UiDriver::text(at(kBody, "Group/Name")), "Front Bumper");
    EXPECT_EQ(UiDriver::text(at(kBody, "Part/Price")), "Equip");
    EXPECT_FALSE(UiDriver::isActive(at(kBody, "Buy Part/Buy Money")));
    // The bumper's three choices each have their picture from the vehicle model's set.
    ASSERT_TRUE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers")));
    EXPECT_FALSE(UiDriver::isActive(at(kBody, "Part Pictures/Cages")));
    const Image* second = UiDriver::get<Image>(at(kBody, "Part Pictures/Front Bumpers/Picture 1/Picture"));
    ASSERT_TRUE(second && second->sprite);
    EXPECT_EQ(second->sprite->name, "FrontBumper1");
    EXPECT_TRUE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers/Picture 2")));
    EXPECT_FALSE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers/Picture 3")));
    // A vehicle model without a picture set keeps the pictures shown.
    menu->CurrentVehicle->indexCar = 4;
    UiDriver::find(at(kBody, "Part Pictures"))->setActive(false);
    UiDriver::find(at(kBody, "Part Pictures"))->setActive(true);
    EXPECT_EQ(second->sprite->name, "FrontBumper1");
    menu->CurrentVehicle->indexCar = 0;
    // The unbought choices are locked, the empty slot is not; the fitted one is marked.
    EXPECT_FALSE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers/Picture 0/Lock")));
    EXPECT_TRUE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers/Picture 2/Lock")));
    EXPECT_TRUE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers/Picture 0/Fitted")));
    // A tap on a picture fits its part; the arrows carry on from there.
    ASSERT_TRUE(driver.tap(at(kBody, "Part Pictures/Front Bumpers/Picture 2")));
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "FrontBumper").InstalledPart, 2);
    EXPECT_TRUE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers/Picture 2/Fitted")));
    ASSERT_TRUE(driver.tap(at(kBody, "Part/Next")));
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "FrontBumper").InstalledPart, 0) << "past the last slot";
    ASSERT_TRUE(driver.tap(at(kBody, "Part/Prev")));
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "FrontBumper").InstalledPart, 2) << "before the first slot";
    ASSERT_TRUE(driver.tap(at(kBody, "Part/Next")));
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "FrontBumper").InstalledPart, 0);

    ASSERT_TRUE(driver.tap(at(kBody, "Part/Next")));
    EXPECT_EQ(UiDriver::text(at(kBody, "Part/Price")), "$2000");
    EXPECT_EQ(UiDriver::text(at(kBody, "Buy Part/Money Price")), "         BUY 2000");
    EXPECT_EQ(UiDriver::text(at(kBody, "Buy Part/Buy Gold/Gold Price")), "         BUY 10");
    ASSERT_TRUE(driver.tap(at(kBody, "Buy Part/Buy Money")));
    EXPECT_EQ(money(), 98000);
    EXPECT_EQ(gold(), 500);
    EXPECT_EQ(UiDriver::text(at(kBody, "Part/Price")), "Equip");
    EXPECT_EQ(UiDriver::text(at(kBody, "Buy Part/Money Price")), "FREE");
    EXPECT_FALSE(UiDriver::isActive(at(kBody, "Buy Part/Buy Gold")));
    EXPECT_FALSE(UiDriver::isActive(at(kBody, "Part Pictures/Front Bumpers/Picture 1/Lock"))) << "bought";
    {
        GameObject& record = stored();
        EXPECT_TRUE(bought(record, "FrontBumper2"));
        EXPECT_EQ(group(record, "FrontBumper").InstalledPart, 1);
        GameObject::destroyImmediate(&record);
    }

    // A rear bumper previewed, then the owned front bumper browsed again: that refresh stores the vehicle, without
    // the unpaid rear bumper.
    ASSERT_TRUE(driver.tap(at(kBody, "Group/Next")));
    EXPECT_EQ(UiDriver::text(at(kBody, "Group/Name")), "Rear Bumper");
    ASSERT_TRUE(driver.tap(at(kBody, "Part/Next")));
    EXPECT_EQ(UiDriver::text(at(kBody, "Part/Price")), "$2000");
    ASSERT_TRUE(driver.tap(at(kBody, "Group/Prev")));
    EXPECT_EQ(UiDriver::text(at(kBody, "Buy Part/Money Price")), "FREE");
    {
        GameObject& record = stored();
        EXPECT_EQ(group(record, "RearBumper").InstalledPart, 0) << "an unpaid preview was stored";
        EXPECT_EQ(group(record, "FrontBumper").InstalledPart, 1);
        GameObject::destroyImmediate(&record);
    }
    EXPECT_EQ(group(*shop->LoadedVehicleInCustomization, "RearBumper").InstalledPart, 1) << "still shown";

    // Back at the hub the buy-all bar prices the preview; leaving asks, and discarding keeps the money.
    ASSERT_TRUE(driver.tap(at(kBody, "Back")));
    settle();
    ASSERT_EQ(menu->menuState, MenuState::CustomizeCategorySelector);
    EXPECT_EQ(UiDriver::text(at(kHub, "Mods Bar/Money Price")), "        BUY 2000");
    EXPECT_TRUE(UiDriver::isActive(at(kHub, "Mods Bar/Buy Gold")));
    ASSERT_TRUE(driver.tap(at(kHub, "Back")));
    ASSERT_TRUE(UiDriver::isActive("Menu Canvas/Mod Confirmation"));
    EXPECT_EQ(UiDriver::text("Menu Canvas/Mod Confirmation/Body/Text"), "Buy what you changed for $2000?");
    ASSERT_TRUE(driver.tap("Menu Canvas/Mod Confirmation/Body/Discard"));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    EXPECT_FALSE(shop->LoadedVehicleInCustomization);
    EXPECT_EQ(money(), 98000);
    ASSERT_TRUE(menu->CurrentPartsSwitcher);
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "FrontBumper").InstalledPart, 1);
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "RearBumper").InstalledPart, 0);

    // Buying the change back at the confirmation charges once, records it, and leaves.
    ASSERT_TRUE(driver.tap(kCustomize));
    settle();
    shop->ChangePartGroup(1);
    shop->NextBodyPart();
    shop->LoadCustomizeCategorySelector(false);
    settle();
    ASSERT_TRUE(driver.tap(at(kHub, "Back")));
    ASSERT_TRUE(driver.tap("Menu Canvas/Mod Confirmation/Body/Buy"));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    EXPECT_EQ(money(), 96000);
    EXPECT_TRUE(bought(*menu->CurrentVehicle->gameObject(), "RearBumper2"));
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "RearBumper").InstalledPart, 1);
}

// The snorkel and the spare-wheel bracket have no price rows: they are free, are kept as soon as they are fitted, and
// a bumper previewed beside them is bought through the buy-all bar for its own price.
TEST_F(CustomizationSession, APartWithoutAPriceRowIsFreeAndKept)
{
    boot(100000, 500);
    enterWorkshop();
    ASSERT_TRUE(driver.tap(at(kHub, "Categories/BODY PARTS")));
    runner.runFrames(2);
    ASSERT_EQ(UiDriver::text(at(kBody, "Group/Name")), "Front Bumper");
    ASSERT_TRUE(driver.tap(at(kBody, "Part/Next")));
    EXPECT_EQ(UiDriver::text(at(kBody, "Part/Price")), "$2000");
    // Going back from the first group wraps to the last; the headlights group alone turns the garage lights on.
    ASSERT_TRUE(driver.tap(at(kBody, "Group/Prev")));
    EXPECT_EQ(UiDriver::text(at(kBody, "Group/Name")),
              text::spacedWords(menu->CurrentPartsSwitcher->partGroups.back().GroupName));
    while (UiDriver::text(at(kBody, "Group/Name")) != "Headlights")
        ASSERT_TRUE(driver.tap(at(kBody, "Group/Prev")));
    EXPECT_TRUE(menu->LightsOn);
    for (const char* unpriced : {"Snorkel", "Spare Wheel Holder"}) {
        for (int taps = 0; UiDriver::text(at(kBody, "Group/Name")) != unpriced; ++taps) {
            ASSERT_LT(taps, 40) << unpriced;
            ASSERT_TRUE(driver.tap(at(kBody, "Group/Prev")));
            const std::string name = UiDriver::text(at(kBody, "Group/Name"));
            EXPECT_EQ(menu->LightsOn, name == "Headlights") << name;
        }
        ASSERT_TRUE(driver.tap(at(kBody, "Part/Next")));
        EXPECT_EQ(UiDriver::text(at(kBody, "Part/Price")), "Equip") << unpriced;
        EXPECT_EQ(UiDriver::text(at(kBody, "Buy Part/Money Price")), "FREE") << unpriced;
        EXPECT_FALSE(UiDriver::isActive(at(kBody, "Buy Part/Buy Money"))) << unpriced;
    }
    {
        GameObject& record = stored();
        EXPECT_EQ(group(record, "Snorkel").InstalledPart, 1) << "a free part is kept at once";
        EXPECT_EQ(group(record, "SpareWheelHolder").InstalledPart, 1);
        EXPECT_EQ(group(record, "FrontBumper").InstalledPart, 0) << "the unpaid bumper is not";
        GameObject::destroyImmediate(&record);
    }

    ASSERT_TRUE(driver.tap(at(kBody, "Back")));
    settle();
    EXPECT_EQ(UiDriver::text(at(kHub, "Mods Bar/Money Price")), "        BUY 2000");
    ASSERT_TRUE(driver.tap(at(kHub, "Mods Bar/Buy Money")));
    EXPECT_EQ(money(), 98000);
    EXPECT_EQ(gold(), 500);
    GameObject& record = stored();
    EXPECT_EQ(group(record, "FrontBumper").InstalledPart, 1);
    EXPECT_EQ(group(record, "Snorkel").InstalledPart, 1);
    EXPECT_EQ(group(record, "SpareWheelHolder").InstalledPart, 1);
    EXPECT_TRUE(bought(record, "FrontBumper2"));
}

// Paint: the body colour and its undo are free; gloss costs 50 gold once; a rear rim colour changes only the rear
// and is bought through the buy-all bar, after which nothing is charged again.
TEST_F(CustomizationSession, PaintGlossAndRimColours)
{
    boot(100000, 49);
    Customization* shop = enterWorkshop();
    ASSERT_TRUE(driver.tap(at(kHub, "Categories/PAINT")));
    runner.runFrames(2);
    ASSERT_EQ(menu->menuState, MenuState::CustomizePaint);
    BodyPartsSwitcher& body = *menu->CurrentPartsSwitcher;
    const Color entered = body.BodyColor;
    EXPECT_TRUE(UiDriver::isActive(at(kPaint, "Body Colour Picker")));
    EXPECT_EQ(UiDriver::text(at(kPaint, "Finish")), "Matte");
    ASSERT_TRUE(driver.tap(at(kPaint, "Body Colours/Swatch 5")));
    ASSERT_TRUE(driver.tap(at(kPaint, "Body Colours/Swatch 2")));
    EXPECT_NE(body.BodyColor.b, entered.b);
    ASSERT_TRUE(driver.tap(at(kPaint, "Undo")));
    EXPECT_EQ(body.BodyColor.r, entered.r);
    EXPECT_EQ(body.BodyColor.g, entered.g);
    EXPECT_EQ(body.BodyColor.b, entered.b);
    ASSERT_TRUE(driver.tap(at(kPaint, "Body Colours/Swatch 5")));
    const Color blue = body.BodyColor;

    ASSERT_TRUE(driver.tap(at(kPaint, "Buy Gloss")));
    EXPECT_EQ(gold(), 49) << "49 gold does not buy gloss";
    EXPECT_FALSE(body.GlossyPaintPurchased);
    setBalance(100000, 50);
    ASSERT_TRUE(driver.tap(at(kPaint, "Buy Gloss")));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(UiDriver::text(at(kPaint, "Finish")), "Glossy");
    EXPECT_FALSE(UiDriver::isActive(at(kPaint, "Buy Gloss")));
    EXPECT_TRUE(UiDriver::isActive(at(kPaint, "Finish Choice")));
    {
        GameObject& record = stored();
        EXPECT_TRUE(record.getComponent<BodyPartsSwitcher>()->GlossyPaintPurchased);
        EXPECT_TRUE(record.getComponent<BodyPartsSwitcher>()->GlossyPaint);
        GameObject::destroyImmediate(&record);
    }

    const Color frontRim = body.FRimsColor, rearBeadlock = body.RBeadlocksColor;
    ASSERT_TRUE(driver.tap(at(kPaint, "Rear")));
    ASSERT_TRUE(driver.tap(at(kPaint, "Rims")));
    ASSERT_TRUE(driver.tap(at(kPaint, "Wheel Colours/Swatch 2")));
    EXPECT_GT(body.RRimsColor.r, 0.7f);
    EXPECT_LT(body.RRimsColor.g, 0.2f);
    EXPECT_EQ(body.FRimsColor.r, frontRim.r) << "the front rims stay";
    EXPECT_EQ(body.RBeadlocksColor.r, rearBeadlock.r) << "the beadlocks stay";
    EXPECT_EQ(UiDriver::text(at(kPaint, "Mods Bar/Money Price")), "        BUY 2000");
    EXPECT_EQ(UiDriver::text(at(kPaint, "Mods Bar/Buy Gold/Gold Price")), "        BUY 10");
    ASSERT_TRUE(driver.tap(at(kPaint, "Mods Bar/Buy Gold")));
    EXPECT_EQ(gold(), 0) << "no gold left: refused";
    setBalance(100000, 10);
    ASSERT_TRUE(driver.tap(at(kPaint, "Mods Bar/Buy Gold")));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(UiDriver::text(at(kPaint, "Mods Bar/Money Price")), "FREE") << "paid paint is not charged again";
    EXPECT_FALSE(shop->BuyAllMods(Currency::Gold)) << "a total of 0 is nothing to buy, not 1 gold";

    // Leaving with nothing unpaid asks nothing and keeps the free body colour and the bought rim colour.
    ASSERT_TRUE(driver.tap(at(kPaint, "Back")));
    settle();
    ASSERT_TRUE(driver.tap(at(kHub, "Back")));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    BodyPartsSwitcher& garage = *menu->CurrentPartsSwitcher;
    EXPECT_EQ(garage.BodyColor.b, blue.b);
    EXPECT_GT(garage.RRimsColor.r, 0.7f);
    EXPECT_TRUE(garage.GlossyPaint);
}

// Random setups pick only what the garage sells; stock is free.
TEST_F(CustomizationSession, RandomAndStockSetups)
{
    boot(100000, 500);
    Customization* shop = enterWorkshop();
    ASSERT_TRUE(driver.tap(at(kHub, "Categories/SETUPS")));
    runner.runFrames(2);
    ASSERT_EQ(menu->menuState, MenuState::RandomSetup);
    ASSERT_TRUE(UiDriver::isActive("Menu Canvas/Setups/Mods Bar"));
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(driver.tap("Menu Canvas/Setups/Random"));
        const int total = shop->TotalModsCost();
        EXPECT_EQ(UiDriver::isActive("Menu Canvas/Setups/Mods Bar/Buy Money"), total > 0 && total != 5000) << total;
    }
    ASSERT_TRUE(driver.tap("Menu Canvas/Setups/Stock"));
    EXPECT_EQ(UiDriver::text("Menu Canvas/Setups/Mods Bar/Money Price"), "FREE");
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Setups/Mods Bar/Buy Money"));
    for (const PartGroup& g : menu->CurrentPartsSwitcher->partGroups)
        EXPECT_EQ(g.InstalledPart, 0) << g.GroupName;
    EXPECT_EQ(money(), 100000);
}

// A total of exactly 5000 reads as free: there is no button to buy it and leaving does not ask, so the parts are
// dropped, nothing charged.
TEST_F(CustomizationSession, ATotalOfFiveThousandIsShownFreeAndDropped)
{
    boot(100000, 500);
    Customization* shop = enterWorkshop();
    BodyPartsSwitcher& body = *menu->CurrentPartsSwitcher;
    for (const char* name : {"FrontBumper", "RearBumper", "Cage"})
        for (PartGroup& g : body.partGroups)
            if (g.GroupName == name)
                body.InstallBodyPart(g, 1);
    ASSERT_EQ(shop->TotalModsCost(), 5000);
    shop->RandomSetupScreen(false);
    runner.runFrames(2);
    EXPECT_EQ(UiDriver::text("Menu Canvas/Setups/Mods Bar/Money Price"), "FREE");
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Setups/Mods Bar/Buy Money"));
    shop->LoadCustomizeCategorySelector(false);
    settle();
    ASSERT_TRUE(driver.tap(at(kHub, "Back")));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(group(*menu->CurrentVehicle->gameObject(), "Cage").InstalledPart, 0);
}

// The garage's repair and wash: shown when needed, paid in money or else in gold, refused when neither covers them.
TEST_F(CustomizationSession, RepairAndWashInTheGarage)
{
    menu = boot(700, 3);
    ASSERT_TRUE(menu && menu->CurrentCarController && menu->CurrentPartsSwitcher);
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Main Menu/Repair")) << "a healthy vehicle needs no repair";
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Main Menu/Wash"));
    menu->CurrentCarController->CarHealth = 62.5f;
    menu->CurrentPartsSwitcher->Dirtiness = 0.8f;
    menu->UpdateSideButtons();
    EXPECT_EQ(UiDriver::text("Menu Canvas/Main Menu/Repair/Price"), "$750");

    // 700 money and 3 gold: below the 4 gold that 750 money makes, so refused.
    ASSERT_TRUE(driver.tap("Menu Canvas/Main Menu/Repair"));
    EXPECT_EQ(menu->CurrentCarController->CarHealth, 62.5f);
    EXPECT_TRUE(UiDriver::isActive("Menu Canvas/Message Box"));
    EXPECT_EQ(UiDriver::text("Menu Canvas/Message Box/Body/Text"), "Not enough money!");
    menu->MessageBox->setActive(false);
    EXPECT_EQ(money(), 700);
    EXPECT_EQ(gold(), 3);
    // With 7 gold it is paid in gold: a hundredth of the money price.
    setBalance(700, 7);
    ASSERT_TRUE(driver.tap("Menu Canvas/Main Menu/Repair"));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(money(), 700);
    EXPECT_EQ(menu->CurrentCarController->CarHealth, 100.0f);
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Main Menu/Repair"));

    // 299 money and 2 gold: the wash is paid with 2 gold, and the clean body is kept.
    setBalance(299, 2);
    ASSERT_TRUE(driver.tap("Menu Canvas/Main Menu/Wash"));
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(money(), 299);
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Main Menu/Wash"));
    EXPECT_FALSE(shop()->WashVehicle(Currency::Money)) << "a wash under way is not paid again";
    runner.runFrames(600);
    EXPECT_EQ(menu->CurrentPartsSwitcher->Dirtiness, 0.0f);
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Main Menu/Wash"));

    menu->LoadMainMenu();
    settle();
    EXPECT_EQ(menu->CurrentCarController->CarHealth, 100.0f);
    EXPECT_EQ(menu->CurrentPartsSwitcher->Dirtiness, 0.0f);
}

} // namespace
