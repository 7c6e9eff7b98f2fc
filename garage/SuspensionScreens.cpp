/*
 * Runs the garage's drivetrain screens: fitting and buying front and rear rigs, tuning their
 * values, upgrading their stage and visiting the test room. attach() hooks the entry work onto the
 * menu's states, so the button methods just start a transition and the screen is filled on entry.
 * The methods share currentSide, SelectedSuspension and SelectedSuspensionID, so a side has to be
 * shown before a rig is changed or bought. Browsing fits rigs on the live vehicle as previews, and
 * saveOwnedChoices() keeps the unpaid ones out of the stored record.
 */
#include "garage/SuspensionScreens.h"

#include "core/DataStore.h"
#include "core/Utility1.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"
#include "garage/WheelAndGearTuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/catalogue/Suspensions.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/AdjustmentSlider.h"
#include "vehicle/suspension/MonsterSuspension.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"
#include "vehicle/suspension/SuspensionTestRoomController.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

constexpr Color selectedColour(0.93f, 0.45f, 0.12f);
constexpr Color unselectedColour(0.17f, 0.19f, 0.22f);

const char* sideName(Side side)
{
    return side == Side::Front ? "Front" : "Rear";
}

std::string rigName(const Suspension* rig)
{
    // The object's name identifies a rig throughout: it is the key for the catalogue row, the
    // bought list, the value limits and the upgrades. Renaming the object would break all four. No
    // rig gives an empty name.
    return rig ? rig->gameObject()->name() : std::string();
}

void setInteractable(const Ref<Button>& button, bool on)
{
    if (button)
        button->interactable = on;
}

void colour(const Ref<Image>& image, bool selected)
{
    if (image)
        image->color = selected ? selectedColour : unselectedColour;
}

} // namespace

// Turns a requested index into the position to remember (selected) and the rig to put on (fitted).
// Requests past either end wrap around. With four rigs, of which 3 is a monster, a request for -1
// from rig 0 wraps to 3 and settles on 2, while a request for 3 from rig 2 goes round to 0.
RigChoice RigChoice::of(int requested, int previous, int count, bool rear, const std::function<bool(int)>& isMonster)
{
    RigChoice choice;
    // Without rigs the default choice is returned, before isMonster could be asked about an index
    // that does not exist.
    if (count <= 0)
        return choice;
    int index = requested;
    if (index > count - 1)
        index = 0;
    if (index < 0)
        index = count - 1;
    // Monster rigs are met only by stepping back from the start: stepping forward onto one goes round to rig 0.
    if (isMonster(index))
        index = previous > 2 || index == 0 || index == previous + 1 ? 0 : count - 2;
    choice.selected = index;
    // Rear rig 2 is fitted even when the monster rule moved the selection elsewhere. With three
    // rear rigs, rig 2 a monster and 0 the previous one, selected becomes 1 while fitted is 2.
    choice.fitted = rear && requested == 2 && count > 2 ? 2 : index;
    return choice;
}

void SuspensionScreens::onCreate()
{
    if (!Instance)
        Instance = this;
}

void SuspensionScreens::onDestroy()
{
    // Clears the shared instance just for the object registered there, so destroying a second one
    // leaves the first in place.
    if (Instance.get() == this)
        Instance = nullptr;
}

void SuspensionScreens::attach(MenuManager& manager)
{
    menu = &manager;
    Ref<SuspensionScreens> self = this;
    // The menu keeps these callbacks, possibly longer than this object lives, so they test a
    // reference before working. Entries are appended, so attaching twice to one manager would run
    // the entry work twice.
    const auto hook = [&](MenuState state, auto work) {
        manager.screenEntries[state].push_back([self, work](bool fromMainMenu) {
            if (self)
                work(*self.get(), fromMainMenu);
        });
    };
    hook(MenuState::Drivetrain, [](SuspensionScreens& s, bool fromMainMenu) { s.enterDrivetrain(fromMainMenu); });
    hook(MenuState::SwitchSuspension, [](SuspensionScreens& s, bool) {
        s.showSide(Side::Front);
        if (s.menu) {
            if (s.menu->TruckSelectorSpawnPoint)
                s.menu->SetCameraTarget(s.menu->TruckSelectorSpawnPoint->position(), true);
            s.menu->UpdateCameraSettings(s.menu->CurrentVehicle ? s.menu->CurrentVehicle->gameObject() : nullptr);
        }
    });
    hook(MenuState::TuneSuspension, [](SuspensionScreens& s, bool) { s.ChangeSuspensionAdjustmentsSide(Side::Front); });
    hook(MenuState::TestSuspension, [](SuspensionScreens& s, bool) { s.enterTestRoom(); });
}

