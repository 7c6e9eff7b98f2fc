/*
 * Builds five menu screens from boxes, buttons, labels and sliders, and ties them to two
 * controllers. The build function at the end makes one host object carrying both controllers,
 * attaches them to the menu, then passes WheelsCustomization to the rim, tyre and wrap builders
 * and WheelAndGearTuning to the wheel and gearing builders. Each builder stores the widgets its
 * controller works with in that controller's public fields and gives the buttons and sliders
 * callbacks that call the controller's methods. The helpers at the top hold the shared layout, so
 * a change to one of them moves the same widget on several screens.
 */
#include "content/WheelScreens.h"

#include "content/MenuLayout.h"
#include "content/WheelModels.h"

#include "garage/MenuManager.h"
#include "garage/WheelAndGearTuning.h"
#include "garage/WheelsCustomization.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicle/suspension/AdjustmentSlider.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace menulayout;

namespace {

// Finds the Text that button() placed under a button. The builders pass it to a controller, so
// costs and totals are written on the button itself.
Text* labelOf(Button* button)
{
    return button->gameObject()->getComponentInChildren<Text>(true);
}

// Turns an operation on a controller into the argument-free callback a button takes. The target is
// tested at each press, not when the screen is built, so a press after the controller has gone
// does nothing. Callers spell out T because a lambda cannot be deduced as std::function<void(T&)>.
template <class T> std::function<void()> on(Ref<T> target, std::function<void(T&)> op)
{
    return [target, op] {
        if (target)
            op(*target.get());
    };
}

// A screen with its title at the top, clear of the back button and the tabs.
RectTransform* titled(MenuManager& menu, MenuState state, const std::string& name, Transform* ui,
                      const std::string& title)
{
    RectTransform* r = screen(menu, state, name, ui);
    RectTransform* heading = box("Heading", r->transform(), {0.5f, 1}, {-20, -110}, {300, 64});
    paint(heading, slate);
    label(heading->transform(), title, 38, white);
    return r;
}

// Back to the screen a sub-screen was opened from, or the garage when the game has no such screen.
void backButton(Transform* parent, Ref<MenuManager> menu, MenuState from)
{
    // The action runs long after this call has returned, so it captures a Ref and the state by
    // value and nothing from the stack.
    button(box("Back", parent, {0, 1}, {24, -110}, {200, 80}), "BACK", slateLight, 34, [menu, from] {
        if (!menu)
            return;
        // Looked up at the moment of the press, so the screen to return to may be built after this
        // button.
        if (menu->panels.contains(from))
            menu->BeginTransition(from, true, false);
        else
            menu->LoadMainMenu();
    });
}

// "<" value ">" in one bar.
Text* stepper(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, float width,
              std::function<void()> prev, std::function<void()> next)
{
    RectTransform* bar = box(name, parent, anchor, offset, {width, 96});
    paint(bar, slate);
    button(box("Prev", bar->transform(), {0, 0.5f}, {8, 0}, {80, 80}), "<", slateLight, 48, std::move(prev));
    button(box("Next", bar->transform(), {1, 0.5f}, {-8, 0}, {80, 80}), ">", slateLight, 48, std::move(next));
    // The 190 covers both 80 wide buttons, their 8 insets and 14 to spare: a 360 wide bar leaves a
    // 170 wide value with 7 clear on each side. A bar of 190 or less would leave the value no
    // room.
    RectTransform* value = box("Value", bar->transform(), {0.5f, 0.5f}, {0, 0}, {width - 190, 80});
    // The label starts empty, and the caller must keep the returned pointer to put text between
    // the arrows.
    return label(value->transform(), "", 36, white);
}

// A plain slider track with its fill and handle.
Slider* track(RectTransform* r, float min, float max, float value)
{
    paint(r, slateLight);
    RectTransform* filled = fill("Fill", r->transform());
    paint(filled, mud);
    RectTransform* handle = box("Handle", r->transform(), {0.5f, 0.5f}, {0, 0}, {28, 14});
    paint(handle, sand);
    auto* s = r->gameObject()->addComponent<Slider>();
    s->fillRect = filled;
    s->handleRect = handle;
    s->setMinValue(min);
    s->setMaxValue(max);
    // Set without notifying, and callers add their listeners only after track returns, so giving a
    // slider its starting value runs no controller code while the screen is half built.
    s->setValueWithoutNotify(value);
    return s;
}

// A tuning slider: the value's name and number above a track whose shaded ends the stage has not opened yet.
AdjustmentSlider* tuningSlider(const std::string& name, Transform* parent, std::function<void()> changed)
{
    // Stands 140 above the bottom edge, clear of the gearing screen's DEFAULTS button, whose top
    // is at 24 + 90 = 114.
    RectTransform* r = box(name, parent, {0.5f, 0}, {-10, 140}, {600, 110});
    paint(r, slate);
    auto* adjust = r->gameObject()->addComponent<AdjustmentSlider>();
    adjust->ValueNameText =
        label(box("Name", r->transform(), {0.5f, 1}, {0, -4}, {580, 48})->transform(), "", 32, white);
    RectTransform* bar = box("Track", r->transform(), {0.5f, 0}, {0, 18}, {550, 28});
    // The track runs from 0 to 1 and starts midway, whatever quantity is being tuned. The real
    // value's name and number go to ValueNameText.
    Slider* s = track(bar, 0.0f, 1.0f, 0.5f);
    // Two full-size shades lie over the track, one filling from each end. At a fill of 0 neither
    // covers anything; an amount of 0.25 on the first would darken the lowest quarter of the
    // track.
    for (int origin : {0, 1}) {
        RectTransform* shade = fill(origin == 0 ? "Min Clamp" : "Max Clamp", bar->transform());
        Image* image = paint(shade, Color(0.02f, 0.02f, 0.02f, 0.7f));
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Horizontal;
        image->fillOrigin = origin;
        image->setFillAmount(0.0f);
        // The shades lie on top of the track, so they are kept out of touch handling and leave
        // drags to the slider.
        image->raycastTarget = false;
        (origin == 0 ? adjust->MinClampImage : adjust->MaxClampImage) = image;
    }
    adjust->slider = s;
    // The slider's number is dropped here, so the handler behind changed has to read the value
    // from the AdjustmentSlider.
    s->onValueChanged.addListener([changed](float) { changed(); });
    // Hidden until a controller turns it on, since no value has been chosen for it yet.
    r->gameObject()->setActive(false);
    return adjust;
}

// A row of numbered items above the rim or tyre chooser; each item's lock mark shows until its model is bought.
void modelList(Transform* parent, int count, std::vector<Ref<GameObject>>& locks, std::function<void(int)> pick)
{
    const float size = 46.0f, gap = 6.0f;
    // Each item takes 46 + 6 = 52, less the gap after the last one, so that the row centres
    // exactly: 9 rims give 462 and 8 tyres give 410.
    const float width = static_cast<float>(count) * (size + gap) - gap;
    RectTransform* row = box("List", parent, {0.5f, 0}, {0, 132}, {width, size});
    for (int i = 0; i < count; ++i) {
        RectTransform* item = box(std::to_string(i), row->transform(), {0, 0.5f},
                                  {static_cast<float>(i) * (size + gap), 0}, {size, size});
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        button(item, std::to_string(i), slateLight, 24, [pick, i] { pick(i); });
        RectTransform* lock = box("Lock", item->transform(), {1, 1}, {4, 4}, {20, 20});
        // The mark overlaps the item's corner; without this it could catch a press meant for the
        // item.
        paint(lock, sand)->raycastTarget = false;
        label(lock->transform(), "$", 14, ink);
        // The stock model is never locked.
        lock->gameObject()->setActive(i != 0);
        // Marks are appended in model order and the list is not cleared first, so locks[i] belongs
        // to model i only if the list came in empty.
        locks.emplace_back(lock->gameObject());
    }
}

// The customisation screens' tabs, top right under the balances.
void customizeTabs(Transform* parent, Ref<WheelsCustomization> c)
{
    // Each row pairs a label with the controller method that opens its screen. The x values step
    // by 162, a 150 wide tab and a 12 gap, leftwards from the 24 margin; a fourth tab would go at
    // -510.
    const struct
    {
        const char* text;
        void (WheelsCustomization::*enter)(bool);
        float x;
    } tabs[] = {{"RIMS", &WheelsCustomization::Customize_Rims, -348},
                {"TYRES", &WheelsCustomization::Customize_Tires, -186},
                {"WRAPS", &WheelsCustomization::Customize_Wraps, -24}};
    for (const auto& tab : tabs) {
        // Copied out of the row because the table is a local that is gone by the time a tab is
        // pressed.
        auto enter = tab.enter;
        button(box(tab.text, parent, {1, 1}, {tab.x, -110}, {150, 64}), tab.text, slateLight, 28,
               on<WheelsCustomization>(c, [enter](WheelsCustomization& w) { (w.*enter)(false); }));
    }
}

// Money and gold buttons one above the other at the bottom right; their labels are the totals.
void buyBar(Transform* parent, Ref<GameObject>& money, Ref<Text>& moneyText, Ref<GameObject>& gold, Ref<Text>& goldText,
            std::function<void()> payMoney, std::function<void()> payGold)
{
    // Money stands at 24 and is 90 high, ending at 114, so gold at 124 leaves a gap of 10. Both
    // labels start empty.
    Button* m = button(box("Buy Money", parent, {1, 0}, {-24, 24}, {300, 90}), "", cash, 32, std::move(payMoney));
    Button* g = button(box("Buy Gold", parent, {1, 0}, {-24, 124}, {300, 90}), "", sand, 32, std::move(payGold));
    // The four references are the controller's own fields. Filling them here gives it the button
    // objects and the labels on them, separately for money and gold.
    money = m->gameObject();
    moneyText = labelOf(m);
    gold = g->gameObject();
    goldText = labelOf(g);
}

// Puts the axle stepper at the bottom left, the rim chooser in the middle and the purchase buttons
// on the right. The numbered list and the arrows are two ways to the same choice: the list names a
// rim outright, the arrows step to a neighbour.
void buildRims(MenuManager& menu, Transform* ui, WheelsCustomization& w)
{
    Ref<WheelsCustomization> c = &w;
    RectTransform* r = titled(menu, MenuState::CustomizeRims, "Rims", ui, "RIMS");
    backButton(r->transform(), &menu, MenuState::CustomizeCategorySelector);
    customizeTabs(r->transform(), c);
    w.RimSideText = stepper("Axle", r->transform(), {0, 0}, {24, 24}, 360,
                            on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.PrevRimSide(); }),
                            on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.NextRimSide(); }));
    // Written out instead of using on, which has no way to pass the item's index along. It makes
    // the same test for a controller that has gone.
    modelList(r->transform(), WheelModels::RimCount, w.RimLockMarks, [c](int i) {
        if (c)
            c->RimsChanged(i);
    });
    // This is the text between the arrows, so whatever is written to RimCostText shows in the
    // chooser and not on a buy button; the totals have their own labels below.
    w.RimCostText = stepper("Rim", r->transform(), {0.5f, 0}, {0, 24}, 440,
                            on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.PrevRim(); }),
                            on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.NextRim(); }));
    buyBar(r->transform(), w.PurchaseModsRimButton, w.TotalModsRimsCostText, w.PurchaseModsRimsButtonGold,
           w.TotalModsRimsCostGoldText,
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.BuyAllModsRimForMoney(); }),
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.BuyAllModsRimForGold(); }));
}

