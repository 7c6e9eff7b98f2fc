/*
 * Builds the workshop's power and drivetrain panels in code and wires them to the objects that act
 * on them. build() puts a PowerScreen and a SuspensionScreens on the menu's own object and has the
 * test room built, then hands these to one builder per panel. Each builder lays out boxes, stores
 * the texts, images and buttons in the screen's public fields, and gives the buttons handlers that
 * call back into the screen. Prices, names and stages start as empty labels, so a field left unset
 * here leaves the screen nothing to write to. Handlers capture Refs and test them when they run.
 */
#include "content/DrivetrainScreens.h"

#include "content/MenuLayout.h"
#include "content/SuspensionTestRoom.h"
#include "garage/DynoScreens.h"
#include "garage/MenuManager.h"
#include "garage/PowerScreen.h"
#include "garage/SuspensionScreens.h"
#include "garage/WheelAndGearTuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicle/suspension/AdjustmentSlider.h"
#include "vehicle/suspension/SuspensionTestRoomController.h"

#include <string>

using namespace engine;
using namespace menulayout;

namespace {

// Turns a method without arguments into a click handler. The Ref is captured by value and tested
// at each click, so a button that outlives its target does nothing. Methods that take an argument
// don't fit the op parameter and need a lambda of their own, as SuspensionSide does in
// buildSwitch.
template <class T> auto on(Ref<T> target, void (T::*op)())
{
    return [target, op] {
        if (target)
            (target.get()->*op)();
    };
}

// A bar that fills from the left: the track, the filled part and a caption above it.
Image* bar(Transform* parent, const std::string& name, Vector2 at, const Color& colour)
{
    RectTransform* r = box(name, parent, {0, 1}, at, {190, 18});
    paint(r, slateLight);
    // The caption's top is 26 above the track's top and it is 24 high, which leaves a gap of 2
    // over the bar. Whoever places a bar has to keep those 26 units free above it.
    label(box("Caption", r->transform(), {0, 1}, {0, 26}, {190, 24})->transform(), name, 20, white,
          TextAnchor::MiddleLeft, false);
    Image* filled = paint(fill("Fill", r->transform()), colour);
    // A filled image shows its value by the share of it that is drawn, so the screen can move the
    // bar without resizing the rectangle.
    filled->type = ImageType::Filled;
    filled->fillMethod = FillMethod::Horizontal;
    return filled;
}

// A slider track with its fill and handle, and band images shading the ends the player cannot reach yet.
Slider* slider(Transform* parent, const std::string& name, Vector2 at, Vector2 size, Image** lowBand = nullptr,
               Image** highBand = nullptr)
{
    RectTransform* track = box(name, parent, {0.5f, 1}, at, size);
    paint(track, slateLight);
    RectTransform* filled = fill("Fill", track->transform());
    paint(filled, mud);
    // The bands are optional: a caller that passes no pointer, like the test room's speed slider,
    // gets a plain track. They ignore raycasts so that a press on a shaded end still reaches the
    // slider beneath.
    if (lowBand) {
        *lowBand = paint(fill("Low Band", track->transform()), Color(0, 0, 0, 0.6f));
        (*lowBand)->type = ImageType::Filled;
        (*lowBand)->fillOrigin = 0;
        (*lowBand)->raycastTarget = false;
    }
    // The same shading from the opposite end: origin 1 here against 0 for the low band, so the two
    // close in on the range left between them.
    if (highBand) {
        *highBand = paint(fill("High Band", track->transform()), Color(0, 0, 0, 0.6f));
        (*highBand)->type = ImageType::Filled;
        (*highBand)->fillOrigin = 1;
        (*highBand)->raycastTarget = false;
    }
    // The handle stands 12 above and 12 below the track, for instance 48 high on a track of 24,
    // which gives a finger more to grab.
    RectTransform* handle = box("Handle", track->transform(), {0, 0.5f}, {0, 0}, {36, size.y + 24});
    paint(handle, sand);
    auto* s = track->gameObject()->addComponent<Slider>();
    s->fillRect = filled;
    s->handleRect = handle;
    return s;
}

// Money and gold buttons side by side; their labels are the price texts.
void buyButtons(Transform* parent, Vector2 at, float width, Ref<Button>& money, Ref<Text>& moneyText, Ref<Button>& gold,
                Ref<Text>& goldText, std::function<void()> onMoney, std::function<void()> onGold)
{
    // Each button's centre lies half its width plus 5 from the middle, so the gap between the two
    // is 10 at any width. With a width of 190 the centres are at -100 and 100 and the pair spans
    // -195 to 195, which fits the 420 wide description panel.
    const float half = width / 2.0f + 5.0f;
    RectTransform* cashButton = box("Buy Money", parent, {0.5f, 0}, {at.x - half, at.y}, {width, 90});
    money = button(cashButton, "", cash, 30, std::move(onMoney));
    // button() was given an empty text; the label it made is looked up here and handed to the
    // caller, who keeps it as the place for the price.
    moneyText = cashButton->gameObject()->getComponentInChildren<Text>(true);
    RectTransform* goldButton = box("Buy Gold", parent, {0.5f, 0}, {at.x + half, at.y}, {width, 90});
    gold = button(goldButton, "", sand, 30, std::move(onGold));
    // Looked up before the "G" sign is added below. With two texts under the button the search
    // could return the sign, and the price would then overwrite it.
    goldText = goldButton->gameObject()->getComponentInChildren<Text>(true);
    label(box("Sign", goldButton->transform(), {0, 0.5f}, {10, 0}, {40, 40})->transform(), "G", 26, ink);
}

void back(Transform* parent, std::function<void()> click)
{
    button(box("Back", parent, {0, 1}, {24, -110}, {200, 80}), "BACK", slateLight, 34, std::move(click));
}

// Fills the fields of PowerScreen that point into its panel. The screen must already exist, and it
// must stay in place afterwards because the handlers refer to it.
void buildPower(MenuManager& menu, Transform* ui, PowerScreen& power)
{
    // The handlers run long after this function has returned, so they capture this Ref by value
    // and not the reference parameter.
    Ref<PowerScreen> p = &power;
    RectTransform* panel = screen(menu, MenuState::Power, "Power", ui);
    heading(panel->transform(), "PERFORMANCE", {0, -110}, {400, 70});
    Ref<MenuManager> m = &menu;
    back(panel->transform(), [m] {
        if (m)
            m->LoadMainMenu();
    });

    // The kinds down the left.
    struct Kind
    {
        const char* text;
        void (PowerScreen::*open)();
    };
    // The order matters: a row's position is the index passed to PowerSectionButtons and also its
    // place in SelecteSpriteSection. Both come from the same loop, so they stay in step when rows
    // are moved, but a kind's index changes with its row.
    const Kind kinds[] = {{"ENGINE POWER", &PowerScreen::Power_EnginePower},
                          {"ENGINE BLOCK", &PowerScreen::Power_EngineBlock},
                          {"HEAD", &PowerScreen::Power_Head},
                          {"VALVETRAIN", &PowerScreen::Power_Valvetrain},
                          {"GRIP", &PowerScreen::Power_Grip},
                          {"WEIGHT", &PowerScreen::Power_Weight},
                          {"DURABILITY", &PowerScreen::Power_Durability},
                          {"DIESEL SWAP", &PowerScreen::Power_Diesel},
                          {"GEARBOX", &PowerScreen::Power_Gearbox},
                          {"E-BRAKE", &PowerScreen::Power_Ebrake},
                          {"TRACKS", &PowerScreen::Power_TankTracks},
                          {"BLOWER", &PowerScreen::Power_Blower},
                          {"TURBO", &PowerScreen::Power_Turbo}};
    // Thirteen rows at a step of 38 end at 12 * 38 + 34 = 490, just inside the height of 500. One
    // more row would end at 528, so adding a kind means a smaller step or a taller list.
    RectTransform* list = box("Kinds", panel->transform(), {0, 1}, {24, -200}, {250, 500});
    float y = 0;
    int index = 0;
    for (const Kind& kind : kinds) {
        // Copied out of the table because kinds is a local array: a handler that kept a reference
        // to its row would dangle once this function returns.
        const auto open = kind.open;
        const int i = index++;
        RectTransform* r = box(kind.text, list->transform(), {0, 1}, {0, y}, {250, 34});
        button(r, kind.text, slateLight, 20, [p, open, i] {
            if (p) {
                // The index goes to PowerSectionButtons before the kind's own method runs; keep
                // this order, since the second call may build on what the first has set.
                p->PowerSectionButtons(i);
                (p.get()->*open)();
            }
        });
        // Appended once per row, so entry i is the background of the button that passes i.
        power.SelecteSpriteSection.emplace_back(r->gameObject()->getComponent<Image>());
        y -= 38;
    }

    // The chosen kind on the right: title, what is fitted, the stage and the buy buttons.
    RectTransform* description = box("Description", panel->transform(), {1, 1}, {-24, -110}, {420, 450});
    paint(description, slate);
    power.DescriptionPanel = description->gameObject();
    Transform* d = description->transform();
    power.TypeText = label(box("Type", d, {0.5f, 1}, {0, -12}, {400, 50})->transform(), "", 36, sand);
    RectTransform* picture = box("Picture", d, {0.5f, 1}, {0, -70}, {120, 8});
    power.TypeImage = paint(picture, mud);
    power.DescriptionText = label(box("Text", d, {0.5f, 1}, {0, -90}, {390, 120})->transform(), "", 24, white,
                                  TextAnchor::UpperLeft, false);
    power.StageText = label(box("Stage", d, {0.5f, 1}, {0, -220}, {390, 44})->transform(), "", 30, white);
    RectTransform* pips = box("Stage Icon", d, {0.5f, 1}, {0, -272}, {300, 16});
    paint(pips, slateLight);
    power.StageIcon = paint(fill("Fill", pips->transform()), sand);
    // Drawn as a share of the track's width like the stat bars, so any number of stages fits the
    // same strip.
    power.StageIcon->type = ImageType::Filled;
    power.UpgradeCostDieselText =
        label(box("Top Stage", d, {0.5f, 1}, {0, -300}, {390, 36})->transform(), "", 24, sand);
    Ref<Button> money, gold;
    Ref<Text> moneyText, goldText;
    buyButtons(d, {0, 24}, 190, money, moneyText, gold, goldText, on(p, &PowerScreen::UpgradePower),
               on(p, &PowerScreen::UpgradePowerGold));
    power.UpgradeButton = money;
    power.UpgradeButtonGold = gold;
    power.UpgradeCostText = moneyText;
    power.UpgradeCostGoldText = goldText;
    RectTransform* uninstall = box("Uninstall", d, {0.5f, 0}, {0, 136}, {260, 60});
    button(uninstall, "UNINSTALL", slateLight, 26, on(p, &PowerScreen::Power_Uninstall));
    power.UninstallButton = uninstall->gameObject();
    // Starts hidden, since no kind is chosen yet. PowerScreen reaches the panel through
    // DescriptionPanel.
    description->gameObject()->setActive(false);

    // The vehicle's stats along the bottom.
    RectTransform* stats = box("Stats", panel->transform(), {1, 0}, {-24, 24}, {420, 120});
    paint(stats, slate);
    power.StatsPanel = stats->gameObject();
    Transform* s = stats->transform();
    // Two columns of 190 at x 15 and 215 fill the 420 wide panel with even margins. The rows are
    // 54 apart: the upper bar ends at -54 and the lower caption starts at -90 + 26 = -64, so they
    // clear each other by 10.
    power.PowerBar = bar(s, "POWER", {15, -36}, mud);
    power.GripBar = bar(s, "GRIP", {215, -36}, cash);
    power.WeightBar = bar(s, "WEIGHT", {15, -90}, Color(0.45f, 0.7f, 0.98f));
    power.DurabilityBar = bar(s, "DURABILITY", {215, -90}, sand);
}

void buildDrivetrainMenu(MenuManager& menu, Transform* ui, SuspensionScreens& screens)
{
    Ref<SuspensionScreens> s = &screens;
    Ref<MenuManager> m = &menu;
    RectTransform* panel = screen(menu, MenuState::Drivetrain, "Drivetrain", ui);
    heading(panel->transform(), "DRIVETRAIN", {0, -110}, {420, 70});
    back(panel->transform(), [m] {
        if (m)
            m->LoadMainMenu();
    });
    // The wheel, gearing and dyno screens keep their own ways in.
    const auto wheels = [](void (WheelAndGearTuning::*op)()) {
        // Looks the instance up at each click instead of capturing it now, so this menu can be
        // built before the wheel and gearing screens exist. Without an instance the click does
        // nothing.
        return [op] {
            if (WheelAndGearTuning* tuning = WheelAndGearTuning::Instance.get())
                (tuning->*op)();
        };
    };
    // The entries hold std::function because their handlers belong to three different classes; a
    // single pointer-to-member type, as in the power kinds, could not cover them.
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"SWITCH SUSPENSION", on(s, &SuspensionScreens::Drivetrain_SwitchSuspension)},
        {"TUNE SUSPENSION", on(s, &SuspensionScreens::Drivetrain_TuneSuspension)},
        {"TUNE WHEELS", wheels(&WheelAndGearTuning::Drivetrain_TuneWheels)},
        {"TEST SUSPENSION", on(s, &SuspensionScreens::Drivetrain_TestSuspension)},
        {"TUNE GEARING", wheels(&WheelAndGearTuning::Drivetrain_TuneGearing)},
        {"DYNO", [] {
             if (DynoScreens* dyno = DynoScreens::Instance.get())
                 dyno->Drivetrain_DynoTest();
         }}};
    float y = -200;
    // Each handler is copied into its button, so the table may go out of scope when the function
    // ends.
    for (const auto& [text, click] : entries) {
        button(box(text, panel->transform(), {1, 1}, {-40, y}, {380, 74}), text, slateLight, 28, click);
        y -= 84;
    }
}

