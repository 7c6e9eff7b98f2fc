#include "tests/garage/MenuSession.h"

#include "garage/DynoScreens.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/DynoRoomController.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/suspension/AdjustmentSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace engine;

namespace {

constexpr const char* kDyno = "Menu Canvas/Dyno/";
constexpr const char* kControls = "Menu Canvas/Dyno/Controls/";
constexpr const char* kShop = "Menu Canvas/Dyno Runs Shop/";
constexpr const char* kResult = "Menu Canvas/Dyno Result/";

// The menu after the first start with the starter truck in the garage, the gold and dyno runs the test gives.
class DynoScreensTest : public MenuSession
{
protected:
    MenuManager* openMenu(int gold, int runs)
    {
        LoadMainScene::GrantFirstRun("Truck");
        StatsData stats = GameState::LoadStatsData();
        stats.Gold = gold;
        stats.DynoRuns = runs;
        GameState::SaveStatsData(stats);
        return MenuSession::openMenu();
    }

    // Onto the dyno the way the drivetrain menu's button goes there.
    void enterDyno()
    {
        ASSERT_TRUE(DynoScreens::Instance);
        DynoScreens::Instance->Drivetrain_DynoTest();
        settle();
    }

    static StatsData stats() { return GameState::LoadStatsData(); }
};

// A whole visit at the screens' own buttons: no runs sends the player to the shop, runs are bought, a run shows the
// figures of the engine's own peak, a second press during the run takes nothing, the tuning pack opens the sliders,
// tuned ratios and both options reach the saved record, and the perfect setup locks the tuning.
TEST_F(DynoScreensTest, BuyRunsRunTuneAndBuyTheOptions)
{
    MenuManager* menu = openMenu(1000, 0);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->CurrentVehicle);
    EXPECT_EQ(menu->CurrentVehicle->VehicleID, currentID());
    CustomVP::CarController1* car = menu->CurrentCarController.get();
    ASSERT_NE(car, nullptr);
    enterDyno();
    ASSERT_EQ(menu->menuState, MenuState::Dyno);
    DynoRoomController* room = DynoRoomController::Instance.get();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->car.get(), car);
    EXPECT_EQ(UiDriver::text(std::string(kControls) + "Runs Left"), "0");
    EXPECT_FALSE(UiDriver::isActive(std::string(kDyno) + "Engine Tuning"));

    // No runs: the run shop, without a fade; ten runs for 100 gold bring the player back.
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Run"));
    runner.runFrames(2);
    ASSERT_EQ(menu->menuState, MenuState::BuyingDynoRuns);
    EXPECT_FALSE(room->running());
    ASSERT_TRUE(driver.tap(std::string(kShop) + "10 Runs"));
    settle();
    EXPECT_EQ(menu->menuState, MenuState::Dyno);
    EXPECT_EQ(stats().Gold, 900);
    EXPECT_EQ(stats().DynoRuns, 10);
    EXPECT_EQ(UiDriver::text(std::string(kControls) + "Runs Left"), "10");

    // A run takes one; pressing again while it runs starts it over but takes nothing.
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Run"));
    EXPECT_TRUE(room->running());
    EXPECT_FALSE(UiDriver::isActive("Menu Canvas/Dyno")) << "the panel makes way for the run";
    EXPECT_EQ(stats().DynoRuns, 9);
    runner.runFrames(30);
    DynoScreens::Instance->RunDynoTest();
    EXPECT_EQ(stats().DynoRuns, 9);
    ASSERT_TRUE(runner.runUntil([&] { return menu->menuState == MenuState::DynoResult; }, 600));
    settle();
    const float peak = room->TrucksHPMultiplier * car->GetMaxTorque();
    EXPECT_EQ(UiDriver::text(std::string(kResult) + "Figures/MAX HP/Value"), DynoScreens::figureText(peak));
    EXPECT_NE(UiDriver::text(std::string(kResult) + "Figures/MAX TORQUE/Value"), "0");
    EXPECT_EQ(UiDriver::text(std::string(kResult) + "Graph Plate/Y Max"), DynoScreens::figureText(1.1f * peak));
    EXPECT_EQ(UiDriver::text(std::string(kResult) + "Graph Plate/X Max"), "6000");
    EXPECT_EQ(room->graph->series[0].points.size(), room->HPCurve.size());
    ASSERT_TRUE(driver.tap(std::string(kResult) + "Done"));
    settle();
    ASSERT_EQ(menu->menuState, MenuState::Dyno);

    // Tuning waits for the pack; the pack costs 100 gold once.
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Fuel Ratio"));
    EXPECT_EQ(UiDriver::text("Menu Canvas/Message Box/Body/Text"), DynoScreens::kNeedTuningPack);
    EXPECT_FALSE(UiDriver::isActive(std::string(kDyno) + "Engine Tuning"));
    ASSERT_TRUE(driver.tap("Menu Canvas/Message Box/Body/OK"));
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Tuning Pack"));
    EXPECT_EQ(stats().Gold, 800);
    EXPECT_TRUE(car->TuningEnginePurchased);
    EXPECT_TRUE(storedCar().TuningEnginePurchased);
    EXPECT_FALSE(DynoScreens::Instance->BuyTuningPackButton->interactable);
    EXPECT_LT(DynoScreens::Instance->BuyTuningPackButton->gameObject()->getComponent<Image>()->color.a, 1.0f)
        << "shown as out of use";
    EXPECT_FALSE(DynoScreens::Instance->BuyTuningPack()) << "bought once";
    EXPECT_EQ(stats().Gold, 800);

    // The fuel slider spans -10..10 and sets the ratio as it moves; leaving keeps it in the record.
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Fuel Ratio"));
    ASSERT_TRUE(UiDriver::isActive(std::string(kDyno) + "Engine Tuning"));
    auto* slider = DynoScreens::Instance->EngineTuningSlider->slider.get();
    EXPECT_EQ(slider->minValue(), -10.0f);
    EXPECT_EQ(slider->maxValue(), 10.0f);
    slider->setValue(6.5f);
    EXPECT_FLOAT_EQ(car->FuelRatio, 6.5f);
    EXPECT_EQ(UiDriver::text(std::string(kDyno) + "Engine Tuning/Value"), "Fuel ratio: 6.5");
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Timing Ratio"));
    EXPECT_FLOAT_EQ(slider->value(), car->TimingRatio) << "opening another ratio leaves the fuel as it was";
    EXPECT_FLOAT_EQ(car->FuelRatio, 6.5f);
    slider->setValue(-3.0f);
    EXPECT_FLOAT_EQ(car->TimingRatio, -3.0f);
    ASSERT_TRUE(driver.tap(std::string(kDyno) + "Back"));
    settle();
    EXPECT_FLOAT_EQ(storedCar().FuelRatio, 6.5f);
    EXPECT_FLOAT_EQ(storedCar().TimingRatio, -3.0f);
    EXPECT_FALSE(room->car) << "off the rollers";

    // Back on the dyno with the vehicle as the garage loads it again: the perfect setup for 100 gold.
    enterDyno();
    car = menu->CurrentCarController.get();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->TuningEnginePurchased);
    EXPECT_FALSE(DynoScreens::Instance->BuyTuningPackButton->interactable);
    EXPECT_TRUE(DynoScreens::Instance->BuyPerfectSetupButton->interactable);
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Fuel Ratio"));
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Perfect Setup"));
    EXPECT_EQ(stats().Gold, 700);
    EXPECT_FALSE(UiDriver::isActive(std::string(kDyno) + "Engine Tuning"));
    EXPECT_EQ(car->FuelRatio, car->PerfectFuelRatio);
    EXPECT_EQ(car->TimingRatio, car->PerfectTimingRatio);
    const CustomVP::CarControllerData record = storedCar();
    EXPECT_TRUE(record.PerfectSetupPurchased);
    EXPECT_EQ(record.FuelRatio, car->PerfectFuelRatio);
    EXPECT_EQ(record.TimingRatio, car->PerfectTimingRatio);
    EXPECT_FALSE(DynoScreens::Instance->BuyPerfectSetupButton->interactable);
    EXPECT_FALSE(DynoScreens::Instance->BuyPerfectSetup());
    EXPECT_EQ(stats().Gold, 700);
    ASSERT_TRUE(driver.tap(std::string(kControls) + "Timing Ratio"));
    EXPECT_EQ(UiDriver::text("Menu Canvas/Message Box/Body/Text"), DynoScreens::kAlreadyPerfect);
    EXPECT_FALSE(UiDriver::isActive(std::string(kDyno) + "Engine Tuning"));
    EXPECT_EQ(stats().DynoRuns, 9);
}