// Repeats the rim screen's layout with the tyre fields and methods, then adds the panel for dual
// tyres. A change to the shared part usually belongs in buildRims too.
void buildTires(MenuManager& menu, Transform* ui, WheelsCustomization& w)
{
    Ref<WheelsCustomization> c = &w;
    RectTransform* r = titled(menu, MenuState::CustomizeTires, "Tires", ui, "TYRES");
    backButton(r->transform(), &menu, MenuState::CustomizeCategorySelector);
    customizeTabs(r->transform(), c);
    w.TireSideText = stepper("Axle", r->transform(), {0, 0}, {24, 24}, 360,
                             on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.PrevTireSide(); }),
                             on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.NextTireSide(); }));
    // The list is as long as TireCount, and TyreChanged receives indices from 0 to TireCount - 1,
    // here 0 to 7.
    modelList(r->transform(), WheelModels::TireCount, w.TyreLockMarks, [c](int i) {
        if (c)
            c->TyreChanged(i);
    });
    w.TireCostText = stepper("Tire", r->transform(), {0.5f, 0}, {0, 24}, 440,
                             on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.PrevTire(); }),
                             on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.NextTire(); }));
    buyBar(r->transform(), w.PurchaseModsTyreButton, w.TotalModsTyreCostText, w.PurchaseModsTyreButtonGold,
           w.TotalModsTyreCostGoldText,
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.BuyAllModsTyreForMoney(); }),
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.BuyAllModsTyreForGold(); }));

    // Dual tyres, for trucks: unlocked once per axle, then switched either way.
    RectTransform* duals = box("Tyre Type", r->transform(), {0, 0}, {24, 136}, {360, 170});
    paint(duals, slate);
    w.dualTiresMenu = duals->gameObject();
    w.currentTiresTypeText =
        label(box("Type", duals->transform(), {0.5f, 1}, {0, -6}, {340, 56})->transform(), "", 32, sand);
    // This button and the switch button below fill the same rectangle, so only one of them should
    // be active at a time: this one while the axle's duals are locked, the other once they are
    // bought. Both are created active, which does not show while the panel is hidden.
    w.buyDualTiresButton =
        button(box("Unlock Duals", duals->transform(), {0.5f, 0}, {0, 12}, {336, 90}), "UNLOCK DUALS  0 G", sand, 28,
               on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.BuyDuallies(); }))
            ->gameObject();
    w.dualTiresButton = button(box("Switch Type", duals->transform(), {0.5f, 0}, {0, 12}, {336, 90}), "SINGLE / DUAL",
                               mud, 30, on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.ToggleTiresType(); }))
                            ->gameObject();
    // The panel starts hidden because it applies to trucks only; dualTiresMenu is the handle for
    // showing it.
    duals->gameObject()->setActive(false);
}

