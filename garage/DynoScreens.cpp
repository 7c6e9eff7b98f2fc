/*
 * Drives the dyno part of the garage menu: putting the vehicle on the rollers, paying for runs,
 * showing the results and tuning the engine. attach registers enterDyno with the menu, so a
 * transition to the Dyno state prepares the room and hooks DynoFinished to the end of a run. The
 * number of runs lives in the saved stats record, while ratios and purchases sit on the current
 * car controller and are kept by saving the vehicle. LeaveDyno reverses the entry: it saves,
 * releases the vehicle and moves it back to its garage point.
 */
#include "garage/DynoScreens.h"

#include "core/GameState.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/DynoRoomController.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/suspension/AdjustmentSlider.h"

#include <climits>
#include <cmath>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

// An option's button: offered while the vehicle lacks it, else dimmed and out of use.
void offer(const Ref<Button>& button, bool offered)
{
    if (!button)
        return;
    button->interactable = offered;
    if (auto* image = button->gameObject()->getComponent<Image>())
        image->color.a = offered ? 1.0f : 0.35f;
}

} // namespace

// Price in gold for a pack of runs. Amounts other than 50 and 100 cost 100, so a pack of 10 and a
// single run are priced alike.
int DynoScreens::DynoRunsPrice(int amount)
{
    if (amount == 100)
        return 300;
    if (amount == 50)
        return 200;
    return 100;
}

std::string DynoScreens::figureText(float value)
{
    if (!std::isfinite(value))
        return "0";
    const float cut = std::trunc(value);
    // Converting a float outside the range of int is undefined, so the ends are clamped first.
    // INT_MAX itself rounds up to 2147483648 as a float, which is why the test is >= and not >.
    // Inside the range the fraction is dropped: 412.9 reads 412.
    if (cut >= static_cast<float>(INT_MAX))
        return std::to_string(INT_MAX);
    if (cut <= static_cast<float>(INT_MIN))
        return std::to_string(INT_MIN);
    return std::to_string(static_cast<int>(cut));
}

void DynoScreens::onCreate()
{
    Instance = this;
}

void DynoScreens::attach(MenuManager& owner)
{
    menu = &owner;
    Ref<DynoScreens> self = this;
    // The entry may fire after this component is gone, hence the checked reference.
    owner.screenEntries[MenuState::Dyno].push_back([self](bool) {
        if (self)
            self->enterDyno();
    });
}

void DynoScreens::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

MenuManager* DynoScreens::owner() const
{
    return menu ? menu.get() : MenuManager::Instance.get();
}

void DynoScreens::Drivetrain_DynoTest()
{
    MenuManager* m = owner();
    if (!m)
        return;
    const CustomVP::CarController1* car = m->CurrentCarController.get();
    // Tracks have no wheels for the rollers, and a trailer has no engine.
    if (!car || car->gameObject()->getComponent<CustomVP::TankController>()) {
        m->ShowMessage(kCantDyno, true);
        return;
    }
    m->BeginTransition(MenuState::Dyno, true, false);
}

void DynoScreens::Drivetrain_BuyDynoRuns()
{
    if (MenuManager* m = owner())
        m->BeginTransition(MenuState::BuyingDynoRuns, false, false);
}

void DynoScreens::Drivetrain_DynoResult()
{
    if (MenuManager* m = owner())
        m->BeginTransition(MenuState::DynoResult, true, false);
}

void DynoScreens::enterDyno()
{
    MenuManager* m = owner();
    DynoRoomController* room = DynoRoomController::Instance.get();
    VehicleDataManager* vehicle = m ? m->CurrentVehicle.get() : nullptr;
    if (room && vehicle) {
        room->InitializeDyno(vehicle->gameObject());
        Ref<DynoScreens> self = this;
        // Assigned anew on each entry, so one handler is in place however often the dyno is
        // opened.
        room->onDynoFinished = [self](float maxHP, float avgHP, float maxTQ, float avgTQ) {
            if (self)
                self->DynoFinished(maxHP, avgHP, maxTQ, avgTQ);
        };
        if (room->CarPos)
            m->SetCameraTarget(room->CarPos->position(), true);
        // Side on to the rollers, just above the hubs.
        if (CameraController* camera = CameraController::Instance.get())
            camera->SetCameraPos(90.0f, 5.0f, 5.0f);
        m->UpdateCameraSettings(vehicle->gameObject());
    } else if (!room) {
        Log::warning("Dyno: this garage has no dyno room");
    }
    // This part runs even without a room or a vehicle, so the buttons and the count are not left
    // over from the last visit; with no car both offers are dimmed.
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    offer(BuyTuningPackButton, car && !car->TuningEnginePurchased);
    offer(BuyPerfectSetupButton, car && !car->PerfectSetupPurchased);
    write(DynoRunsLeftText, std::to_string(GameState::LoadStatsData().DynoRuns));
    showSlider(false);
    show(DynoTutorialWindow, false);
}