// The run shop's price rule and its refusals: a refused purchase changes neither gold nor runs, and an amount below
// one is never sold.
TEST_F(DynoScreensTest, RunsCostByTheAmountAndARefusalChangesNothing)
{
    struct Case
    {
        int amount;
        int price;
    };
    for (const Case& c : {Case{100, 300}, Case{50, 200}, Case{10, 100}, Case{1, 100}, Case{99, 100}, Case{500, 100}})
        EXPECT_EQ(DynoScreens::DynoRunsPrice(c.amount), c.price) << c.amount;

    MenuManager* menu = openMenu(0, 3);
    ASSERT_NE(menu, nullptr);
    DynoScreens* screens = DynoScreens::Instance.get();
    struct Buy
    {
        int gold, amount;
        bool bought;
        int goldAfter, runsAfter;
    };
    const Buy buys[] = {
        {299, 100, false, 299, 3}, {300, 100, true, 0, 103},   {100, 10, true, 0, 13}, {99, 50, false, 99, 3},
        {1000, 0, false, 1000, 3}, {1000, -5, false, 1000, 3}, {200, 50, true, 0, 53},
    };
    for (const Buy& b : buys) {
        SCOPED_TRACE(std::to_string(b.amount) + " runs with " + std::to_string(b.gold) + " gold");
        StatsData s = stats();
        s.Gold = b.gold;
        s.DynoRuns = 3;
        GameState::SaveStatsData(s);
        EXPECT_EQ(screens->BuyDynoRuns(b.amount), b.bought);
        EXPECT_EQ(stats().Gold, b.goldAfter);
        EXPECT_EQ(stats().DynoRuns, b.runsAfter);
        settle();
        EXPECT_EQ(menu->menuState == MenuState::Dyno, b.bought) << "a purchase goes back to the dyno";
        menu->BeginTransition(MenuState::BuyingDynoRuns, false, false);
        runner.runFrames(1);
    }

    // The options refuse without the gold and charge nothing.
    StatsData s = stats();
    s.Gold = 99;
    GameState::SaveStatsData(s);
    EXPECT_FALSE(screens->BuyTuningPack());
    EXPECT_FALSE(screens->BuyPerfectSetup());
    EXPECT_EQ(stats().Gold, 99);
    EXPECT_FALSE(menu->CurrentCarController->TuningEnginePurchased);
    EXPECT_FALSE(menu->CurrentCarController->PerfectSetupPurchased);
}

