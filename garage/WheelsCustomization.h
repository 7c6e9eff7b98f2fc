#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector4.h"

#include <optional>
#include <string>
#include <vector>

class MenuManager;
enum class MenuState;
class Suspension;
class SuspensionController;
struct WheelsControls;
namespace engine {
class Button;
class ColorPicker;
class GameObject;
class Image;
class Slider;
class Text;
} // namespace engine

// The garage's rim, tyre and wrap screens. Rims and tyres are fitted per axle at once as a preview; one that is
// neither owned, free nor the one the vehicle was saved with is bought from the screen's buy bar, which records
// its name ("Rim" or "Tire" + number) in the purchased parts. Dual tyres are unlocked per axle. Wrap layers are
// edited one at a time and baked onto the body; from the second layer on each costs gold unless the vehicle once
// had that many. It works on the menu's current vehicle and pays through the menu's one spend rule.
//
// Design: whatever costs nothing to keep (an owned or free rim, a baked layer, unlocked duals) is stored at once,
// but only that: the rest of the record is rewritten from what was stored before, so a body part or rim the player
// is still previewing elsewhere never reaches the save without being paid for.
class WheelsCustomization : public engine::Component
{
public:
    static inline engine::RuntimeRef<WheelsCustomization> Instance;

    static constexpr const char* kTracksMessage = "Uninstall the tracks first!";
    static constexpr const char* kNoRimsMessage = "Can't install rims!";
    static constexpr const char* kNoTiresMessage = "Can't install tires!";
    static constexpr const char* kNoWrapsMessage = "You can't put wraps on this!";
    static constexpr const char* kWrapPreviewPath = "Wraps/WrapPreview";
    static constexpr int LastWrap = 16;
    static constexpr int MaxWrapLayers = 5;
    static constexpr int LayerGoldPrice = 20;

    // Rims and tyres: the edited axle (0 front, 1 rear) and the screen's rim and tyre numbers, shared by both axles.
    int currentSide = 0;
    int SelectedRimID = 0;
    int SelectedTireID = 0;
    engine::Ref<engine::Text> RimSideText, RimCostText, TireSideText, TireCostText;
    engine::Ref<engine::GameObject> WheelsColorBar;
    engine::Ref<engine::GameObject> dualTiresMenu, dualTiresButton, buyDualTiresButton;
    engine::Ref<engine::Text> currentTiresTypeText;
    // The rim and tyre lists: one lock mark per item, item i being model i of the vehicle's list.
    std::vector<engine::Ref<engine::GameObject>> RimLockMarks, TyreLockMarks;
    engine::Ref<SuspensionController> suspensionController;
    engine::Ref<engine::GameObject> PurchaseModsRimButton, PurchaseModsRimsButtonGold;
    engine::Ref<engine::Text> TotalModsRimsCostText, TotalModsRimsCostGoldText;
    engine::Ref<engine::GameObject> PurchaseModsTyreButton, PurchaseModsTyreButtonGold;
    engine::Ref<engine::Text> TotalModsTyreCostText, TotalModsTyreCostGoldText;

    // Wraps: the browsed wrap (0 none) and the layer being edited.
    int SelectedWrap = 0;
    engine::Color WrapColor = engine::Color::white();
    engine::Vector4 WrapCoords{0.0f, 0.0f, 1.0f, 1.0f};
    bool WrapCoordsSlidersInitialized = false;
    engine::Ref<engine::Slider> XOffsetSlider, YOffsetSlider, XTillingSlider, YTillingSlider, TransparencySlider;
    engine::Ref<engine::ColorPicker> WrapColorPicker;
    engine::Ref<engine::Text> WrapLayerCountText, WrapLayerCostText;
    engine::Ref<engine::GameObject> WrapGoldBars;
    engine::Ref<engine::Button> ApplyLayerButton;
    engine::Ref<engine::Image> WrapPreviewImage;

    void onCreate() override;
    void onDestroy() override;
    // Hooks the three screens' entry work into the menu.
    void attach(MenuManager& menu);

    // Screen entries: refused with a message, staying where the player is.
    void Customize_Rims(bool FromMainMenu);
    void Customize_Tires(bool FromMainMenu);
    void Customize_Wraps(bool FromMainMenu);

