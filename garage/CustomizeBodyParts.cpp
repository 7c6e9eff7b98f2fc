// The customisation workshop's entries, the vehicle at the customisation point with its snapshot, and the body-part
// browser.
#include "garage/Customization.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"
#include "garage/SelectedSprite.h"

#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/SuspensionController.h"

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

// Stepping past either end lands on the opposite one, with no modulo: with 4 entries, 4 and 9 both
// give 0, while -1 and -6 both give 3. An empty list also gives 0, so callers must rule that out
// before indexing.
int wrapIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    if (index > count - 1)
        return 0;
    if (index < 0)
        return count - 1;
    return index;
}

} // namespace

// Registers the four enter methods with the menu found on the same object. Without a menu none is
// registered, which is why those methods can use it untested.
void Customization::onCreate()
{
    Instance = this;
    menu = gameObject()->getComponent<MenuManager>();
    if (!menu)
        return;
    Ref<Customization> self = this;
    const auto on = [&](MenuState state, void (Customization::*enter)(bool)) {
        // The callback is kept by the menu after this method returns, so it copies the method
        // pointer and tests its reference at each call.
        menu->screenEntries[state].push_back([self, enter](bool fromMainMenu) {
            if (self)
                (self.get()->*enter)(fromMainMenu);
        });
    };
    on(MenuState::CustomizeCategorySelector, &Customization::enterCategorySelector);
    on(MenuState::CustomizeBodyParts, &Customization::enterBodyParts);
    on(MenuState::RandomSetup, &Customization::enterRandomSetup);
    on(MenuState::CustomizePaint, &Customization::enterPaint);
}

void Customization::onDestroy()
{
    // Another instance may have taken the slot since; clearing it regardless would wipe that one
    // out.
    if (Instance.get() == this)
        Instance = nullptr;
}

void Customization::LoadCustomizeCategorySelector(bool FromMainMenu)
{
    if (menu)
        menu->BeginTransition(MenuState::CustomizeCategorySelector, true, FromMainMenu);
}

void Customization::Customize_BodyParts(bool FromMainMenu)
{
    if (!menu)
        return;
    if (!menu->CurrentPartsSwitcher || menu->CurrentPartsSwitcher->partGroups.empty()) {
        menu->ShowMessage("No mods available", true);
        return;
    }
    menu->BeginTransition(MenuState::CustomizeBodyParts, false, FromMainMenu);
}

void Customization::RandomSetupScreen(bool FromMainMenu)
{
    if (menu)
        menu->BeginTransition(MenuState::RandomSetup, false, FromMainMenu);
}

void Customization::Customize_Paint(bool FromMainMenu)
{
    if (!menu)
        return;
    BodyPartsSwitcher* body = menu->CurrentPartsSwitcher.get();
    if (!body || body->noPaintAllowed) {
        menu->ShowMessage("You can't paint this!", true);
        return;
    }
    // Taken before the picker opens, so it holds the colour the screen was entered with and not
    // one being tried.
    previousColor = body->BodyColor;
    menu->BeginTransition(MenuState::CustomizePaint, false, FromMainMenu);
    ToggleBodyColorPicker(true);
}

// Coming from the main menu starts afresh: the vehicle is loaded anew and only then is the
// snapshot taken, since loading replaces the components it reads. Coming back from another
// customisation screen skips both, so earlier changes stay fitted and are still priced against the
// first snapshot.
void Customization::enterCategorySelector(bool fromMainMenu)
{
    if (fromMainMenu) {
        show(ModConfirmation, false);
        GetCurrentCarToCustomizationPoint();
        TakeSnapshot();
        write(WashCostText, "$" + std::to_string(CustomizationPrices::WashPrice));
    }
    ToggleBodyColorPicker(false);
    if (menu->TruckSelectorSpawnPoint)
        menu->SetCameraTarget(menu->TruckSelectorSpawnPoint->position(), true);
    showModsBarOn(MenuState::CustomizeCategorySelector);
    if (fromMainMenu) {
        show(PurchaseModsButton, false);
        show(PurchaseModsButtonGold, false);
    } else {
        UpdatePurchaseModsButton();
    }
    menu->UpdateCameraSettings(menu->CurrentVehicle ? menu->CurrentVehicle->gameObject() : nullptr);
    // ToggleLights flips the state, hence the test: lights left on by the headlight group go off,
    // and lights already off stay off.
    if (menu->LightsOn)
        menu->ToggleLights();
}