// One run left starts the run and leaves none; the next press opens the shop.
TEST_F(DynoScreensTest, TheLastRunIsTakenAndThenTheShopOpens)
{
    MenuManager* menu = openMenu(0, 1);
    ASSERT_NE(menu, nullptr);
    enterDyno();
    DynoScreens::Instance->RunDynoTest();
    EXPECT_TRUE(DynoRoomController::Instance->running());
    EXPECT_EQ(stats().DynoRuns, 0);
    ASSERT_TRUE(runner.runUntil([&] { return menu->menuState == MenuState::DynoResult; }, 600));
    settle();
    DynoScreens::Instance->Drivetrain_DynoTest();
    settle();
    DynoScreens::Instance->RunDynoTest();
    runner.runFrames(1);
    EXPECT_EQ(menu->menuState, MenuState::BuyingDynoRuns);
    EXPECT_EQ(stats().DynoRuns, 0);
}

// A tracked vehicle has no wheels for the rollers: the dyno is refused with the reason.
TEST_F(DynoScreensTest, ATrackedVehicleIsRefusedTheDyno)
{
    MenuManager* menu = openMenu(0, 5);
    ASSERT_NE(menu, nullptr);
    GameObject* tracked = menu->LoadVehicle("Tracked", menu->GarageVehiclePoints[0].get(), false, "");
    ASSERT_NE(tracked, nullptr);
    menu->ChangeCurrentVehicle(tracked->getComponent<VehicleDataManager>(), true);
    DynoScreens::Instance->Drivetrain_DynoTest();
    settle();
    EXPECT_EQ(menu->menuState, MenuState::MainMenu);
    EXPECT_EQ(UiDriver::text("Menu Canvas/Message Box/Body/Text"), DynoScreens::kCantDyno);
    EXPECT_FALSE(DynoRoomController::Instance->car);
}

// The result shows each figure cut toward zero; what is not a number shows as 0.
TEST_F(DynoScreensTest, FiguresShowAsWholeNumbersCutTowardZero)
{
    struct Case
    {
        float value;
        const char* shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{412.9f, "412"}, Case{300.2f, "300"}, Case{655.5f, "655"}, Case{500.0f, "500"},
                          Case{599.9f, "599"}, Case{-0.5f, "0"}, Case{-3.7f, "-3"}, Case{nan, "0"}, Case{inf, "0"}})
        EXPECT_EQ(DynoScreens::figureText(c.value), c.shown) << c.value;

    MenuManager* menu = openMenu(0, 0);
    ASSERT_NE(menu, nullptr);
    enterDyno();
    DynoScreens::Instance->DynoFinished(412.9f, 300.2f, 655.5f, 500.0f);
    settle();
    EXPECT_EQ(menu->menuState, MenuState::DynoResult);
    EXPECT_EQ(UiDriver::text(std::string(kResult) + "Figures/MAX HP/Value"), "412");
    EXPECT_EQ(UiDriver::text(std::string(kResult) + "Figures/AVG HP/Value"), "300");
    EXPECT_EQ(UiDriver::text(std::string(kResult) + "Figures/MAX TORQUE/Value"), "655");
    EXPECT_EQ(UiDriver::text(std::string(kResult) + "Figures/AVG TORQUE/Value"), "500");
}

} // namespace