// Unlike the rim and tyre screens, this one edits layers: the sliders and the picker shape the
// current wrap, and the buttons along the bottom and right apply it, clear one layer or remove
// them all.
void buildWraps(MenuManager& menu, Transform* ui, WheelsCustomization& w)
{
    Ref<WheelsCustomization> c = &w;
    RectTransform* r = titled(menu, MenuState::CustomizeWraps, "Wraps", ui, "WRAPS");
    backButton(r->transform(), &menu, MenuState::CustomizeCategorySelector);
    customizeTabs(r->transform(), c);

    // The editor down the left: the wrap with its picture, then its placement and transparency.
    RectTransform* editor = box("Editor", r->transform(), {0, 0.5f}, {24, -60}, {400, 440});
    paint(editor, slate);
    button(box("Prev", editor->transform(), {0, 1}, {12, -40}, {70, 90}), "<", slateLight, 44,
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.PrevWrap(); }));
    button(box("Next", editor->transform(), {1, 1}, {-12, -40}, {70, 90}), ">", slateLight, 44,
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.NextWrap(); }));
    RectTransform* preview = box("Preview", editor->transform(), {0.5f, 1}, {0, -12}, {150, 150});
    w.WrapPreviewImage = paint(preview, Color::white());
    // Keeps a picture that is not square from being stretched to the 150 by 150 box.
    w.WrapPreviewImage->preserveAspect = true;
    w.WrapLayerCountText =
        label(box("Layers", editor->transform(), {0.5f, 1}, {0, -164}, {220, 30})->transform(), "", 22, sand);
    // One row for each slider: its label, range, starting value, the controller field that
    // receives it, and whether it moves the wrap. Tiling starts at 1 and its range stops at 0.25,
    // so it cannot reach zero.
    const struct
    {
        const char* name;
        float min, max, value;
        Ref<Slider> WheelsCustomization::*slider;
        bool offset;
    } rows[] = {{"X offset", 0.0f, 1.0f, 0.0f, &WheelsCustomization::XOffsetSlider, true},
                {"Y offset", 0.0f, 1.0f, 0.0f, &WheelsCustomization::YOffsetSlider, true},
                {"X tiling", 0.25f, 4.0f, 1.0f, &WheelsCustomization::XTillingSlider, true},
                {"Y tiling", 0.25f, 4.0f, 1.0f, &WheelsCustomization::YTillingSlider, true},
                {"Opacity", 0.0f, 1.0f, 1.0f, &WheelsCustomization::TransparencySlider, false}};
    // Rows start below the picture and layer count, which end at 194, and step down by 48. The
    // fifth starts at -392 and is 44 high, ending at 436 inside the 440 high editor, so a sixth
    // row needs a taller box.
    float y = -200;
    for (const auto& row : rows) {
        label(box(row.name, editor->transform(), {0, 1}, {12, y}, {130, 44})->transform(), row.name, 22, white,
              TextAnchor::MiddleLeft);
        Slider* s = track(box(std::string(row.name) + " Slider", editor->transform(), {0, 1}, {146, y - 10}, {236, 24}),
                          row.min, row.max, row.value);
        // The two offset sliders report to WrapOffsetChanged, while tiling and opacity go to
        // UpdateWrap. Neither method is passed the slider's value.
        if (row.offset)
            s->onValueChanged.addListener([c](float) {
                if (c)
                    c->WrapOffsetChanged();
            });
        else
            s->onValueChanged.addListener([c](float) {
                if (c)
                    c->UpdateWrap();
            });
        // Stores the slider through the row's member pointer, so a new row needs a matching
        // Ref<Slider> field in the controller.
        w.*(row.slider) = s;
        y -= 48;
    }

    // The layer's colour on the right.
    RectTransform* colour = box("Colour", r->transform(), {1, 0.5f}, {-24, 40}, {300, 230});
    paint(colour, slate);
    auto* picker =
        box("Picker", colour->transform(), {0.5f, 0.5f}, {0, 0}, {280, 210})->gameObject()->addComponent<ColorPicker>();
    // The picker is only handed over; unlike the sliders, it gets no listener here.
    w.WrapColorPicker = picker;

    // Apply along the bottom; clearing the layer and removing every layer under the colour.
    Button* apply = button(box("Apply", r->transform(), {0.5f, 0}, {20, 24}, {320, 96}), "Apply", mud, 38,
                           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.ApplyWrap(); }));
    w.ApplyLayerButton = apply;
    // The word Apply and the layer's cost share this one Text. It is fetched before the gold mark
    // adds a second Text under the same button, so the lookup cannot pick the wrong one.
    w.WrapLayerCostText = labelOf(apply);
    RectTransform* bars = box("Gold Bars", apply->transform(), {1, 0.5f}, {-16, 0}, {44, 44});
    paint(bars, sand)->raycastTarget = false;
    label(bars->transform(), "G", 28, ink);
    // Kept as an object of its own, so the gold mark can be shown or hidden without touching the
    // button or its label.
    w.WrapGoldBars = bars->gameObject();
    button(box("Clear Layer", r->transform(), {1, 0}, {-24, 118}, {300, 80}), "CLEAR", slateLight, 30,
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.ClearLayer(); }));
    button(box("Remove All", r->transform(), {1, 0}, {-24, 24}, {300, 80}), "REMOVE ALL", slateLight, 30,
           on<WheelsCustomization>(c, [](WheelsCustomization& x) { x.RemoveAllLayers(); }));
}

