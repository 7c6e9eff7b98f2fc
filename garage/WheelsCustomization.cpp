/*
 * Runs the garage's rim, tyre and wrap screens as live previews: a choice is written into the
 * current vehicle first, then paid for or saved. Each wheel choice goes through fit, which updates
 * the selected axle, reloads the wheels and refreshes the buy bar; a zero total there saves the
 * models at once, while a positive one leaves them unsaved until buyAll succeeds. An unbaked wrap
 * layer lives in SelectedWrap, WrapColor and WrapCoords until ApplyWrap bakes it or ClearLayer
 * drops it. The lock marks need lockAll before unlockBought, because the first caches the
 * controller the second reads.
 */
#include "garage/WheelsCustomization.h"

#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/DataStore.h"
#include "core/Utility1.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleParts.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"
#include "vehicle/suspension/SuspensionControllerData.h"

#include <algorithm>
#include <set>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

constexpr const char* kBuyPrefix = "        BUY ";

// The word is also the prefix of part names: model 3 becomes "Rim3" or "Tire3". Those names are
// looked up in the price table and kept in the purchased list, so changing a word here would stop
// earlier purchases from matching.
const char* kindName(bool tyre)
{
    return tyre ? "Tire" : "Rim";
}

// An absent list counts as nothing bought, so callers can pass the vehicle's optional list
// unchecked.
bool bought(const std::optional<std::vector<std::string>>& list, const std::string& name)
{
    return list && std::find(list->begin(), list->end(), name) != list->end();
}

// The wheel options the vehicle was last stored with, front or rear; none without a readable record.
std::optional<WheelsControls> storedWheels(const VehicleDataManager& vehicle, bool front)
{
    // The record is nested: the vehicle's stored text holds the suspension data as a second
    // serialized text, so two decodes are needed. A failure at either step gives no value, which
    // totalCost treats as "not saved".
    const auto record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(vehicle.VehicleID, ""));
    if (!record || !record->SuspensionControllerXMLData)
        return std::nullopt;
    const auto data = XmlSerialization::DeserializeData<SuspensionControllerData>(*record->SuspensionControllerXMLData);
    if (!data)
        return std::nullopt;
    return front ? data->FrontWheelsControls : data->RearWheelsControls;
}

bool isZero(const Vector4& v)
{
    // Compares the squared length, so a vector shorter than about 0.00001 counts as zero without
    // taking a root.
    return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w < 1e-10f;
}

void setSlider(const Ref<Slider>& slider, float value)
{
    if (slider)
        slider->setValue(value);
}

float sliderValue(const Ref<Slider>& slider, float fallback)
{
    // The fallback lets a layout without this slider keep the value it already had.
    return slider ? slider->value() : fallback;
}

} // namespace

void WheelsCustomization::onCreate()
{
    Instance = this;
}

void WheelsCustomization::onDestroy()
{
    // Clears the shared pointer only if it still names this object, so a late destroy cannot wipe
    // out an instance registered since.
    if (Instance.get() == this)
        Instance = nullptr;
}

void WheelsCustomization::attach(MenuManager& menu)
{
    Ref<WheelsCustomization> self = this;
    // The order matters: the first call shows the locks and caches the controller, the second
    // hides locks for owned models, and the last fits the selected rim to the front axle and
    // refreshes prices.
    menu.screenEntries[MenuState::CustomizeRims].push_back([self](bool) {
        if (self) {
            self->SelectedSectionForRims();
            self->LoadSelectedSectionForRims();
            self->ChangeRimSide(0);
        }
    });
    menu.screenEntries[MenuState::CustomizeTires].push_back([self](bool) {
        if (self) {
            self->SelectedSectionForTyres();
            self->LoadSelectedSectionForTyres();
            self->ChangeTireSide(0);
        }
    });
    menu.screenEntries[MenuState::CustomizeWraps].push_back([self](bool) {
        if (self)
            self->enterWraps();
    });
    // A layer left unbaked in the editor does not follow the player out of the wrap screen.
    menu.screenEntries[MenuState::CustomizeCategorySelector].push_back([self](bool) {
        if (self)
            self->ClearLayer();
    });
}

MenuManager* WheelsCustomization::menu() const
{
    return MenuManager::Instance.get();
}

SuspensionController* WheelsCustomization::suspension() const
{
    MenuManager* m = menu();
    return m ? m->CurrentSuspensionController.get() : nullptr;
}