// Shared by the switch and tune panels, so the pair sits in the same place on both. Centres at
// -110 and 110 with a width of 200 leave a gap of 20.
void sideButtons(Transform* parent, std::function<void()> front, std::function<void()> rear)
{
    button(box("Front", parent, {0.5f, 1}, {-110, -190}, {200, 64}), "FRONT", slateLight, 28, std::move(front));
    button(box("Rear", parent, {0.5f, 1}, {110, -190}, {200, 64}), "REAR", slateLight, 28, std::move(rear));
}

void buildSwitch(MenuManager& menu, Transform* ui, SuspensionScreens& screens)
{
    Ref<SuspensionScreens> s = &screens;
    RectTransform* panel = screen(menu, MenuState::SwitchSuspension, "Switch Suspension", ui);
    Transform* t = panel->transform();
    heading(t, "SUSPENSION", {0, -110}, {420, 70});
    back(t, [s] {
        // Every way back from a sub-screen passes false; the main menu's own DRIVETRAIN button
        // passes true.
        if (s)
            s->LoadDrivetrain(false);
    });
    sideButtons(
        t,
        [s] {
            if (s)
                s->SuspensionSide(true);
        },
        [s] {
            if (s)
                s->SuspensionSide(false);
        });
    RectTransform* sideBox = box("Side", t, {0.5f, 1}, {0, -262}, {300, 48});
    screens.SuspensionSideText = label(sideBox->transform(), "", 30, sand);

    // The rigs of the axle as a list on the left, each with its lock while not owned.
    RectTransform* list = box("Rigs", t, {0, 1}, {24, -200}, {300, 340});
    // Exactly four rows are made, and the last ends at 3 * 84 + 76 = 328 of the list's 340. Labels
    // count from 1 and handlers from 0: the third row reads "RIG 3", sits at y -168 and calls
    // SuspensionChange(2).
    for (int i = 0; i < 4; ++i) {
        RectTransform* r = box("Rig " + std::to_string(i + 1), list->transform(), {0, 1}, {0, -84.0f * i}, {300, 76});
        button(r, "RIG " + std::to_string(i + 1), slateLight, 26, [s, i] {
            if (s)
                s->SuspensionChange(i);
        });
        RigListItem item;
        item.image = r->gameObject()->getComponent<Image>();
        // Taken while the button has a single text. The "LOCK" label is added further down, and
        // after that the search could return it instead of the rig's name.
        item.name = r->gameObject()->getComponentInChildren<Text>(true);
        RectTransform* mark = box("Selected", r->transform(), {0, 0.5f}, {0, 0}, {10, 76});
        // The mark and the lock lie on top of the button, so they let clicks through; otherwise
        // part of the row would not respond.
        paint(mark, sand)->raycastTarget = false;
        item.selected = mark->gameObject();
        RectTransform* lock = box("Lock", r->transform(), {1, 0.5f}, {-8, 0}, {90, 40});
        paint(lock, Color(0, 0, 0, 0.7f))->raycastTarget = false;
        label(lock->transform(), "LOCK", 20, sand);
        item.locked = lock->gameObject();
        // The two lists grow together, so index i means the same rig row in both and matches the
        // number the click sends.
        screens.SelecteSpriteSection.push_back(item);
        screens.SuspensionImge.emplace_back(r->gameObject());
    }

    // The shown rig below the vehicle: its name, description, the way through the list and the buy buttons.
    RectTransform* info = box("Rig", t, {0.5f, 0}, {0, 24}, {760, 240});
    paint(info, slate);
    Transform* in = info->transform();
    screens.SuspensionNameText = label(box("Name", in, {0.5f, 1}, {0, -10}, {520, 48})->transform(), "", 34, sand);
    screens.SuspensionDescriptionText =
        label(box("Description", in, {0.5f, 1}, {0, -60}, {520, 40})->transform(), "", 24, white);
    button(box("Prev", in, {0, 1}, {14, -14}, {100, 90}), "<", slateLight, 56,
           on(s, &SuspensionScreens::PrevSuspension));
    button(box("Next", in, {1, 1}, {-14, -14}, {100, 90}), ">", slateLight, 56,
           on(s, &SuspensionScreens::NextSuspension));
    Ref<Button> money, gold;
    Ref<Text> moneyText, goldText;
    buyButtons(in, {0, 14}, 290, money, moneyText, gold, goldText, on(s, &SuspensionScreens::InstallSuspension),
               on(s, &SuspensionScreens::InstallSuspensionGold));
    screens.SuspensionCostText = moneyText;
    screens.SuspensionCostGoldText = goldText;
}