    // Rims.
    void ChangeRimSide(int side);
    void NextRimSide() { ChangeRimSide(1 - currentSide); }
    void PrevRimSide() { ChangeRimSide(1 - currentSide); }
    void RimSide(bool check);
    void ChangeRim(int RimID);
    void NextRim() { ChangeRim(SelectedRimID + 1); }
    void PrevRim() { ChangeRim(SelectedRimID - 1); }
    void RimsChanged(int count);

    // Tyres.
    void ChangeTireSide(int side);
    void NextTireSide() { ChangeTireSide(1 - currentSide); }
    void PrevTireSide() { ChangeTireSide(1 - currentSide); }
    void ChangeTire(int TireID);
    void NextTire() { ChangeTire(SelectedTireID + 1); }
    void PrevTire() { ChangeTire(SelectedTireID - 1); }
    void TyreChanged(int index);
    void UpdateTiresTypeMenu(int side);
    void ChangeTiresType(bool duallies);
    // The type switch: dual tyres on the edited axle when it has single ones, and back.
    void ToggleTiresType();
    bool BuyDuallies();

    // The lists: every model locked but the stock one, then those bought unlocked.
    void SelectedSectionForRims();
    void SelectedSectionForTyres();
    void LoadSelectedSectionForRims();
    void LoadSelectedSectionForTyres();

    // The buy bars. A total is the money the fitted rims (tyres) of both axles cost to keep, each name counted once;
    // none when a fitted one has no price row, which makes it not for sale.
    int TotalModsRimsCost() const;
    int TotalModsTyreCost() const;
    void UpdatePurchaseModsButtonRims();
    void UpdatePurchaseModsButtonTyre();
    bool BuyAllModsRims(Currency currency);
    bool BuyAllModsTyre(Currency currency);
    void BuyAllModsRimForMoney() { BuyAllModsRims(Currency::Money); }
    void BuyAllModsRimForGold() { BuyAllModsRims(Currency::Gold); }
    void BuyAllModsTyreForMoney() { BuyAllModsTyre(Currency::Money); }
    void BuyAllModsTyreForGold() { BuyAllModsTyre(Currency::Gold); }

    // Wraps.
    void LoadWrap(int WrapID);
    void NextWrap() { LoadWrap(SelectedWrap + 1); }
    void PrevWrap() { LoadWrap(SelectedWrap - 1); }
    void UpdateWrap();
    void UpdateWrapPreview();
    void WrapOffsetChanged();
    void OffsetChanged() { WrapOffsetChanged(); }
    void ChooseCustomWrapColor();
    bool ApplyWrap();
    void ClearLayer();
    void RemoveAllLayers();
    // The gold the next baked layer costs: free while the body has fewer layers than it ever had (in the record or
    // since it was loaded), and the first layer of a body that never had one.
    static int NextLayerPrice(int bakedLayers, int WrapLayerCount, int SessionWrapLayerCount);

    // What keeping a fitted rim or tyre costs: 0 when it is the one saved, bought, priced 0 or without a price row.
    static int KeepCost(CustomVP::VehicleType type, const std::string& partName, bool saved,
                        const std::optional<std::vector<std::string>>& purchased);
    // "Equip" ("Eqip" for tyres, as the tyre label has always read) for an owned or free part, else "$" + price.
    static std::string PriceLabel(CustomVP::VehicleType type, const std::string& partName, bool tyre,
                                  const std::optional<std::vector<std::string>>& purchased);

private:
    enum class Kind
    {
        Rim,
        Tire
    };
    MenuManager* menu() const;
    SuspensionController* suspension() const;
    // The rims or tyres screen, refused on tracks and on a rig without wheels of its own.
    void enterWheels(MenuState state, const char* noWheelsMessage, bool FromMainMenu);
    WheelsControls* axleWheels(int side) const;
    Suspension* axleRig(int side) const;
    void selectSide(int side, Kind kind);
    void fit(Kind kind, int id);
    int totalCost(Kind kind) const;
    void updateBuyBar(Kind kind);
    bool buyAll(Kind kind, Currency currency);
    // Stores the fitted models of one kind on both axles (with the tyres, whether they are dual).
    void storeModels(Kind kind);
    void lockAll(Kind kind);
    void unlockBought(Kind kind);
    void enterWraps();
    int bakedLayers() const;
};