// --- Drivetrain menu --------------------------------------------------------------------------------------------

void SuspensionScreens::LoadDrivetrain(bool FromMainMenu)
{
    if (!menu)
        return;
    // Checked before the transition, so the player gets a message and stays on the present screen
    // instead of entering one with nothing to work on.
    if (!menu->CurrentVehicle || !menu->CurrentSuspensionController) {
        menu->ShowMessage(NoVehicle, true);
        return;
    }
    menu->BeginTransition(MenuState::Drivetrain, true, FromMainMenu);
}

void SuspensionScreens::enterDrivetrain(bool)
{
    // The test is ended before the vehicle is moved, so the bay position set further down is
    // applied last. This and the clearing of the tuning buttons happen even without a vehicle.
    if (SuspensionTestRoomController* room = SuspensionTestRoomController::Instance.get())
        room->DeinitializeSuspensionTest();
    ClearAdjustments();
    if (!menu || !menu->CurrentVehicle)
        return;
    // Back from a screen, the vehicle is what its record says: a rig only previewed goes back to the stored one,
    // and a vehicle taken to the test room comes back to the bay.
    VehicleDataManager& vehicle = *menu->CurrentVehicle;
    if (!menu->GarageVehiclePoints.empty() && menu->GarageVehiclePoints[0]) {
        vehicle.transform()->setPosition(menu->GarageVehiclePoints[0]->position());
        vehicle.transform()->setRotation(menu->GarageVehiclePoints[0]->rotation());
    }
    // Loading replaces what is on the vehicle, so a choice that should last must have been saved
    // before coming back here.
    vehicle.LoadVehicleData();
    // Colour and dirt are brought up to date after the load, since they depend on the values it
    // has just read.
    if (auto* body = vehicle.gameObject()->getComponent<BodyPartsSwitcher>()) {
        body->UpdateColor(false);
        body->UpdateDirtiness();
    }
    if (auto* car = menu->CurrentCarController.get())
        car->vehicleIsActive = false;
    if (!menu->GarageVehiclePoints.empty() && menu->GarageVehiclePoints[0])
        menu->SetCameraTarget(menu->GarageVehiclePoints[0]->position(), true);
    menu->UpdateCameraSettings(vehicle.gameObject());
}

void SuspensionScreens::Drivetrain_SwitchSuspension()
{
    if (menu)
        menu->BeginTransition(MenuState::SwitchSuspension, true, false);
}

void SuspensionScreens::Drivetrain_TuneSuspension()
{
    if (menu)
        menu->BeginTransition(MenuState::TuneSuspension, true, false);
}

void SuspensionScreens::Drivetrain_TestSuspension()
{
    if (menu)
        menu->BeginTransition(MenuState::TestSuspension, true, false);
}

void SuspensionScreens::enterTestRoom()
{
    SuspensionTestRoomController* room = SuspensionTestRoomController::Instance.get();
    if (!room || !menu || !menu->CurrentVehicle)
        return;
    room->InitializeSuspensionTest(menu->CurrentVehicle->gameObject());
    if (room->CarPositionPoint)
        menu->SetCameraTarget(room->CarPositionPoint->position(), true);
    if (CameraController* camera = CameraController::Instance.get())
        camera->SetCameraPos(208.0f, 12.0f, 5.0f);
    if (Transform* eye = menu->MainCamera.get())
        eye->setPosition({23.14f, -2.68f, -10.93f});
    menu->UpdateCameraSettings(menu->CurrentVehicle->gameObject());
}

void SuspensionScreens::orbit(Side side, float distance)
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->SetCameraPos(side == Side::Rear ? 180.0f : 0.0f, 0.0f, distance);
}

// --- Switching rigs ---------------------------------------------------------------------------------------------