void buildTune(MenuManager& menu, Transform* ui, SuspensionScreens& screens)
{
    Ref<SuspensionScreens> s = &screens;
    RectTransform* panel = screen(menu, MenuState::TuneSuspension, "Tune Suspension", ui);
    Transform* t = panel->transform();
    heading(t, "TUNE SUSPENSION", {0, -110}, {480, 70});
    back(t, [s] {
        if (s)
            s->LoadDrivetrain(false);
    });
    sideButtons(t, on(s, &SuspensionScreens::SetFrontSuspensionAdjustmentSide),
                on(s, &SuspensionScreens::SetRearSuspensionAdjustmentSide));
    button(box("Save", t, {1, 1}, {-24, -110}, {200, 80}), "SAVE", mud, 34, on(s, &SuspensionScreens::SaveVehicle));

    // The rig's tunable values, one button each, copied from the first.
    RectTransform* values = box("Values", t, {0, 1}, {24, -200}, {280, 480});
    // The layout group arranges the value buttons, which is why the first sits at 0, 0 and buttons
    // added later need no position of their own.
    auto* layout = values->gameObject()->addComponent<LayoutGroup>();
    layout->spacing = 6.0f;
    RectTransform* first = box("Value", values->transform(), {0, 1}, {0, 0}, {280, 44});
    screens.FirstAdjustmentButton = button(first, "", slateLight, 22, [] {});
    // The first button counts as a loaded one, so entry 0 is the original and copies come after
    // it. Code that clears the list has to spare this entry, or nothing is left to copy from.
    screens.LoadedAdjustmentButtons.push_back(screens.FirstAdjustmentButton);

    // The slider of the chosen value, with the band its stage opens.
    RectTransform* sliderBox = box("Adjustment", t, {0.5f, 0}, {0, 270}, {700, 110});
    paint(sliderBox, slate);
    auto* adjustment = sliderBox->gameObject()->addComponent<AdjustmentSlider>();
    adjustment->ValueNameText =
        label(box("Value Name", sliderBox->transform(), {0.5f, 1}, {0, -6}, {660, 40})->transform(), "", 28, white);
    Image* low = nullptr;
    Image* high = nullptr;
    Slider* track = slider(sliderBox->transform(), "Slider", {0, -62}, {620, 24}, &low, &high);
    adjustment->slider = track;
    adjustment->MinClampImage = low;
    adjustment->MaxClampImage = high;
    // The new value is not passed on, because OnSuspensionAdjustmentChanged takes no argument; the
    // screen has to read it from the slider stored in SuspensionAdjustmentSlider.
    track->onValueChanged.addListener([s](float) {
        if (s)
            s->OnSuspensionAdjustmentChanged();
    });
    screens.SuspensionAdjustmentSlider = adjustment;
    sliderBox->gameObject()->setActive(false);

    // The rig's upgrade bar.
    RectTransform* upgrade = box("Upgrade", t, {0.5f, 0}, {0, 24}, {760, 230});
    paint(upgrade, slate);
    // Despite its name this field holds the whole upgrade bar, with name, stage and both buy
    // buttons, so switching it on or off affects all of them.
    screens.ChamberUpgradeMoneyBtn = upgrade->gameObject();
    Transform* u = upgrade->transform();
    screens.SuspensionNameInUpgradeBarText =
        label(box("Name", u, {0.5f, 1}, {0, -10}, {700, 44})->transform(), "", 30, sand);
    screens.SuspensionStageInUpgradeBarText =
        label(box("Stage", u, {0.5f, 1}, {0, -58}, {700, 40})->transform(), "", 28, white);
    Ref<Text> moneyText, goldText;
    // The two button fields are passed directly and set inside buyButtons; only the price texts go
    // through locals.
    buyButtons(u, {0, 14}, 290, screens.SuspensionUpgradeButton, moneyText, screens.SuspensionUpgradeButtonGold,
               goldText, on(s, &SuspensionScreens::UpgradeSuspension),
               on(s, &SuspensionScreens::UpgradeSuspensionGold));
    screens.SuspensionUpgradeCostText = moneyText;
    screens.SuspensionUpgradeCostGoldText = goldText;
    upgrade->gameObject()->setActive(false);
}