void Customization::enterBodyParts(bool)
{
    // Selecting the remembered group again wraps its index for the current vehicle and refreshes
    // the pictures, camera and labels.
    ChangePartGroup(SelectedPartGroupID);
}

void Customization::enterRandomSetup(bool)
{
    showModsBarOn(MenuState::RandomSetup);
    UpdatePurchaseModsButton();
}

void Customization::enterPaint(bool)
{
    showModsBarOn(MenuState::CustomizePaint);
    UpdatePurchaseModsButton();
    UpdatePaintTypeButtons();
}

void Customization::showModsBarOn(MenuState state)
{
    if (!PurchaseModsBar || !menu)
        return;
    const auto panel = menu->panels.find(state);
    if (panel == menu->panels.end() || !panel->second)
        return;
    PurchaseModsBar->transform()->setParent(panel->second->transform(), false);
    PurchaseModsBar->setActive(true);
}

// --- The customisation point -----------------------------------------------------------------------------------

void Customization::GetCurrentCarToCustomizationPoint()
{
    GetCurrentCarToCustomizationPoint2();
    if (!LoadedVehicleInCustomization || !menu->TruckSelectorSpawnPoint)
        return;
    menu->SetCameraTarget(menu->TruckSelectorSpawnPoint->position(), true);
    if (CameraController* camera = CameraController::Instance.get()) {
        const CustomVP::CarController1* car = menu->CurrentCarController.get();
        // Halfway between the car's garage limits: 4 and 8 give 6. Without a controller a fixed
        // 4.5 is used.
        const float distance = car ? (car->GarageMinDistance + car->GarageMaxDistance) / 2.0f : 4.5f;
        camera->SetCameraPos(30.0f, 15.0f, distance);
    }
}

// Replaces the vehicle at the point with a newly loaded one. The name and id are copied out before
// the old object is destroyed, and the id is put back before LoadVehicleData runs.
// GetCurrentCarToCustomizationPoint1 keeps the object instead.
void Customization::GetCurrentCarToCustomizationPoint2()
{
    if (!menu || !menu->CurrentVehicle)
        return;
    // Remembered first: the current vehicle may be the one about to be replaced.
    const std::string templateName = menu->CurrentVehicle->gameObject()->name();
    const std::string id = menu->CurrentVehicle->VehicleID;
    if (LoadedVehicleInCustomization)
        GameObject::destroyImmediate(LoadedVehicleInCustomization.get());
    LoadedVehicleInCustomization = nullptr;
    menu->UnloadVehiclesInGarage();
    GameObject* vehicle = menu->LoadVehicle(templateName, menu->TruckSelectorSpawnPoint.get(), false, "");
    LoadedVehicleInCustomization = vehicle;
    // Points the menu at the new object's components, so CurrentVehicle has to be tested again
    // afterwards.
    menu->LoadCurrentComponents(vehicle);
    if (!menu->CurrentVehicle)
        return;
    menu->CurrentVehicle->VehicleID = id;
    menu->CurrentVehicle->LoadVehicleData();
    if (BodyPartsSwitcher* body = menu->CurrentPartsSwitcher.get()) {
        body->UpdateColor(false);
        body->UpdateDirtiness();
    }
}

// Drops previews without replacing the object: its data is loaded again, then the fitted parts,
// colours, rims and wheels are applied from it.
void Customization::GetCurrentCarToCustomizationPoint1()
{
    if (!menu || !LoadedVehicleInCustomization)
        return;
    const std::string id = menu->CurrentVehicle ? menu->CurrentVehicle->VehicleID : std::string();
    menu->LoadCurrentComponents(LoadedVehicleInCustomization.get());
    if (!menu->CurrentVehicle)
        return;
    menu->CurrentVehicle->VehicleID = id;
    menu->CurrentVehicle->LoadVehicleData();
    if (BodyPartsSwitcher* body = menu->CurrentPartsSwitcher.get()) {
        // The record names the fitted parts; show them, not the previews.
        for (PartGroup& group : body->partGroups)
            body->InstallBodyPart(group, group.InstalledPart);
        body->UpdateColor(false);
        body->GenerateRimsTexture();
        body->UpdateDirtiness();
    }
    if (SuspensionController* suspension = menu->CurrentSuspensionController.get())
        suspension->LoadWheels();
}