const std::vector<Ref<Suspension>>* SuspensionScreens::rigsOfSide() const
{
    // A result other than null also proves that the menu and its controller are set.
    // ChangeSuspension() relies on that when it uses both without testing them again.
    const SuspensionController* controller = menu ? menu->CurrentSuspensionController.get() : nullptr;
    if (!controller)
        return nullptr;
    return currentSide == 0 ? &controller->FrontSuspensions : &controller->RearSuspensions;
}

// A vehicle without a bought list owns nothing, the same as one with an empty list.
bool SuspensionScreens::owned(const std::string& name) const
{
    const VehicleDataManager* vehicle = menu ? menu->CurrentVehicle.get() : nullptr;
    if (!vehicle || !vehicle->PurchasedPartsList)
        return false;
    const auto& list = *vehicle->PurchasedPartsList;
    return std::find(list.begin(), list.end(), name) != list.end();
}

// True means there is no unpaid preview to keep out of the record, which is why a missing rig or
// vehicle counts as paid. A rig that is neither owned nor in the catalogue counts as unpaid,
// because no row says that it is free.
bool SuspensionScreens::paidFor(const Suspension* rig) const
{
    if (!rig || !menu || !menu->CurrentVehicle)
        return true;
    const std::string name = rigName(rig);
    if (owned(name))
        return true;
    const SuspensionPart* row = Suspensions::GetSuspension(menu->CurrentVehicle->vehicleType, name);
    return row && row->partCost == 0;
}

void SuspensionScreens::SuspensionSide(bool check)
{
    showSide(check ? Side::Front : Side::Rear);
}

void SuspensionScreens::showSide(Side side)
{
    const SuspensionController* controller = menu ? menu->CurrentSuspensionController.get() : nullptr;
    if (!controller || !menu->CurrentVehicle)
        return;
    const auto& rigs = side == Side::Front ? controller->FrontSuspensions : controller->RearSuspensions;
    for (std::size_t i = 0; i < SelecteSpriteSection.size(); ++i) {
        const RigListItem& item = SelecteSpriteSection[i];
        // The number of list items is fixed, so those beyond the side's rigs are hidden. A rig
        // beyond the last item has no entry to press but can still be reached by index.
        const Suspension* rig = i < rigs.size() ? rigs[i].get() : nullptr;
        if (item.image)
            item.image->gameObject()->setActive(rig != nullptr);
        const SuspensionPart* row =
            rig ? Suspensions::GetSuspension(menu->CurrentVehicle->vehicleType, rigName(rig)) : nullptr;
        if (item.name)
            item.name->text = row ? row->displayedName : rigName(rig);
    }
    currentSide = static_cast<int>(side);
    // The order of these calls matters. The reset selects rig 0 and takes over the controller,
    // loadSelectedSection() moves the selection to the fitted rig if it is paid for, and
    // ChangeSuspensionSide() fits whatever is selected by then. Without the middle step, opening
    // the screen would replace a bought rig with rig 0.
    SelectedSuspensionSection();
    loadSelectedSection(side);
    ChangeSuspensionSide(side);
}

void SuspensionScreens::ChangeSuspensionSide(Side side)
{
    if (!menu || !menu->CurrentSuspensionController)
        return;
    const bool unlisted = menu->CurrentVehicle && menu->CurrentVehicle->indexCar == UnlistedCarIndex;
    if (!SelecteSpriteSection.empty())
        colour(SelecteSpriteSection[0].image, true);
    // Concerns images 1 and 2; image 0 is left as it is, and a shorter list is simply handled up
    // to its end.
    for (std::size_t i = 1; i < SuspensionImge.size() && i <= 2; ++i)
        show(SuspensionImge[i], !unlisted);
    SuspensionController& controller = *menu->CurrentSuspensionController;
    SelectedSuspension = side == Side::Front ? controller.CurrentFrontSuspension : controller.CurrentRearSuspension;
    currentSide = static_cast<int>(side);
    write(SuspensionSideText, sideName(side));
    // Fits the index already selected, so callers have to set SelectedSuspensionID for this side
    // beforehand. It also reads SelectedSuspension again after fitting.
    ChangeSuspension(SelectedSuspensionID);
    orbit(side, 5.0f);
    if (menu->CurrentPartsSwitcher)
        menu->CurrentPartsSwitcher->GenerateRimsTexture();
}