WheelsControls* WheelsCustomization::axleWheels(int side) const
{
    SuspensionController* s = suspension();
    if (!s)
        return nullptr;
    // Points into the controller's own controls, so a write through it changes the live vehicle
    // rather than a copy. Any side other than 1 means the front.
    return side == 1 ? &s->RearWheelsControls : &s->FrontWheelsControls;
}

Suspension* WheelsCustomization::axleRig(int side) const
{
    SuspensionController* s = suspension();
    if (!s)
        return nullptr;
    return (side == 1 ? s->CurrentRearSuspension : s->CurrentFrontSuspension).get();
}

// --- Entries ---------------------------------------------------------------------------------------------------

void WheelsCustomization::enterWheels(MenuState state, const char* noWheelsMessage, bool FromMainMenu)
{
    MenuManager* m = menu();
    SuspensionController* s = suspension();
    if (!m || !s)
        return;
    // Tracks are looked up on the front controls only, whereas either rig can refuse with
    // DontLoadWheels. A missing rig does not refuse. Every refusal returns before BeginTransition,
    // so the player stays on the current screen.
    if (s->FrontWheelsControls.TankTracks) {
        m->ShowMessage(kTracksMessage, true);
        return;
    }
    const Suspension* front = axleRig(0);
    const Suspension* rear = axleRig(1);
    if ((front && front->DontLoadWheels) || (rear && rear->DontLoadWheels)) {
        m->ShowMessage(noWheelsMessage, true);
        return;
    }
    m->BeginTransition(state, false, FromMainMenu);
}

void WheelsCustomization::Customize_Rims(bool FromMainMenu)
{
    enterWheels(MenuState::CustomizeRims, kNoRimsMessage, FromMainMenu);
}

void WheelsCustomization::Customize_Tires(bool FromMainMenu)
{
    enterWheels(MenuState::CustomizeTires, kNoTiresMessage, FromMainMenu);
}

void WheelsCustomization::Customize_Wraps(bool FromMainMenu)
{
    MenuManager* m = menu();
    if (!m || !m->CurrentPartsSwitcher)
        return;
    if (m->CurrentPartsSwitcher->noPaintAllowed) {
        m->ShowMessage(kNoWrapsMessage, true);
        return;
    }
    m->BeginTransition(MenuState::CustomizeWraps, false, FromMainMenu);
}

// --- Rims and tyres --------------------------------------------------------------------------------------------

void WheelsCustomization::selectSide(int side, Kind kind)
{
    MenuManager* m = menu();
    // Anything but 1 becomes 0, so currentSide only receives 0 or 1 here and agrees with the axle
    // helpers.
    side = side == 1 ? 1 : 0;
    if (m) {
        if (const Suspension* rig = axleRig(side))
            m->cameraTargetPos = rig->transform()->position();
        if (CameraController* camera = CameraController::Instance.get())
            camera->SetCameraPos(90.0f, 0.0f, 5.0f);
    }
    if (kind == Kind::Rim)
        show(WheelsColorBar, false);
    // Has to be set before the ChangeRim or ChangeTire below, since fit takes its axle from
    // currentSide and not from an argument.
    currentSide = side;
    const char* name = side == 1 ? "Rear" : "Front";
    if (kind == Kind::Rim) {
        write(RimSideText, name);
        // The selected id is shared by both axles, so changing sides also fits that model to the
        // newly chosen axle. With rim 4 selected, switching to the rear puts rim 4 there.
        ChangeRim(SelectedRimID);
        // fit returns before its own refresh when the rig or controls are absent; this call brings
        // the buy bar up to date in that case too.
        UpdatePurchaseModsButtonRims();
    } else {
        write(TireSideText, name);
        ChangeTire(SelectedTireID);
        UpdateTiresTypeMenu(currentSide);
    }
}

void WheelsCustomization::ChangeRimSide(int side)
{
    selectSide(side, Kind::Rim);
}

void WheelsCustomization::ChangeTireSide(int side)
{
    selectSide(side, Kind::Tire);
}

void WheelsCustomization::RimSide(bool check)
{
    // A checked toggle means the front axle, which is side 0.
    ChangeRimSide(check ? 0 : 1);
}