// All three wheel values share one slider: a button on the left selects which value it edits, and
// FRONT or REAR selects the axle. The back button leads to the drivetrain screen.
void buildTuneWheels(MenuManager& menu, Transform* ui, WheelAndGearTuning& t)
{
    Ref<WheelAndGearTuning> c = &t;
    RectTransform* r = titled(menu, MenuState::TuneWheels, "Tune Wheels", ui, "WHEELS");
    backButton(r->transform(), &menu, MenuState::Drivetrain);

    RectTransform* axle = box("Axle", r->transform(), {0, 0}, {24, 24}, {360, 150});
    paint(axle, slate);
    t.WheelsSideText = label(box("Side", axle->transform(), {0.5f, 1}, {0, -4}, {340, 50})->transform(), "", 30, white);
    button(box("Front", axle->transform(), {0, 0}, {10, 10}, {164, 80}), "FRONT", slateLight, 30,
           on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.SetFrontWheelsSide(); }));
    button(box("Rear", axle->transform(), {1, 0}, {-10, 10}, {164, 80}), "REAR", slateLight, 30,
           on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.SetRearWheelsSide(); }));

    // Each row ties a label to the method that selects the value and to the field that keeps the
    // button's object. The y values step by 100 for 84 high buttons, leaving 16 between them.
    const struct
    {
        const char* text;
        void (WheelAndGearTuning::*select)();
        Ref<GameObject> WheelAndGearTuning::*button;
        float y;
    } values[] = {{"RIM SIZE", &WheelAndGearTuning::SelectRimSizeAdjustment, &WheelAndGearTuning::rimTuneButton, 60},
                  {"TYRE SIZE", &WheelAndGearTuning::SelectWheelsRadiusAdjustment,
                   &WheelAndGearTuning::tireRadiusTuneButton, -40},
                  {"TYRE WIDTH", &WheelAndGearTuning::SelectWheelsWidthAdjustment,
                   &WheelAndGearTuning::tireWidthTuneButton, -140}};
    for (const auto& v : values) {
        // Copied for the same reason as in customizeTabs: the callback outlives the table.
        auto select = v.select;
        t.*(v.button) = button(box(v.text, r->transform(), {0, 0.5f}, {24, v.y}, {260, 84}), v.text, slateLight, 30,
                               on<WheelAndGearTuning>(c, [select](WheelAndGearTuning& x) { (x.*select)(); }))
                            ->gameObject();
    }
    t.WheelsAdjustmentSlider =
        tuningSlider("Wheel Slider", r->transform(),
                     on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.WheelsAdjustmentChanged(); }));

    // The next stage for money or gold, shown with a value on the slider.
    RectTransform* upgrade = box("Upgrade", r->transform(), {1, 0}, {-24, 24}, {320, 250});
    paint(upgrade, slate);
    // Despite its name, this field holds the whole panel, so switching it off hides the stage text
    // and both buy buttons together.
    t.WheelAndTireMoneyBtn = upgrade->gameObject();
    t.WheelsStageText =
        label(box("Stage", upgrade->transform(), {0.5f, 1}, {0, -4}, {300, 48})->transform(), "", 30, sand);
    Button* money = button(box("Buy Money", upgrade->transform(), {0.5f, 0}, {0, 104}, {300, 86}), "", cash, 30,
                           on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.UpgradeWheels(); }));
    Button* gold = button(box("Buy Gold", upgrade->transform(), {0.5f, 0}, {0, 10}, {300, 86}), "", sand, 30,
                          on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.UpgradeWheelsGold(); }));
    // The buttons are stored as Button and their labels separately, so a controller can change a
    // price without searching the button for its text.
    t.WheelsUpgradeButton = money;
    t.WheelsUpgradeCostText = labelOf(money);
    t.WheelsUpgradeButtonGold = gold;
    t.WheelsUpgradeCostGoldText = labelOf(gold);
    // Starts hidden like the slider, as no value is selected when the screen is built.
    upgrade->gameObject()->setActive(false);
    button(box("Save", r->transform(), {1, 1}, {-24, -110}, {200, 80}), "SAVE", mud, 34,
           on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.SaveWheels(); }));
}