// Stores the pressed item before asking for it, so RigChoice gets the same number as request and
// as previous rig and sees no step. A pressed monster rig 3 then gives 0, and a pressed monster
// rig 2 of three gives 1, though at the rear rig 2 is still the one fitted.
void SuspensionScreens::SuspensionChange(int count)
{
    SelectedSuspensionID = count;
    ChangeSuspension(count);
}

// Fits the rig first and looks at its price afterwards, so an unpaid rig is visible as a preview
// with its price on the buttons. An owned or free one goes on to be marked as installed and saved.
void SuspensionScreens::ChangeSuspension(int SuspensionID)
{
    const std::vector<Ref<Suspension>>* rigs = rigsOfSide();
    if (!rigs || rigs->empty() || !menu->CurrentVehicle)
        return;
    // Keeps the request as it came, before RigChoice changes it. The marks in the list and the
    // rear monster case in InstallChosenSuspension() go by this number.
    SuspensionButtonIndex = SuspensionID;
    const auto monster = [rigs](int i) {
        return dynamic_cast<const MonsterSuspension*>((*rigs)[static_cast<std::size_t>(i)].get()) != nullptr;
    };
    const RigChoice choice =
        RigChoice::of(SuspensionID, SelectedSuspensionID, static_cast<int>(rigs->size()), currentSide == 1, monster);
    SelectedSuspensionID = choice.selected;
    const int fitted = choice.fitted;
    SuspensionController& controller = *menu->CurrentSuspensionController;
    if (currentSide == 0)
        controller.SetFrontSuspension(fitted);
    else
        controller.SetRearSuspension(fitted);
    // Read back from the controller after fitting, so the texts below describe the rig that is on
    // the vehicle and not the one asked for.
    SelectedSuspension = currentSide == 0 ? controller.CurrentFrontSuspension : controller.CurrentRearSuspension;

    const std::string name = rigName(SelectedSuspension.get());
    const SuspensionPart* row = Suspensions::GetSuspension(menu->CurrentVehicle->vehicleType, name);
    // A missing catalogue row does not mean free: unless the rig is owned, the buttons show dashes
    // and nothing is installed.
    const bool install = owned(name) || (row && row->partCost == 0);
    if (install) {
        write(SuspensionCostText, "Install");
        write(SuspensionCostGoldText, "Install");
    } else if (row) {
        write(SuspensionCostText, "     BUY " + std::to_string(row->partCost));
        write(SuspensionCostGoldText, "     BUY " + std::to_string(Utility1::CashToGold(row->partCost)));
    } else {
        write(SuspensionCostText, "--");
        write(SuspensionCostGoldText, "--");
    }
    write(SuspensionDescriptionText, row ? row->partDescription : std::string());
    write(SuspensionNameText, row ? row->displayedName : name);
    if (menu->CurrentPartsSwitcher)
        menu->CurrentPartsSwitcher->GenerateRimsTexture();
    // An unpaid rig stops here. It stays on the vehicle to be looked at, but gets no mark in the
    // list and is not saved.
    if (!install)
        return;
    for (std::size_t i = 0; i < SelecteSpriteSection.size(); ++i) {
        const bool here = static_cast<int>(i) == SuspensionButtonIndex;
        show(SelecteSpriteSection[i].selected, here);
        if (here)
            show(SelecteSpriteSection[i].locked, false);
    }
    write(SuspensionCostText, "Installed");
    write(SuspensionCostGoldText, "Installed");
    // The other axle may still carry an unpaid preview, so saving goes through this method, which
    // stores an earlier rig for that side.
    saveOwnedChoices();
    if (owned(name) && menu->CurrentVehicle->indexCar != UnlistedCarIndex)
        loadSelectedSection(currentSide == 0 ? Side::Front : Side::Rear);
}