void WheelsCustomization::RimsChanged(int count)
{
    // May be out of range for a moment, for example -1 when stepping back from the first model;
    // fit wraps it and writes the corrected id back.
    SelectedRimID = count;
    ChangeRim(count);
}

void WheelsCustomization::TyreChanged(int index)
{
    SelectedTireID = index;
    ChangeTire(index);
}

void WheelsCustomization::ChangeRim(int RimID)
{
    fit(Kind::Rim, RimID);
}

void WheelsCustomization::ChangeTire(int TireID)
{
    fit(Kind::Tire, TireID);
}

// Puts one model on the current axle and brings everything that depends on it up to date. It is
// the common path for rims and tyres, and does nothing unless the menu, controller, axle controls
// and rig are all present.
void WheelsCustomization::fit(Kind kind, int id)
{
    const bool tyre = kind == Kind::Tire;
    MenuManager* m = menu();
    SuspensionController* s = suspension();
    WheelsControls* wheels = axleWheels(currentSide);
    const Suspension* rig = axleRig(currentSide);
    if (!m || !s || !wheels || !rig)
        return;
    // The rig's limits row gives the last model; a rig without one offers the models its vehicle lists.
    const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(rig->gameObject()->name(), kindName(tyre));
    const int listed = static_cast<int>((tyre ? s->Tires : s->Rims).size());
    const int last = row ? row->iMax : std::max(0, listed - 1);
    // Steps around the ends instead of stopping. With last = 7, id 8 becomes 0 and id -1 becomes
    // 7. An empty model list without a limits row gives last = 0, so every id ends up as 0.
    if (id > last)
        id = 0;
    else if (id < 0)
        id = last;
    (tyre ? SelectedTireID : SelectedRimID) = id;

    const std::string part = kindName(tyre) + std::to_string(id);
    const auto type = m->CurrentVehicle ? m->CurrentVehicle->vehicleType : CustomVP::VehicleType::Truck;
    const std::optional<std::vector<std::string>> none;
    // The label prices this one model, while the buy bar totals both axles, so the two amounts can
    // differ.
    write(tyre ? TireCostText : RimCostText,
          PriceLabel(type, part, tyre, m->CurrentVehicle ? m->CurrentVehicle->PurchasedPartsList : none));
    (tyre ? wheels->Tire : wheels->Rim).IntValue = id;
    // LoadWheels gets no id, so the new one must already be in the controls. The rims texture is
    // generated afterwards, once the chosen model is loaded.
    s->LoadWheels();
    if (m->CurrentPartsSwitcher)
        m->CurrentPartsSwitcher->GenerateRimsTexture();
    updateBuyBar(kind);
}

void WheelsCustomization::UpdateTiresTypeMenu(int side)
{
    MenuManager* m = menu();
    const bool truck = m && m->CurrentVehicle && m->CurrentVehicle->vehicleType == CustomVP::VehicleType::Truck;
    show(dualTiresMenu, truck);
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    // Dual tyres are owned per axle, so the front can offer the purchase while the rear already
    // offers the switch. Without a car controller nothing is buyable and the switch button is the
    // one shown.
    const bool buyable = car && ((side == 1 && !car->rearDuallyPurchased) || (side == 0 && !car->frontDuallyPurchased));
    show(buyDualTiresButton, buyable);
    show(dualTiresButton, !buyable);
    const WheelsControls* wheels = axleWheels(currentSide);
    write(currentTiresTypeText, wheels && wheels->duallyTires ? "Dually" : "Non-dually");
}

void WheelsCustomization::ChangeTiresType(bool duallies)
{
    WheelsControls* wheels = axleWheels(currentSide);
    if (!wheels)
        return;
    wheels->duallyTires = duallies;
    // Refits the same tyre model under the new setting. This reloads the wheels and, if the tyre
    // total is zero, also stores the duallyTires flag.
    ChangeTire(wheels->Tire.IntValue);
    UpdateTiresTypeMenu(currentSide);
}

void WheelsCustomization::ToggleTiresType()
{
    if (const WheelsControls* wheels = axleWheels(currentSide))
        ChangeTiresType(!wheels->duallyTires);
}