namespace {

// Every vehicle the garage can hold, put on the menu's own dyno as the dyno screen does: the torque rises with engine
// speed to its peak at the speed where the vehicle's own torque shape peaks, the peak horsepower is the kind's
// multiplier times the engine's tuned peak torque, and an engine upgrade shows as more horsepower.
TEST_F(DynoScreensTest, EveryTemplateGivesRisingTorqueAndTheEnginesPeak)
{
    MenuManager* menu = openMenu(0, 0);
    ASSERT_NE(menu, nullptr);
    DynoRoomController* room = DynoRoomController::Instance.get();
    ASSERT_NE(room, nullptr);
    DynoFigures figures;
    int reports = 0;
    room->onDynoFinished = [&](float a, float b, float c, float d) {
        figures = {a, b, c, d};
        ++reports;
    };
    const auto run = [&](GameObject* vehicle) {
        room->InitializeDyno(vehicle);
        reports = 0;
        room->StartDyno();
        return runner.runUntil([&] { return reports > 0; }, 600);
    };
    int tested = 0;
    for (const std::string& name : Content::templatesIn("Vehicles")) {
        GameObject* vehicle = menu->LoadVehicle(name, room->CarPos.get(), false, "");
        auto* car = vehicle ? vehicle->getComponent<CustomVP::CarController1>() : nullptr;
        // Trailers have no engine and tracks no wheels for the rollers: the menu keeps both off the dyno.
        if (!car || vehicle->getComponent<CustomVP::TankController>()) {
            if (vehicle)
                GameObject::destroyImmediate(vehicle);
            continue;
        }
        SCOPED_TRACE(name);
        runner.runFrames(1);
        ASSERT_TRUE(run(vehicle));
        float multiplier = 0.0f;
        ASSERT_NE(room->curveFor(car->vehicleDataManager->vehicleType, car->engine->Diesel, multiplier), nullptr);
        EXPECT_FLOAT_EQ(figures.maxHP, multiplier * car->GetMaxTorque());
        EXPECT_GT(figures.maxHP, 0.0f);
        ASSERT_GE(room->TQCurve.size(), 3u);
        for (std::size_t i = 1; i < room->TQCurve.size(); ++i)
            EXPECT_GE(room->TQCurve[i].y, room->TQCurve[i - 1].y) << "at " << room->TQCurve[i].x << " rpm";
        EXPECT_LT(room->TQCurve.front().y, room->TQCurve.back().y);
        // Where the vehicle's own torque shape peaks over the dyno's speeds, the dyno's torque peaks too.
        float ownPeakRpm = 0.0f, ownPeak = -1.0f;
        for (const Vector2& point : room->TQCurve) {
            const float own = car->DynoCurve.evaluate(point.x / EngineController::maxRpm);
            if (own > ownPeak) {
                ownPeak = own;
                ownPeakRpm = point.x;
            }
        }
        const auto top = std::max_element(room->TQCurve.begin(), room->TQCurve.end(),
                                          [](const Vector2& a, const Vector2& b) { return a.y < b.y; });
        EXPECT_EQ(top->x, ownPeakRpm);
        EXPECT_FLOAT_EQ(figures.maxTQ, top->y);
        EXPECT_LE(figures.avgHP, figures.maxHP);
        EXPECT_LE(figures.avgTQ, figures.maxTQ);
        EXPECT_GT(figures.avgTQ, 0.0f);

        // The kinds' shapes come from these vehicles: their dyno torque is their own drive torque, point by point.
        const std::vector<std::string> shapeOwners = {"Truck", "ATV", "DirtBike", "RockCrawler", "SideBySide"};
        if (std::find(shapeOwners.begin(), shapeOwners.end(), name) != shapeOwners.end()) {
            for (const Vector2& point : room->TQCurve) {
                const float own = car->DynoCurve.evaluate(point.x / EngineController::maxRpm) / ownPeak;
                EXPECT_NEAR(point.y / figures.maxTQ, own, 1e-4f) << "at " << point.x << " rpm";
            }
        }

        if (name == "Truck") {
            const float stock = figures.maxHP;
            car->EngineBlockStage = 2;
            ASSERT_TRUE(run(vehicle));
            EXPECT_GT(figures.maxHP, stock);
            EXPECT_FLOAT_EQ(figures.maxHP, multiplier * car->GetMaxTorque());
        }
        room->ReleaseVehicle();
        GameObject::destroyImmediate(vehicle);
        ++tested;
    }
    EXPECT_GE(tested, 15);
}

} // namespace