// Buys the rig on show, as the last ChangeSuspension() or change of side left it in
// SelectedSuspension. An owned rig goes through the purchase at a price of 0. The bought list and
// the record are touched after the payment succeeded.
bool SuspensionScreens::InstallChosenSuspension(Currency currency)
{
    if (!menu || !menu->CurrentVehicle || !SelectedSuspension)
        return false;
    VehicleDataManager& vehicle = *menu->CurrentVehicle;
    const std::string name = rigName(SelectedSuspension.get());
    const SuspensionPart* row = Suspensions::GetSuspension(vehicle.vehicleType, name);
    // Read once, before the name is added, because it decides both the price and whether the name
    // has to be added. Asking again later would give another answer.
    const bool alreadyOwned = owned(name);
    // A rig the catalogue does not sell is not handed out.
    if (!row && !alreadyOwned) {
        menu->UpdateScreen();
        return false;
    }
    // An unowned rig without a row has already been turned away, so the row is certain to exist
    // where its cost is read.
    int price = alreadyOwned ? 0 : row->partCost;
    // The stock solid axles, and any rig whose money price is nothing, are free in gold as well.
    const bool stock = name == "SolidAxleFrontSuspension" || name == "SolidAxleRearSuspension";
    // A price of 0 must skip the conversion, since in gold even 0 would cost 1.
    if (currency == Currency::Gold && !alreadyOwned && !stock && price > 0)
        price = Utility1::CashToGold(price);
    if (!menu->ProcessPurchase(currency, price))
        return false;
    if (!alreadyOwned) {
        if (!vehicle.PurchasedPartsList)
            vehicle.PurchasedPartsList.emplace();
        vehicle.PurchasedPartsList->push_back(name);
    }
    // RigChoice may have remembered another index while fitting rear rig 2, for example 1 out of
    // three rigs. Without setting it back, the ChangeSuspension() below would replace the rig just
    // bought with rig 1.
    if (name == "MonsterRearSuspension" && SuspensionButtonIndex == 2)
        SelectedSuspensionID = 2;
    // Comes after the name joined the bought list, so the new rig counts as paid and is stored.
    // ChangeSuspension() then turns the price on the buttons into the installed label.
    saveOwnedChoices();
    ChangeSuspension(SelectedSuspensionID);
    return true;
}

void SuspensionScreens::SaveVehicle()
{
    saveOwnedChoices();
}

// Writes the vehicle as shown and then corrects the stored text for a side that is an unpaid
// preview. With front rig 0 stored and rig 2 on trial, the record first says 2 and is then
// rewritten to 0. The live vehicle is not touched, so the preview stays visible.
void SuspensionScreens::saveOwnedChoices()
{
    if (!menu || !menu->CurrentVehicle)
        return;
    VehicleDataManager& vehicle = *menu->CurrentVehicle;
    const SuspensionController* controller = menu->CurrentSuspensionController.get();
    const bool frontPreview = controller && !paidFor(controller->CurrentFrontSuspension.get());
    const bool rearPreview = controller && !paidFor(controller->CurrentRearSuspension.get());
    // Has to be read before SaveVehicleData() overwrites the record; afterwards the stored index
    // would be that of the preview. It stays empty when there is no record or it cannot be read.
    std::optional<SuspensionControllerData> before;
    if (frontPreview || rearPreview)
        if (const auto stored = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(vehicle.VehicleID)))
            if (stored->SuspensionControllerXMLData)
                before =
                    XmlSerialization::DeserializeData<SuspensionControllerData>(*stored->SuspensionControllerXMLData);
    MenuManager::SaveVehicleData(vehicle);
    if (!frontPreview && !rearPreview)
        return;
    // The suspension data is a text inside the vehicle's text, so both levels are parsed, the
    // index is changed in the inner one, and both are written again. Everything else stays as it
    // was just saved.
    std::optional<VehicleData> record =
        XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(vehicle.VehicleID));
    if (!record || !record->SuspensionControllerXMLData)
        return;
    auto data = XmlSerialization::DeserializeData<SuspensionControllerData>(*record->SuspensionControllerXMLData);
    if (!data)
        return;
    // What the record held before, or the template's first rig, which every vehicle carries for free.
    if (frontPreview)
        data->SelectedFrontSuspension = before ? before->SelectedFrontSuspension : 0;
    if (rearPreview)
        data->SelectedRearSuspension = before ? before->SelectedRearSuspension : 0;
    const std::string nested = XmlSerialization::SerializeData(*data);
    // An empty text is not stored at either level, so the record written above remains instead of
    // being replaced by nothing.
    if (nested.empty())
        return;
    record->SuspensionControllerXMLData = nested;
    const std::string text = XmlSerialization::SerializeData(*record);
    if (!text.empty())
        DataStore::SetString(vehicle.VehicleID, text);
}