bool WheelsCustomization::BuyDuallies()
{
    MenuManager* m = menu();
    // A refused purchase leaves here before any ownership flag or wheel setting has changed.
    if (!m || !m->CurrentCarController || !m->ProcessPurchase(Currency::Gold, 0))
        return false;
    (currentSide == 1 ? m->CurrentCarController->rearDuallyPurchased : m->CurrentCarController->frontDuallyPurchased) =
        true;
    if (m->CurrentVehicle)
        m->CurrentVehicle->SaveDualliesData();
    // Runs after the ownership flag is set, because the menu refresh inside it reads that flag to
    // choose between the buy and switch buttons.
    ChangeTiresType(true);
    // ChangeTiresType returns early when the axle has no controls, so the menu is refreshed here
    // as well to show the new ownership.
    UpdateTiresTypeMenu(currentSide);
    return true;
}

// --- Lists ----------------------------------------------------------------------------------------------------

void WheelsCustomization::lockAll(Kind kind)
{
    MenuManager* m = menu();
    // Kept for unlockBought, which reads the model lists from this member and does nothing while
    // it is null.
    suspensionController = m ? m->CurrentSuspensionController : nullptr;
    const auto& marks = kind == Kind::Tire ? TyreLockMarks : RimLockMarks;
    // Starts at 1, so this loop leaves the mark of model 0 as it was.
    for (std::size_t i = 1; i < marks.size(); ++i)
        show(marks[i], true);
}

void WheelsCustomization::unlockBought(Kind kind)
{
    MenuManager* m = menu();
    if (!m || !m->CurrentVehicle || !m->CurrentVehicle->PurchasedPartsList || !suspensionController)
        return;
    const auto& marks = kind == Kind::Tire ? TyreLockMarks : RimLockMarks;
    const auto& models = kind == Kind::Tire ? suspensionController->Tires : suspensionController->Rims;
    // Ownership is matched by model name, not by index: the entry "Rim3" unlocks whichever slot
    // holds a model of that name. The inner loop stops at the shorter of the two lists, so extra
    // models or extra marks are ignored.
    for (const std::string& name : *m->CurrentVehicle->PurchasedPartsList)
        for (std::size_t i = 0; i < models.size() && i < marks.size(); ++i)
            if (models[i] && models[i]->name() == name) {
                show(marks[i], false);
                if (!marks.empty())
                    show(marks[0], false);
            }
}

void WheelsCustomization::SelectedSectionForRims()
{
    lockAll(Kind::Rim);
}

void WheelsCustomization::SelectedSectionForTyres()
{
    lockAll(Kind::Tire);
}

void WheelsCustomization::LoadSelectedSectionForRims()
{
    unlockBought(Kind::Rim);
}

void WheelsCustomization::LoadSelectedSectionForTyres()
{
    unlockBought(Kind::Tire);
}

// --- Prices and the buy bars -----------------------------------------------------------------------------------

int WheelsCustomization::KeepCost(CustomVP::VehicleType type, const std::string& partName, bool saved,
                                  const std::optional<std::vector<std::string>>& purchased)
{
    // Being fitted in the saved record is enough to make a model free, even if the purchased list
    // lacks it.
    if (saved || bought(purchased, partName))
        return 0;
    // A model the price table does not list is free, as every other part without a row.
    const BodyPart* row = VehicleParts::GetPart(type, PartType::Wheel, partName);
    // A negative price in the table is raised to zero, so it can never reduce a total or pay the
    // player.
    return row ? std::max(0, row->partCost) : 0;
}

std::string WheelsCustomization::PriceLabel(CustomVP::VehicleType type, const std::string& partName, bool tyre,
                                            const std::optional<std::vector<std::string>>& purchased)
{
    // Passes saved as false, so a priced model is labelled as equippable only if it is on the
    // purchased list.
    const int cost = KeepCost(type, partName, false, purchased);
    if (cost == 0)
        return tyre ? "Eqip" : "Equip";
    return "$" + std::to_string(cost);
}

