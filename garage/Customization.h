#pragma once

#include "core/SharedTypes.h"
#include "garage/CustomizationPrices.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector3.h"

#include <map>
#include <string>
#include <vector>

class MenuManager;
class SelectedSprite;
enum class MenuState;
namespace engine {
class ColorPicker;
class GameObject;
class Image;
class Text;
} // namespace engine

// Which wheel colour the wheel palette sets.
enum class RimColorMode
{
    Bead = 0,
    Spoke = 1
};

// A camera view for one kind of body part: the orbit angles and distance the body-part browser turns to.
struct CameraPosition
{
    PartType bodyPartType = PartType::Other;
    float x = 30.0f;
    float y = 15.0f;
    float distance = 5.0f;
};

// The customisation workshop of the garage: the vehicle at the customisation point with the snapshot every price is
// measured against, the body-part browser, paint and gloss, the random and stock setups, the buy buttons of what
// customisation changed, and the garage's repair and wash. The rims, tyres and wraps have screens of their own. It sits
// beside the menu's controller and works on the menu's current vehicle; every charge goes through the menu's one spend
// rule.
class Customization : public engine::Component
{
public:
    static inline engine::RuntimeRef<Customization> Instance;

    engine::Ref<MenuManager> menu;
    engine::Ref<engine::GameObject> LoadedVehicleInCustomization;
    CustomizationSnapshot snapshot;

    // Selections.
    int SelectedPartGroupID = 0;
    int SelectedPartID = 0;
    engine::Color previousColor = engine::Color::white();
    RimColorMode rimColorMode = RimColorMode::Spoke;
    // The axle being edited: 0 front, 1 rear.
    int currentSide = 0;
    int FullRepairPrice = 2000;
    // Per part kind; the last match wins.
    std::vector<CameraPosition> cameraPositions;

    // Scene-set widgets; any of them may be missing.
    engine::Ref<engine::Text> PartCostText, GroupNameText, WashCostText, CurrentPaintTypeText, RepairCostText;
    engine::Ref<engine::GameObject> BodyPartColorMenu, BodyPartColorBar, WheelsColorBar, ModConfirmation;
    engine::Ref<engine::Text> ModConfirmationText;
    engine::Ref<engine::ColorPicker> BodyColorPicker, RimColorPicker;
    engine::Ref<engine::GameObject> BuyGlossyPaintButton, SetGlossyPaintButton;
    // The part picture panel and its row for each kind of part that has pictures.
    engine::Ref<engine::GameObject> PartPictures;
    std::map<PartType, engine::Ref<engine::GameObject>> partPictureRows;
    // The part list of the selected group (a row of the picture panel) and its pressed item.
    engine::Ref<SelectedSprite> SelectSection;
    int SelectButtonIndex = 0;
    engine::Ref<engine::GameObject> WashButton, RepairIcon;
    // The buy-all bar is one object that moves to whichever customisation screen shows it.
    engine::Ref<engine::GameObject> PurchaseModsBar;
    engine::Ref<engine::GameObject> PurchaseModsButton, PurchaseModsButtonGold;
    engine::Ref<engine::Text> TotalModsCostText, TotalModsCostGoldText;
    engine::Ref<engine::GameObject> PurchaseModsBodyButton, PurchaseModsBodyButtonGold;
    engine::Ref<engine::Text> TotalModsBodyCostText, TotalModsBodyCostGoldText;

    void onCreate() override;
    void onDestroy() override;

    // Screen entries; each refuses with a message and stays put when the vehicle has nothing to change.
    void Customize_BodyParts(bool FromMainMenu);
    void RandomSetupScreen(bool FromMainMenu);
    void Customize_Paint(bool FromMainMenu);
    void LoadCustomizeCategorySelector(bool FromMainMenu);

    // The customisation point.
    void GetCurrentCarToCustomizationPoint();
    void GetCurrentCarToCustomizationPoint2();
    void GetCurrentCarToCustomizationPoint1();
    void EnableTheVehcilePartCustomized();
    void EnableTheVehcilePartCustomized1();
    void TakeSnapshot();
    void SetCameraTargetWithoutOffset(const engine::Vector3& To, bool Instantly);

    // Body parts.
    void ChangePartGroup(int newGroupID);
    void NextBodyPartGroup() { ChangePartGroup(SelectedPartGroupID + 1); }
    void PrevBodyPartGroup() { ChangePartGroup(SelectedPartGroupID - 1); }
    void ChangePart(int newPartID);
    void NextBodyPart() { ChangePart(SelectedPartID + 1); }
    void PrevBodyPart() { ChangePart(SelectedPartID - 1); }
    PartGroup* SelectedPartGroup();
    // A list item pressed: fits that part.
    void FrontBumberChangedMethod(int count);
    // Marks group Index's list: a lock on every choice still to be paid for, the fitted one highlighted.
    void LoadSelectedSection(int Index);

    // Paint and colours.
    void SetVehicleColorInCustomization(const engine::Color& color);
    void ChooseCustomBodyColor();
    void PreviosColorOn();
    void ToggleBodyColorPicker(bool Show);
    void ChangeGlossiness(bool Glossy);
    void SetMattePaint() { ChangeGlossiness(false); }
    void SetGlossy() { ChangeGlossiness(true); }
    void BuyGlossy() { BuyGlossyPaint(Currency::Gold); }
    bool BuyGlossyPaint(Currency currency);
    void UpdatePaintTypeButtons();
    void SetBodyPartColor(const engine::Color& color);
    void ToggleBodyColorBar();
    void ToggleRimsColorBar();
    void ToggleBeadlockColorBar();
    void ChooseWheelColor(const engine::Color& color);
    void ToggleWheelColorPicker(bool Show);
    void ChooseCustomWheelColor();
    void SetRimColor(const engine::Color& color);
    void SetBeadlockColor(const engine::Color& color);

    // Random and stock setups, and what customisation changed.
    void Randomize() { RandomizeVehicle(); }
    void Stock() { SetStock(); }
    void RandomizeVehicle();
    void SetStock();
    ModsPrice TotalModsCost() const;
    ModsPrice TotalmodeBodyCustomized() const;
    void UpdatePurchaseModsButton();
    void UpdatePurchaseModsButtonBody();
    bool BuyAllMods(Currency currency);
    bool BuyAllModsFinal(Currency currency);
    bool BuyAllModebody(Currency currency);
    void BackToGarageFromCustomize();
    void ShowModConfirmation();
    // The confirmation's way out without paying: what is owned or free stays, the rest goes back.
    void LeaveWithoutBuying();

    // Garage side buttons.
    void Repair() { RepairVehicle(Currency::Money); }
    void Wash() { WashVehicle(Currency::Money); }
    bool RepairVehicle(Currency currency);
    bool WashVehicle(Currency currency);
    void DoneWashing();
    // The wash and repair buttons of the current vehicle.
    void UpdateSideButtons();
    int RepairCost() const;

    // Stores the vehicle with every change that is still to be paid for put back as the snapshot had it, so a save
    // never hands out a preview.
    void SaveOwnedChoices();

private:
    void enterCategorySelector(bool fromMainMenu);
    void enterBodyParts(bool fromMainMenu);
    void enterRandomSetup(bool fromMainMenu);
    void enterPaint(bool fromMainMenu);
    void showModsBarOn(MenuState state);
    // The money or gold amount of a total.
    static int amountIn(Currency currency, ModsPrice total);
    bool charge(Currency currency, ModsPrice total);
    void recordBought(const std::string& name);
};