void SuspensionScreens::SelectedSuspensionSection()
{
    SelectedSuspensionID = 0;
    SuspensionButtonIndex = 0;
    // loadSelectedSection() reads the rigs from this field and not from the menu, so this reset
    // has to run before it after a change of vehicle.
    suspensionController = menu ? menu->CurrentSuspensionController : nullptr;
    for (RigListItem& item : SelecteSpriteSection) {
        show(item.selected, false);
        colour(item.image, false);
    }
    // Locks the items from 1 on, whoever owns them; loadSelectedSection() then takes the locks off
    // the paid ones. Item 0 is not locked here.
    for (std::size_t i = 1; i < SelecteSpriteSection.size(); ++i)
        show(SelecteSpriteSection[i].locked, true);
    if (SelecteSpriteSection.size() > 1) {
        show(SelecteSpriteSection[0].selected, true);
        colour(SelecteSpriteSection[0].image, true);
    }
}

void SuspensionScreens::loadSelectedSection(Side side)
{
    if (!menu || !menu->CurrentVehicle || menu->CurrentVehicle->indexCar == UnlistedCarIndex)
        return;
    const SuspensionController* controller = suspensionController.get();
    if (!controller)
        return;
    const auto& rigs = side == Side::Front ? controller->FrontSuspensions : controller->RearSuspensions;
    const bool current =
        side == Side::Front ? bool(controller->CurrentFrontSuspension) : bool(controller->CurrentRearSuspension);
    // Removes locks but sets none, so it depends on the reset having locked the list first. The
    // loop ends at the shorter of the two lists.
    for (std::size_t i = 0; i < rigs.size() && i < SelecteSpriteSection.size(); ++i)
        if (paidFor(rigs[i].get()))
            show(SelecteSpriteSection[i].locked, false);
    // A rig that is fitted and may stay is where the list starts; a free one counts as much as a bought one, or
    // opening the screen would swap it for the first rig.
    for (std::size_t i = 1; i < rigs.size(); ++i) {
        const Suspension* rig = rigs[i].get();
        // Which rig is fitted is read from its object being active. An unpaid preview is passed
        // over, so the list then starts at rig 0.
        if (!rig || !rig->gameObject()->activeSelf() || !current || !paidFor(rig))
            continue;
        SelectedSuspensionID = static_cast<int>(i);
        // The index is remembered even when the list has no item for the rig, since fitting needs
        // just the index and the marks need an item.
        if (i < SelecteSpriteSection.size()) {
            show(SelecteSpriteSection[i].selected, true);
            colour(SelecteSpriteSection[i].image, true);
        }
        if (!SelecteSpriteSection.empty()) {
            show(SelecteSpriteSection[0].selected, false);
            colour(SelecteSpriteSection[0].image, false);
        }
        break;
    }
}

// --- Tuning -----------------------------------------------------------------------------------------------------

void SuspensionScreens::ChangeSuspensionAdjustmentsSide(Side side)
{
    if (!menu || !menu->CurrentSuspensionController || !menu->CurrentVehicle)
        return;
    orbit(side, 5.0f);
    currentSide = static_cast<int>(side);
    SuspensionController& controller = *menu->CurrentSuspensionController;
    SelectedSuspension = side == Side::Front ? controller.CurrentFrontSuspension : controller.CurrentRearSuspension;
    const std::string name = rigName(SelectedSuspension.get());
    const SuspensionPart* row = Suspensions::GetSuspension(menu->CurrentVehicle->vehicleType, name);
    write(SuspensionNameInUpgradeBarText, row ? row->displayedName : name);
    UpdateSuspensionUpgradeButton();
    BuildSuspensionAdjustmentsList();
    // The index refers to the values of the rig shown before, and on this one the same number
    // could be another value. So it is cleared, and the slider stays hidden until the player picks
    // a value.
    SelectedSuspensionValue.reset();
    if (SuspensionAdjustmentSlider)
        SuspensionAdjustmentSlider->gameObject()->setActive(false);
    show(ChamberUpgradeMoneyBtn, false);
}