void buildTestRoomPanel(MenuManager& menu, Transform* ui, SuspensionScreens& screens,
                        SuspensionTestRoomController& room)
{
    Ref<SuspensionScreens> s = &screens;
    Ref<SuspensionTestRoomController> r = &room;
    RectTransform* panel = screen(menu, MenuState::TestSuspension, "Test Suspension", ui);
    Transform* t = panel->transform();
    heading(t, "TEST ROOM", {0, -110}, {420, 70});
    back(t, [s] {
        if (s)
            s->LoadDrivetrain(false);
    });
    RectTransform* controls = box("Controls", t, {0.5f, 0}, {0, 24}, {900, 200});
    paint(controls, slate);
    Transform* c = controls->transform();
    button(box("Start", c, {0, 1}, {16, -16}, {200, 80}), "START", mud, 34,
           on(r, &SuspensionTestRoomController::StartTest));
    button(box("Stop", c, {0, 1}, {16, -104}, {200, 80}), "STOP", slateLight, 34,
           on(r, &SuspensionTestRoomController::StopTest));
    // One button per pattern, 200 wide at a step of 216: they start at 236, 452 and 668, and the
    // third ends at 868 of the panel's 900, so a fourth would run over the edge. patternNames
    // needs at least PatternCount entries.
    for (int k = 0; k < SuspensionTestRoomController::PatternCount; ++k)
        button(box(SuspensionTestRoom::patternNames[k], c, {0, 1}, {236.0f + 216.0f * static_cast<float>(k), -16},
                   {200, 80}),
               SuspensionTestRoom::patternNames[k], slateLight, 30, [r, k] {
                   if (r)
                       r->SetPattern(k);
               });
    Text* speed = label(box("Speed", c, {0, 1}, {236, -104}, {200, 80})->transform(), "", 28, white);
    // Anchored to the panel's middle, unlike the text beside it: the centre is at 450 + 210 = 660,
    // so the track spans 470 to 850 and clears the speed text, which ends at 436.
    Slider* pace = slider(c, "Speed Slider", {210, -132}, {380, 24});
    pace->setMinValue(1.0f);
    pace->setMaxValue(12.0f);
    // Set after the limits, so that the room's speed is placed on the 1 to 12 scale, and without
    // notifying, since the room already has this speed.
    pace->setValueWithoutNotify(room.MoveSpeed);
    Ref<Text> shown = speed;
    Ref<Slider> paceRef = pace;
    // Reads the slider itself instead of taking a value, so the same lambda serves the first
    // display and every later change.
    const auto write = [shown, paceRef] {
        if (shown && paceRef)
            shown->text = std::to_string(static_cast<int>(paceRef->value() * 3.6f + 0.5f)) + " km/h";
    };
    // Nothing has fired the slider's event yet, so without this call the text would stay empty
    // until the first drag.
    write();
    pace->onValueChanged.addListener([r, write](float value) {
        if (r)
            r->SetMoveSpeed(value);
        // Outside the test on purpose of order: the text follows the handle even when the room is
        // gone.
        write();
    });
}

} // namespace