// Adds up what the live models of one kind would cost on both axles. Axles on tracks or without a
// rig or controls are skipped, and without a vehicle the result is 0.
int WheelsCustomization::totalCost(Kind kind) const
{
    const bool tyre = kind == Kind::Tire;
    MenuManager* m = menu();
    if (!m || !m->CurrentVehicle)
        return 0;
    const VehicleDataManager& vehicle = *m->CurrentVehicle;
    std::set<std::string> counted;
    int total = 0;
    for (int side : {0, 1}) {
        const WheelsControls* wheels = axleWheels(side);
        const Suspension* rig = axleRig(side);
        if (!wheels || !rig || wheels->TankTracks)
            continue;
        const int id = (tyre ? wheels->Tire : wheels->Rim).IntValue;
        const auto stored = storedWheels(vehicle, side == 0);
        // Compared axle by axle: a model saved on the front is not thereby free on the rear,
        // unless the purchased list has it.
        const bool saved = stored && (tyre ? stored->Tire : stored->Rim).IntValue == id;
        const std::string part = kindName(tyre) + std::to_string(id);
        const int cost = KeepCost(vehicle.vehicleType, part, saved, vehicle.PurchasedPartsList);
        // The same model on both axles is one purchase.
        if (cost > 0 && counted.insert(part).second)
            total += cost;
    }
    return total;
}

int WheelsCustomization::TotalModsRimsCost() const
{
    return totalCost(Kind::Rim);
}

int WheelsCustomization::TotalModsTyreCost() const
{
    return totalCost(Kind::Tire);
}

void WheelsCustomization::UpdatePurchaseModsButtonRims()
{
    updateBuyBar(Kind::Rim);
}

void WheelsCustomization::UpdatePurchaseModsButtonTyre()
{
    updateBuyBar(Kind::Tire);
}

void WheelsCustomization::updateBuyBar(Kind kind)
{
    const bool tyre = kind == Kind::Tire;
    const Ref<GameObject>& money = tyre ? PurchaseModsTyreButton : PurchaseModsRimButton;
    const Ref<GameObject>& gold = tyre ? PurchaseModsTyreButtonGold : PurchaseModsRimsButtonGold;
    const Ref<Text>& moneyText = tyre ? TotalModsTyreCostText : TotalModsRimsCostText;
    const Ref<Text>& goldText = tyre ? TotalModsTyreCostGoldText : TotalModsRimsCostGoldText;
    const int total = totalCost(kind);
    if (total > 0) {
        show(money, true);
        show(gold, true);
        write(moneyText, kBuyPrefix + std::to_string(total));
        write(goldText, kBuyPrefix + std::to_string(Utility1::CashToGold(total)));
        return;
    }
    write(moneyText, "FREE");
    show(money, false);
    show(gold, false);
    write(goldText, "0");
    // Reached only when neither axle has anything left to pay for. One unpaid model on either axle
    // therefore holds back the save for both.
    storeModels(kind);
}

void WheelsCustomization::storeModels(Kind kind)
{
    MenuManager* m = menu();
    if (!m || !m->CurrentVehicle)
        return;
    MenuManager::AddVehicleToSavedVehiclesList(*m->CurrentVehicle, false);
    if (kind == Kind::Rim) {
        // The callback copies only the rim index, so a tyre still being previewed is not carried
        // into the record by a rim save. The tyre branch likewise leaves the rim alone.
        m->CurrentVehicle->SaveOnlyWheelsData(
            [](WheelsControls& stored, const WheelsControls& live) { stored.Rim.IntValue = live.Rim.IntValue; });
    } else {
        m->CurrentVehicle->SaveOnlyWheelsData([](WheelsControls& stored, const WheelsControls& live) {
            stored.Tire.IntValue = live.Tire.IntValue;
            stored.duallyTires = live.duallyTires;
        });
    }
}

// Charges once for everything of this kind that is unpaid, then records ownership. It returns true
// only after a successful charge; a refusal leaves the purchased list and the saved models
// untouched.
bool WheelsCustomization::buyAll(Kind kind, Currency currency)
{
    const bool tyre = kind == Kind::Tire;
    MenuManager* m = menu();
    if (!m || !m->CurrentVehicle)
        return false;
    const int total = totalCost(kind);
    // Nothing priced is nothing to buy: the gold rounding would otherwise charge a coin for it.
    if (total <= 0) {
        updateBuyBar(kind);
        return false;
    }
    const int price = currency == Currency::Gold ? Utility1::CashToGold(total) : total;
    if (!m->ProcessPurchase(currency, price))
        return false;
    VehicleDataManager& vehicle = *m->CurrentVehicle;
    // The list is optional and may not exist before the first purchase; it must be created before
    // names are added.
    if (!vehicle.PurchasedPartsList)
        vehicle.PurchasedPartsList.emplace();
    // Every model the total priced is recorded, so nothing paid for is charged again.
    for (int side : {0, 1}) {
        const WheelsControls* wheels = axleWheels(side);
        if (!wheels || wheels->TankTracks || !axleRig(side))
            continue;
        const std::string part = kindName(tyre) + std::to_string((tyre ? wheels->Tire : wheels->Rim).IntValue);
        // Checked on each pass, so the same model on both axles is added once. A model that was
        // free only because it was saved is added here too.
        if (!bought(vehicle.PurchasedPartsList, part))
            vehicle.PurchasedPartsList->push_back(part);
    }
    const int shown = tyre ? SelectedTireID : SelectedRimID;
    write(tyre ? TireCostText : RimCostText,
          PriceLabel(vehicle.vehicleType, kindName(tyre) + std::to_string(shown), tyre, vehicle.PurchasedPartsList));
    // The refresh finds them owned and stores them with the purchased list.
    updateBuyBar(kind);
    // The first purchase of a model changes its lock mark at once, without waiting for the screen
    // to be entered again.
    unlockBought(kind);
    return true;
}