void SuspensionScreens::ClearAdjustments()
{
    // The first button is the template the others are copied from, so it is spared. Destroying it
    // would leave the next build with nothing to copy.
    for (std::size_t i = 0; i < LoadedAdjustmentButtons.size(); ++i)
        if (LoadedAdjustmentButtons[i] && LoadedAdjustmentButtons[i] != FirstAdjustmentButton)
            GameObject::destroyImmediate(LoadedAdjustmentButtons[i]->gameObject());
    LoadedAdjustmentButtons.clear();
}

void SuspensionScreens::BuildSuspensionAdjustmentsList()
{
    ClearAdjustments();
    if (!FirstAdjustmentButton)
        return;
    LoadedAdjustmentButtons.push_back(FirstAdjustmentButton);
    FirstAdjustmentButton->gameObject()->setActive(true);
    Suspension* rig = SelectedSuspension.get();
    const std::string name = rigName(rig);
    const std::vector<SuspensionValue*> values = rig ? rig->GetControlValues() : std::vector<SuspensionValue*>{};
    Ref<SuspensionScreens> self = this;
    bool first = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A value gets a button when it has a limit under this rig's name and that limit lets the
        // player change it; others are skipped without leaving a gap.
        const SuspensionControlLimit* limit = SuspensionControlLimits::getLimit(name, values[i]->ValueName);
        if (!limit || !limit->ModifiableByPlayer)
            continue;
        // The first value that qualifies uses the template itself, and later ones get copies
        // placed under the same parent.
        Button* button = FirstAdjustmentButton.get();
        if (!first) {
            Transform* template_ = FirstAdjustmentButton->transform();
            GameObject* copy = GameObject::instantiate(*FirstAdjustmentButton->gameObject(), template_->parent());
            copy->transform()->setLocalScale(template_->localScale());
            button = copy->getComponent<Button>();
            LoadedAdjustmentButtons.push_back(button);
        }
        first = false;
        // This is the position among the rig's values, not among the buttons: if value 0 is
        // skipped, the first button carries 1. SelectSuspensionAdjustment() and selectedValue()
        // index the same list.
        const int id = static_cast<int>(i);
        // The template still has its listener from an earlier build, and a copy may bring one
        // along. Without clearing, one press could select two values in turn.
        button->onClick.removeAllListeners();
        button->onClick.addListener([self, id] {
            if (self)
                self->SelectSuspensionAdjustment(id);
        });
        button->gameObject()->setName(values[i]->ValueName);
        if (Text* text = button->gameObject()->getComponentInChildren<Text>(true))
            text->text = values[i]->ValueName;
    }
    // No value qualified, so the template would stand there without a job and is hidden.
    if (first)
        FirstAdjustmentButton->gameObject()->setActive(false);
}

// Looks the value up again by index at each use instead of keeping a pointer, so a change of rig
// cannot leave one behind. A negative index becomes a huge number in the cast and gives null like
// any other outside the range.
SuspensionValue* SuspensionScreens::selectedValue() const
{
    Suspension* rig = SelectedSuspension.get();
    if (!rig || !SelectedSuspensionValue)
        return nullptr;
    const std::vector<SuspensionValue*> values = rig->GetControlValues();
    const std::size_t i = static_cast<std::size_t>(*SelectedSuspensionValue);
    return i < values.size() ? values[i] : nullptr;
}

void SuspensionScreens::SelectSuspensionAdjustment(int ID)
{
    Suspension* rig = SelectedSuspension.get();
    if (!rig || ID < 0 || ID >= static_cast<int>(rig->GetControlValues().size()))
        return;
    SelectedSuspensionValue = ID;
    if (SuspensionAdjustmentSlider) {
        SuspensionAdjustmentSlider->gameObject()->setActive(true);
        SetupAdjustmentSlider(*SuspensionAdjustmentSlider, rigName(rig), selectedValue(), rig->UpgradeStage);
    }
    show(ChamberUpgradeMoneyBtn, true);
}