// Follows the wheel tuning screen, but the column on the left holds gears, and its upgrade panel
// stays active when built.
void buildTuneGearing(MenuManager& menu, Transform* ui, WheelAndGearTuning& t)
{
    Ref<WheelAndGearTuning> c = &t;
    RectTransform* r = titled(menu, MenuState::TuneGearing, "Tune Gearing", ui, "GEARING");
    backButton(r->transform(), &menu, MenuState::Drivetrain);

    // The gear buttons are copies of the first, lined up down the left.
    RectTransform* list = box("Gears", r->transform(), {0, 0.5f}, {24, -70}, {240, 430});
    // The layout group places the buttons, so copies need no positions of their own. Six 64 high
    // buttons with 6 between them take 414 of the 430 height; a seventh would need 484.
    auto* column = list->gameObject()->addComponent<LayoutGroup>();
    column->spacing = 6.0f;
    // The pattern for the other gear buttons. Its action is empty, so nothing built here ties a
    // press to a gear.
    Button* first =
        button(box("Gear", list->transform(), {0, 1}, {0, 0}, {240, 64}), "1st gear", slateLight, 28, [] {});
    t.FirstGearButton = first;
    t.GearingAdjustmentSlider = tuningSlider(
        "Gear Slider", r->transform(), on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.GearValueChanged(); }));
    button(box("Defaults", r->transform(), {0.5f, 0}, {0, 24}, {300, 90}), "DEFAULTS", slateLight, 32,
           on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.SetDefaulGears(); }));

    // Gearing stages are sold for gold only.
    RectTransform* upgrade = box("Upgrade", r->transform(), {1, 0}, {-24, 24}, {300, 160});
    paint(upgrade, slate);
    t.GearingStageInUpgradeBarText =
        label(box("Stage", upgrade->transform(), {0.5f, 1}, {0, -4}, {300, 48})->transform(), "", 30, sand);
    Button* buy = button(box("Buy Gold", upgrade->transform(), {0.5f, 0}, {0, 10}, {280, 86}), "", sand, 30,
                         on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.UpgradeGearing(); }));
    // There is a single price, so one button and one label serve where the wheel screen needs a
    // pair of each.
    t.GearingUpgradeButton = buy;
    t.GearingUpgradeCostText = labelOf(buy);
    button(box("Save", r->transform(), {1, 1}, {-24, -110}, {200, 80}), "SAVE", mud, 34,
           on<WheelAndGearTuning>(c, [](WheelAndGearTuning& x) { x.SaveGearing(); }));
}

} // namespace

namespace WheelScreens {

// Creates a new host with new controllers on every call, so the lists of lock marks start empty as
// modelList needs. The canvas becomes the parent of all five screens.
void build(MenuManager& menu, Transform* canvas)
{
    // The host is created without a parent, apart from the canvas. The callbacks work only as long
    // as its two components exist.
    GameObject* host = GameObject::create("Wheel Screens");
    auto* customization = host->addComponent<WheelsCustomization>();
    auto* tuning = host->addComponent<WheelAndGearTuning>();
    // Both controllers are attached before any screen exists, so their widget fields are still
    // unset during attach and are filled by the builders that follow.
    customization->attach(menu);
    tuning->attach(menu);
    buildRims(menu, canvas, *customization);
    buildTires(menu, canvas, *customization);
    buildWraps(menu, canvas, *customization);
    buildTuneWheels(menu, canvas, *tuning);
    buildTuneGearing(menu, canvas, *tuning);
}

} // namespace WheelScreens