bool WheelsCustomization::BuyAllModsRims(Currency currency)
{
    return buyAll(Kind::Rim, currency);
}

bool WheelsCustomization::BuyAllModsTyre(Currency currency)
{
    return buyAll(Kind::Tire, currency);
}

// --- Wraps -----------------------------------------------------------------------------------------------------

int WheelsCustomization::NextLayerPrice(int bakedLayers, int WrapLayerCount, int SessionWrapLayerCount)
{
    return bakedLayers >= 1 && bakedLayers >= WrapLayerCount && bakedLayers >= SessionWrapLayerCount ? LayerGoldPrice
                                                                                                     : 0;
}

int WheelsCustomization::bakedLayers() const
{
    MenuManager* m = menu();
    return m && m->CurrentPartsSwitcher ? static_cast<int>(m->CurrentPartsSwitcher->WrapLayers.size()) : 0;
}

void WheelsCustomization::enterWraps()
{
    MenuManager* m = menu();
    // Kept false while the sliders are being set, so a WrapOffsetChanged call in that time returns
    // without reading half-set values.
    WrapCoordsSlidersInitialized = false;
    if (m && m->CurrentPartsSwitcher) {
        const BodyPartsSwitcher& body = *m->CurrentPartsSwitcher;
        SelectedWrap = body.AppliedWrapID;
        WrapColor = body.WrapColor;
        WrapCoords = body.WrapCoords;
    }
    ClearLayer();
    if (WrapColorPicker) {
        Ref<WheelsCustomization> self = this;
        // The picker outlives one visit to the screen, so without this each entry would add
        // another listener and repeat the update.
        WrapColorPicker->onColorChanged.removeAllListeners();
        WrapColorPicker->onColorChanged.addListener([self](const Color&) {
            if (self)
                self->ChooseCustomWrapColor();
        });
        WrapColorPicker->setCurrentColor(Color::white());
    }
    LoadWrap(SelectedWrap);
    WrapCoordsSlidersInitialized = true;
}

void WheelsCustomization::LoadWrap(int WrapID)
{
    // Steps around like the wheel lists: one past LastWrap gives 0, and -1 gives LastWrap.
    if (WrapID > LastWrap)
        WrapID = 0;
    else if (WrapID < 0)
        WrapID = LastWrap;
    SelectedWrap = WrapID;
    MenuManager* m = menu();
    const BodyPartsSwitcher* body = m ? m->CurrentPartsSwitcher.get() : nullptr;
    const int baked = bakedLayers();
    write(WrapLayerCountText, "Layers: " + std::to_string(baked) + "/" + std::to_string(MaxWrapLayers));
    const int price = body ? NextLayerPrice(baked, body->WrapLayerCount, body->SessionWrapLayerCount) : 0;
    // The 20 is fixed text, not built from LayerGoldPrice, so a change to that price needs this
    // label changed as well.
    write(WrapLayerCostText, price == LayerGoldPrice ? "Apply   20" : "Apply");
    show(WrapGoldBars, price == LayerGoldPrice);
    if (ApplyLayerButton)
        ApplyLayerButton->interactable = SelectedWrap >= 1 && baked < MaxWrapLayers;
    UpdateWrap();
    UpdateWrapPreview();
}