void DynoScreens::RunDynoTest()
{
    MenuManager* m = owner();
    if (!m)
        return;
    if (GameState::LoadStatsData().DynoRuns <= 0) {
        m->BeginTransition(MenuState::BuyingDynoRuns, false, false);
        return;
    }
    DynoRoomController* room = DynoRoomController::Instance.get();
    if (!room || !room->car) {
        Log::warning("Dyno: no vehicle on the rollers; no run taken");
        return;
    }
    // Asked again while the rollers turn, the run starts over: it is the same run, so it is not paid again.
    const bool restart = room->running();
    // The restart test above comes before StartDyno, so it tells whether a run was already under
    // way when the button was pressed.
    show(Dyno, false);
    saveVehicle();
    room->StartDyno();
    // The run is taken after the start, so the early returns above cost nothing: with 5 runs a new
    // start leaves 4, and a restart leaves 4 still.
    if (!restart) {
        StatsData stats = GameState::LoadStatsData();
        stats.DynoRuns -= 1;
        GameState::SaveStatsData(stats);
    }
}

void DynoScreens::DynoFinished(float maxHP, float avgHP, float maxTQ, float avgTQ)
{
    if (MenuManager* m = owner())
        m->BeginTransition(MenuState::DynoResult, true, false);
    write(MaxHPText, figureText(maxHP));
    write(AvgHPText, figureText(avgHP));
    write(MaxTQText, figureText(maxTQ));
    write(AvgTQText, figureText(avgTQ));
    const DynoRoomController* room = DynoRoomController::Instance.get();
    const Chart* chart = room ? room->graph.get() : nullptr;
    // Without a chart the axis labels read 0. The middle labels are halves with the fraction cut,
    // so a maximum of 325 gives 162.
    const float xMax = chart ? chart->xAxisMax() : 0.0f;
    const float yMax = chart ? chart->yAxisMax : 0.0f;
    write(XAxisMaxText, figureText(xMax));
    write(XAxisMidText, figureText(xMax / 2.0f));
    write(YAxisMaxText, figureText(yMax));
    write(YAxisMidText, figureText(yMax / 2.0f));
}

bool DynoScreens::BuyDynoRuns(int amount)
{
    MenuManager* m = owner();
    if (!m)
        return false;
    if (amount < 1) {
        Log::warning("Dyno: " + std::to_string(amount) + " runs cannot be bought");
        return false;
    }
    if (!m->ProcessPurchase(Currency::Gold, DynoRunsPrice(amount)))
        return false;
    // Loaded after the charge, because a copy taken earlier could write back the gold balance from
    // before it.
    StatsData stats = GameState::LoadStatsData();
    // The room left is compared first, since adding and then testing would already have
    // overflowed; amount is at least 1 here, so the subtraction cannot.
    stats.DynoRuns = stats.DynoRuns > INT_MAX - amount ? INT_MAX : stats.DynoRuns + amount;
    GameState::SaveStatsData(stats);
    // Goes back through the Dyno state, whose entry rewrites the count of runs left.
    Drivetrain_DynoTest();
    return true;
}

bool DynoScreens::BuyTuningPack()
{
    MenuManager* m = owner();
    CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car || !m->CurrentVehicle || car->TuningEnginePurchased)
        return false;
    if (!m->ProcessPurchase(Currency::Gold, TuningPackPrice))
        return false;
    car->TuningEnginePurchased = true;
    MenuManager::SaveVehicleData(*m->CurrentVehicle);
    offer(BuyTuningPackButton, false);
    return true;
}