namespace DrivetrainScreens {

// Call once per menu: each call adds another pair of screen components and another set of panels
// and buttons.
void build(MenuManager& menu, Transform* ui, Transform* mainMenu)
{
    GameObject* root = menu.gameObject();
    auto* power = root->addComponent<PowerScreen>();
    // Each screen is attached to the menu before its builder runs, so it knows the menu by the
    // time its panel can be opened.
    power->attach(menu);
    auto* screens = root->addComponent<SuspensionScreens>();
    screens->attach(menu);
    // Built before the panels because the test panel reads the room's MoveSpeed for its slider's
    // starting point.
    SuspensionTestRoomController& room = SuspensionTestRoom::build();

    buildPower(menu, ui, *power);
    buildDrivetrainMenu(menu, ui, *screens);
    buildSwitch(menu, ui, *screens);
    buildTune(menu, ui, *screens);
    buildTestRoomPanel(menu, ui, *screens, room);

    // The two ways into the workshop, at the bottom left of the main menu.
    Ref<PowerScreen> p = power;
    Ref<SuspensionScreens> s = screens;
    button(box("DRIVETRAIN", mainMenu, {0, 0}, {24, 24}, {260, 84}), "DRIVETRAIN", slateLight, 30, [s] {
        if (s)
            s->LoadDrivetrain(true);
    });
    button(box("POWER", mainMenu, {0, 0}, {296, 24}, {200, 84}), "POWER", slateLight, 30, [p] {
        if (p)
            p->LoadPower(true);
    });
}

} // namespace DrivetrainScreens