// The snapshot must follow the reload. Taken earlier it would record the previews, and the
// restored parts would then look like changes.
void Customization::EnableTheVehcilePartCustomized()
{
    show(ModConfirmation, false);
    GetCurrentCarToCustomizationPoint1();
    TakeSnapshot();
    write(WashCostText, "$" + std::to_string(CustomizationPrices::WashPrice));
}

void Customization::EnableTheVehcilePartCustomized1()
{
    show(ModConfirmation, false);
    GetCurrentCarToCustomizationPoint2();
    TakeSnapshot();
    write(WashCostText, "$" + std::to_string(CustomizationPrices::WashPrice));
}

// Overwrites the baseline with what is fitted now. Called while an unbought body part is on trial,
// it would make that part look unchanged, and TotalModsCost would stop charging for it.
void Customization::TakeSnapshot()
{
    snapshot = CustomizationSnapshot::Take(menu ? menu->CurrentPartsSwitcher.get() : nullptr,
                                           menu ? menu->CurrentSuspensionController.get() : nullptr);
}

void Customization::SetCameraTargetWithoutOffset(const Vector3& To, bool Instantly)
{
    if (!menu)
        return;
    // The goal is stored in either case; the target object itself is moved here only for an
    // instant change.
    menu->cameraTargetPos = To;
    if (Instantly && menu->CameraTarget)
        menu->CameraTarget->setPosition(To);
}

// --- Body parts --------------------------------------------------------------------------------------------------

PartGroup* Customization::SelectedPartGroup()
{
    // The index outlives a change of vehicle, so it is checked against the present body. The
    // pointer leads into that body's own list: fetch it again after a load.
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!body || SelectedPartGroupID < 0 || SelectedPartGroupID >= static_cast<int>(body->partGroups.size()))
        return nullptr;
    return &body->partGroups[static_cast<std::size_t>(SelectedPartGroupID)];
}

void Customization::ChangePartGroup(int newGroupID)
{
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!body || body->partGroups.empty())
        return;
    // Also mends an index kept from a vehicle with more groups: 5 on a body with 3 groups becomes
    // 0.
    SelectedPartGroupID = wrapIndex(newGroupID, static_cast<int>(body->partGroups.size()));
    PartGroup& group = body->partGroups[static_cast<std::size_t>(SelectedPartGroupID)];
    // Browsing starts from the part that is fitted, so the label and the arrows agree with what the player sees.
    SelectedPartID = wrapIndex(group.InstalledPart, static_cast<int>(group.Parts.size()));
    // Compares whether the lights should be on with whether they are, and toggles on a mismatch.
    // Leaving the headlights turns them off; moving between two other groups leaves them alone.
    if ((group.partType == PartType::Headlights) != menu->LightsOn)
        menu->ToggleLights();
    const auto pictures = partPictureRows.find(group.partType);
    show(PartPictures, pictures != partPictureRows.end());
    for (const auto& [kind, row] : partPictureRows)
        show(row, kind == group.partType);
    // Cleared first, so a group without pictures makes LoadSelectedSection return early instead of
    // marking the previous group's list.
    SelectSection = nullptr;
    // One picture for each of the slot's choices.
    if (pictures != partPictureRows.end() && pictures->second) {
        // A row can hold more pictures than this vehicle has parts: with 8 pictures and 5 parts, 0
        // to 4 show and the rest are hidden.
        for (int i = 0; i < pictures->second->transform()->childCount(); ++i)
            pictures->second->transform()->child(i)->gameObject()->setActive(i < static_cast<int>(group.Parts.size()));
        SelectSection = pictures->second->getComponent<SelectedSprite>();
    }
    show(BodyPartColorMenu, group.Paintable);
    if (!group.Paintable)
        show(BodyPartColorBar, false);
    for (const CameraPosition& preset : cameraPositions)
        if (preset.bodyPartType == group.partType)
            if (CameraController* camera = CameraController::Instance.get())
                camera->SetCameraPos(preset.x, preset.y, preset.distance);
    write(GroupNameText, text::spacedWords(group.GroupName));
    UpdatePurchaseModsButtonBody();
    // Comes last because it marks the list that was put in SelectSection above.
    LoadSelectedSection(SelectedPartGroupID);
}