void SuspensionScreens::SetupAdjustmentSlider(AdjustmentSlider& slider, const std::string& rigName,
                                              const SuspensionValue* value, int Stage)
{
    if (!value)
        return;
    const SuspensionControlLimit* limit = SuspensionControlLimits::getLimit(rigName, value->ValueName);
    if (!limit)
        return;
    if (value->valueType == ValueType::Float) {
        // For decimal values BandFor() works out the limits with the stage taken into account.
        // Whole numbers pass the same limits twice instead, so the stage makes no difference to
        // them.
        const WheelAndGearTuning::Band band = WheelAndGearTuning::BandFor(limit->fMin, limit->fMax, limit->fDef, Stage);
        slider.SetupFloatValue(value->ValueName, band.min, band.max, band.low, band.high, value->FloatValue);
    } else if (value->valueType == ValueType::Int) {
        slider.SetupIntValue(value->ValueName, limit->iMin, limit->iMax, limit->iMin, limit->iMax, value->IntValue);
    }
}

void SuspensionScreens::OnSuspensionAdjustmentChanged()
{
    AdjustmentSlider* adjustment = SuspensionAdjustmentSlider.get();
    SuspensionValue* value = selectedValue();
    // Setting a slider up moves it too; only the player's moves tune the rig.
    if (!adjustment || !adjustment->SliderInitialized || !adjustment->slider || !value)
        return;
    const float v = adjustment->slider->value();
    // Both fields are written whatever the value's type, the whole number cut towards zero: 2.7 is
    // stored as 2.7 and 2, and -2.7 as -2.7 and -2.
    value->FloatValue = v;
    value->IntValue = static_cast<int>(std::trunc(v));
    SelectedSuspension->ApplySettings();
}

bool SuspensionScreens::UpgradeSelectedSuspension(Currency currency)
{
    Suspension* rig = SelectedSuspension.get();
    if (!menu || !menu->CurrentVehicle || !rig)
        return false;
    const int stage = rig->UpgradeStage;
    // Upgrade rows are looked up by the stage they lead to, so a rig at stage 0 asks for row 1.
    const SuspensionUpgrade* row = Suspensions::GetSuspensionUpgrade(rigName(rig), stage + 1);
    // The bar is off without a next stage; a press that still arrives buys nothing.
    if (!row || stage >= 4)
        return false;
    int price = row->upgradeCost;
    if (currency == Currency::Gold)
        price = Utility1::CashToGold(price);
    if (!menu->ProcessPurchase(currency, price))
        return false;
    // Raised after the payment and before the save, so a refused purchase changes nothing and the
    // record gets the new stage.
    rig->UpgradeStage = stage + 1;
    saveOwnedChoices();
    UpdateSuspensionUpgradeButton();
    // The slider's band depends on the stage, so an adjustment that is open is set up again;
    // otherwise it would keep the limits of the old stage.
    if (SuspensionAdjustmentSlider && selectedValue())
        SetupAdjustmentSlider(*SuspensionAdjustmentSlider, rigName(rig), selectedValue(), rig->UpgradeStage);
    return true;
}

void SuspensionScreens::UpdateSuspensionUpgradeButton()
{
    const Suspension* rig = SelectedSuspension.get();
    const int stage = rig ? rig->UpgradeStage : 0;
    const SuspensionUpgrade* row = rig ? Suspensions::GetSuspensionUpgrade(rigName(rig), stage + 1) : nullptr;
    // The same rule as in UpgradeSelectedSuspension(), so the two have to change together, or the
    // button would offer an upgrade that is then refused.
    const bool forSale = stage < 4 && row;
    setInteractable(SuspensionUpgradeButton, forSale);
    setInteractable(SuspensionUpgradeButtonGold, forSale);
    if (forSale) {
        write(SuspensionUpgradeCostText, "        BUY " + std::to_string(row->upgradeCost));
        write(SuspensionUpgradeCostGoldText, "        BUY " + std::to_string(Utility1::CashToGold(row->upgradeCost)));
    } else {
        write(SuspensionUpgradeCostText, "MAX");
        write(SuspensionUpgradeCostGoldText, "MAX");
    }
    // Stages count from 0 inside and from 1 on screen: a rig at stage 0 reads "Stage 1", one at
    // stage 4 reads "Stage 5".
    write(SuspensionStageInUpgradeBarText, "Stage " + std::to_string(stage + 1));
}