void WheelsCustomization::UpdateWrap()
{
    // Opacity comes from its own slider on each update, so it replaces whatever alpha a newly
    // picked colour brought with it.
    WrapColor.a = sliderValue(TransparencySlider, WrapColor.a);
    // Only a wholly zero vector is replaced, giving no offset and a scale of 1 on both axes. A
    // value such as (0.5, 0, 0, 0) is passed on unchanged.
    if (isZero(WrapCoords))
        WrapCoords = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    MenuManager* m = menu();
    if (m && m->CurrentPartsSwitcher)
        m->CurrentPartsSwitcher->ChangeCurrentWrap(SelectedWrap, WrapColor, WrapCoords);
}

void WheelsCustomization::UpdateWrapPreview()
{
    const auto picture = Content::loadAsset<Texture2D>(kWrapPreviewPath + std::to_string(SelectedWrap));
    // If no picture loads for this wrap, the previous preview stays in place.
    if (picture && WrapPreviewImage)
        WrapPreviewImage->sprite = Sprite::create(picture);
}

void WheelsCustomization::WrapOffsetChanged()
{
    if (!WrapCoordsSlidersInitialized)
        return;
    // x and y hold the offset, z and w the tiling. A missing slider keeps its component's current
    // value.
    WrapCoords = Vector4(sliderValue(XOffsetSlider, WrapCoords.x), sliderValue(YOffsetSlider, WrapCoords.y),
                         sliderValue(XTillingSlider, WrapCoords.z), sliderValue(YTillingSlider, WrapCoords.w));
    UpdateWrap();
}

void WheelsCustomization::ChooseCustomWrapColor()
{
    if (WrapColorPicker)
        WrapColor = WrapColorPicker->currentColor();
    UpdateWrap();
}

bool WheelsCustomization::ApplyWrap()
{
    MenuManager* m = menu();
    if (SelectedWrap == 0 || !m || !m->CurrentPartsSwitcher)
        return false;
    BodyPartsSwitcher& body = *m->CurrentPartsSwitcher;
    const int baked = bakedLayers();
    // The button is off at the last layer; a call that gets here anyway is refused the same way.
    if (baked >= MaxWrapLayers)
        return false;
    const int price = NextLayerPrice(baked, body.WrapLayerCount, body.SessionWrapLayerCount);
    Log::info("Layer Applying: " + std::to_string(baked + 1));
    Log::info("Layers Bought: " + std::to_string(body.WrapLayerCount));
    Log::info("Session Layers: " + std::to_string(body.SessionWrapLayerCount));
    if (price == 0)
        Log::info("Free layer!");
    // Free layers go through the same call with a price of 0. A refusal returns before the body is
    // changed, and the unbaked layer stays on the editor for another try.
    if (!m->ProcessPurchase(Currency::Gold, price))
        return false;
    // BakeWrap takes no arguments, so the body must first be given the current wrap, colour and
    // coordinates.
    UpdateWrap();
    body.BakeWrap();
    // The layer is paid for: it is stored now, or leaving the garage would lose it.
    if (m->CurrentVehicle)
        m->CurrentVehicle->SaveOnlyWrapData();
    // Comes after the bake, so the layer count, next price and button state that LoadWrap writes
    // include the new layer.
    ClearLayer();
    return true;
}

void WheelsCustomization::ClearLayer()
{
    WrapCoords = Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    setSlider(XOffsetSlider, 0.0f);
    setSlider(YOffsetSlider, 0.0f);
    setSlider(XTillingSlider, 1.0f);
    setSlider(YTillingSlider, 1.0f);
    setSlider(TransparencySlider, 1.0f);
    // Set before LoadWrap, which passes the colour and coordinates on to the body through
    // UpdateWrap; the other order would send the old colour.
    WrapColor = Color::white();
    LoadWrap(0);
}

void WheelsCustomization::RemoveAllLayers()
{
    ClearLayer();
    MenuManager* m = menu();
    if (m && m->CurrentPartsSwitcher) {
        m->CurrentPartsSwitcher->ClearWraps();
        // Taking the layers off is the player's choice too; the count of layers once bought stays.
        if (m->CurrentVehicle)
            m->CurrentVehicle->SaveOnlyWrapData();
    }
    // ClearLayer already loaded wrap 0, but while the layers were still on the body. Loading it
    // again recounts them, so the label and the price of the next layer match the cleared body.
    LoadWrap(0);
}