void Customization::FrontBumberChangedMethod(int count)
{
    // Works on whichever group is selected. The pressed index is kept as given, whereas
    // SelectedPartID is wrapped.
    SelectButtonIndex = count;
    ChangePart(count);
}

void Customization::LoadSelectedSection(int Index)
{
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    SelectedSprite* list = SelectSection.get();
    if (!body || !list || !menu->CurrentVehicle || Index < 0 || Index >= static_cast<int>(body->partGroups.size()))
        return;
    const PartGroup& group = body->partGroups[static_cast<std::size_t>(Index)];
    const VehicleDataManager& vehicle = *menu->CurrentVehicle;
    // The widget lists and the part list can differ in length: with 6 locks and 4 parts, locks 4
    // and 5 find no part and are hidden.
    for (std::size_t i = 0; i < list->LockImages.size(); ++i) {
        const GameObject* part = i < group.Parts.size() ? group.Parts[i].get() : nullptr;
        // The first choice is never locked; the others while they are still to be paid for.
        const bool locked = i > 0 && part && !CustomizationPrices::IsBought(vehicle, part->name()) &&
                            CustomizationPrices::PriceOf(vehicle.vehicleType, group.partType, part->name()) != 0;
        show(list->LockImages[i], locked);
    }
    for (std::size_t i = 0; i < list->SelectImages.size(); ++i)
        show(list->SelectImages[i], static_cast<int>(i) == group.InstalledPart);
    // Runs before the highlight, which then goes on the fitted item; an InstalledPart outside the
    // list highlights nothing.
    list->SelectedSpriteFalse();
    if (group.InstalledPart >= 0 && group.InstalledPart < static_cast<int>(list->allImages.size()))
        if (Image* fitted = list->allImages[static_cast<std::size_t>(group.InstalledPart)].get()) {
            fitted->sprite = list->selected;
            fitted->setNativeSize();
        }
}

// Fits the part for viewing and charges nothing; paying is left to the buy buttons. Wrapping makes
// the arrows loop: in a group of 4, next from 3 asks for 4 and gets 0.
void Customization::ChangePart(int newPartID)
{
    PartGroup* group = SelectedPartGroup();
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!group || !body || group->Parts.empty() || !menu->CurrentVehicle)
        return;
    SelectedPartID = wrapIndex(newPartID, static_cast<int>(group->Parts.size()));
    const GameObject* part = group->Parts[static_cast<std::size_t>(SelectedPartID)].get();
    // A null entry is a valid choice, the empty slot. It is installed by index like the others but
    // has no name to look up a price with, so the label is fixed.
    if (!part) {
        write(PartCostText, "Equip");
        body->InstallBodyPart(*group, SelectedPartID);
        // The buy buttons follow an empty slot too: left showing a total of 0, a gold tap would cost 1 gold.
        UpdatePurchaseModsButtonBody();
        LoadSelectedSection(SelectedPartGroupID);
        return;
    }
    const VehicleDataManager& vehicle = *menu->CurrentVehicle;
    write(PartCostText, CustomizationPrices::PartCostText(
                            CustomizationPrices::PriceOf(vehicle.vehicleType, group->partType, part->name()),
                            CustomizationPrices::IsBought(vehicle, part->name())));
    // Fitting comes before the marks, because LoadSelectedSection highlights whatever
    // InstalledPart says.
    body->InstallBodyPart(*group, SelectedPartID);
    body->UpdateDirtiness();
    body->UpdateColor(false);
    UpdatePurchaseModsButtonBody();
    LoadSelectedSection(SelectedPartGroupID);
}