bool DynoScreens::BuyPerfectSetup()
{
    MenuManager* m = owner();
    CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car || !m->CurrentVehicle || car->PerfectSetupPurchased)
        return false;
    if (!m->ProcessPurchase(Currency::Gold, PerfectSetupPrice))
        return false;
    car->PerfectSetupPurchased = true;
    // The ratios are set before the save, so they are stored with the purchase. From here on
    // EngineTuningChanged ignores the slider for this car, and the perfect values stay.
    SetPerfectSetup();
    MenuManager::SaveVehicleData(*m->CurrentVehicle);
    offer(BuyPerfectSetupButton, false);
    return true;
}

void DynoScreens::SetPerfectSetup()
{
    MenuManager* m = owner();
    if (CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr) {
        car->FuelRatio = car->PerfectFuelRatio;
        car->TimingRatio = car->PerfectTimingRatio;
    }
    showSlider(false);
}

void DynoScreens::SelectEngineTuningItem(int ID)
{
    MenuManager* m = owner();
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car)
        return;
    // Tested first, so an owner of both purchases is told the setup is already perfect rather than
    // given a slider that would change nothing.
    if (car->PerfectSetupPurchased) {
        m->ShowMessage(kAlreadyPerfect, true);
        return;
    }
    if (!car->TuningEnginePurchased) {
        m->ShowMessage(kNeedTuningPack, true);
        return;
    }
    showSlider(true);
    // Set before SetupFloatValue, which can report values while it works: going from fuel (0) to
    // timing (1) with the old ID still in place, those reports would land in FuelRatio. The ratio
    // to show is also copied to value first.
    selectedEngineTuningItem = ID;
    std::string name;
    float value = 0.0f;
    if (ID == 0) {
        name = kFuelRatio;
        value = car->FuelRatio;
    } else if (ID == 1) {
        name = kTimingRatio;
        value = car->TimingRatio;
    }
    if (EngineTuningSlider)
        EngineTuningSlider->SetupFloatValue(name, TuningMin, TuningMax, TuningMin, TuningMax, value);
}

// Changes the car in memory; saveVehicle stores it when a run starts or the player leaves.
void DynoScreens::EngineTuningChanged()
{
    MenuManager* m = owner();
    CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    // The slider also reports the values set while it is being set up; only a vehicle that may be tuned takes them.
    if (!car || !car->TuningEnginePurchased || car->PerfectSetupPurchased || !EngineTuningSlider ||
        !EngineTuningSlider->slider)
        return;
    const float value = EngineTuningSlider->slider->value();
    if (selectedEngineTuningItem == 0)
        car->FuelRatio = value;
    else if (selectedEngineTuningItem == 1)
        car->TimingRatio = value;
}

void DynoScreens::ShowTutorial(bool shown)
{
    show(DynoTutorialWindow, shown);
}

void DynoScreens::LeaveDyno()
{
    MenuManager* m = owner();
    if (!m)
        return;
    saveVehicle();
    DynoRoomController* room = DynoRoomController::Instance.get();
    if (room && room->car) {
        // Taken before ReleaseVehicle, since room->car may not be there afterwards.
        GameObject* vehicle = room->car->gameObject();
        room->ReleaseVehicle();
        if (!m->GarageVehiclePoints.empty() && m->GarageVehiclePoints[0])
            vehicle->transform()->setPositionAndRotation(m->GarageVehiclePoints[0]->position(),
                                                         m->GarageVehiclePoints[0]->rotation());
    }
    // A garage without a drivetrain panel goes back to the main menu, and its camera target is
    // left alone.
    const bool drivetrainMenu = m->panels.contains(MenuState::Drivetrain);
    if (drivetrainMenu && !m->GarageVehiclePoints.empty() && m->GarageVehiclePoints[0])
        m->SetCameraTarget(m->GarageVehiclePoints[0]->position(), false);
    m->BeginTransition(drivetrainMenu ? MenuState::Drivetrain : MenuState::MainMenu, true, false);
}

void DynoScreens::showSlider(bool shown)
{
    if (EngineTuningSlider)
        EngineTuningSlider->gameObject()->setActive(shown);
}

void DynoScreens::saveVehicle()
{
    MenuManager* m = owner();
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    // Only a vehicle that may be tuned has ratios of the player's to keep.
    if (car && m->CurrentVehicle && car->TuningEnginePurchased)
        MenuManager::SaveVehicleData(*m->CurrentVehicle);
}
