/*
 * Builds a dyno bay out of primitive meshes and three menu screens, and wires both to the
 * components that run them. build first makes the room object with its DynoRoomController, which
 * receives the rollers, stands, straps, vehicle place and power curves, then puts DynoScreens on
 * the menu's object and lets the three screen builders fill in its references. The two halves meet
 * in the result screen, where the chart goes to the controller and the figures and axis texts go
 * to DynoScreens. Buttons hold a Ref to DynoScreens and test it before calling, so a press with an
 * empty reference does nothing.
 */
#include "content/DynoRoom.h"
#include "content/MenuLayout.h"

#include "garage/DynoScreens.h"
#include "garage/MenuManager.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Chart.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/DynoRoomController.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/suspension/AdjustmentSlider.h"

#include <functional>
#include <memory>
#include <string>

using namespace engine;
using namespace menulayout;

namespace {

// Shared by the torque figures, the torque line and its legend key, as mud is by those for
// horsepower; the colour is what ties a figure to its line.
constexpr Color torqueBlue(0.35f, 0.72f, 1.0f);
constexpr Color steel(0.22f, 0.23f, 0.25f);
constexpr Color hazard(0.85f, 0.68f, 0.10f);

// Where the vehicle stands on the rollers: in the garage's free front right corner, nose towards the back wall, so
// the stands slide along the world's z axis to meet the axles.
const Vector3 carPos(5.2f, 1.0f, -3.0f);

// A text of its own at a place, for the figures and the chart's marks.
Text* note(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
           const std::string& text, int fontSize, const Color& color, TextAnchor alignment = TextAnchor::MiddleCenter)
{
    // The returned Text is what callers keep for the figures that change later; fixed captions
    // drop it.
    return label(box(name, parent, anchor, offset, size)->transform(), text, fontSize, color, alignment);
}

void heading(Transform* parent, const std::string& text)
{
    // The dyno screen's help button uses the same -110 offset and height of 70, so the two stand
    // in one row; move them together.
    RectTransform* r = box("Heading", parent, {0.5f, 1}, {0, -110}, {520, 70});
    paint(r, slate);
    label(r->transform(), text, 40, white);
}

std::shared_ptr<Material> look(const std::string& name, const Color& color, float gloss = 0.3f)
{
    // Each call makes a new material, so recolouring one part leaves the others alone. Parts meant
    // to share a look must share the returned pointer, as the straps do.
    auto m = std::make_shared<Material>(name);
    m->setColor(color);
    m->setFloat(MaterialProperty::Glossiness, gloss);
    return m;
}

// Adds a visible part only: no collider comes with it. The position is local to the parent, and
// the material takes the part's name.
GameObject* shape(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh, const Vector3& at,
                  const Color& color)
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setLocalPosition(at);
    o->addComponent<MeshFilter>()->mesh = std::move(mesh);
    o->addComponent<MeshRenderer>(look(name, color));
    return o;
}

// A stand: a steel frame flush with the floor and two rollers across the room, turning about their own z axis
// (which lies along the room's x).
Transform* stand(const std::string& name, Transform* room, float z, DynoRoomController& dyno)
{
    // Half the 0.06 thickness as height puts the frame's underside exactly on the floor, which is
    // the room's y = 0.
    GameObject* frame = shape(name, room, PrimitiveMeshes::cube({2.6f, 0.06f, 1.1f}), {0, 0.03f, z}, steel);
    // The strips adjoin the frame, covering 1.30 to 1.36 on either side of a frame 1.3 in half
    // width, and their tops stand 0.015 above its own.
    for (float x : {-1.33f, 1.33f})
        shape("Edge", frame->transform(), PrimitiveMeshes::cube({0.06f, 0.07f, 1.1f}), {x, 0.01f, 0}, hazard);
    // The drums are 0.48 apart between centres with a radius of 0.16, which leaves a gap of 0.16
    // for the tyre to settle into.
    for (float dz : {-0.24f, 0.24f}) {
        GameObject* roller = GameObject::create("Roller", frame->transform());
        // The drums sit in a pit, their tops just above the floor under the tyres.
        roller->transform()->setLocalPosition({0, -0.13f, dz});
        // Turns the roller's own z axis along the room's x, so whoever spins it needs to change
        // only the rotation about z.
        roller->transform()->setLocalRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
        GameObject* drum = shape("Drum", roller->transform(), PrimitiveMeshes::cylinder(0.16f, 2.3f, 20), {0, 0, 0},
                                 Color(0.45f, 0.46f, 0.48f));
        // The cylinder's length runs along its y axis; this lays it along the roller's z, the axis
        // of the spin. It sits on the drum and not on the roller, so it stays apart from the
        // turning.
        drum->transform()->setLocalRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
        // A painted stripe shows the drums turning.
        GameObject* stripe =
            shape("Stripe", roller->transform(), PrimitiveMeshes::cube({0.05f, 0.34f, 0.3f}), {0, 0, 0.6f}, hazard);
        (void)stripe;
        // The list takes the parent of drum and stripe, so both turn together. The stripe is 0.34
        // high through a drum 0.32 across and so shows 0.01 proud on two sides. As the front stand
        // is built first, entries 0 and 1 are its rollers and 2 and 3 the rear ones.
        dyno.Rollers.emplace_back(roller->transform());
    }
    // Edges and rollers are children of the frame, so sliding this one transform moves the whole
    // stand.
    return frame->transform();
}

// Tie-down straps from floor anchors to the vehicle: point 0 stays in the room, point 1 follows the vehicle.
void straps(Transform* room, DynoRoomController& dyno)
{
    // One material serves all four straps, so a change to it shows on each of them.
    auto strapLook = look("Dyno Strap", Color(0.9f, 0.55f, 0.05f), 0.1f);
    struct Anchor
    {
        Vector3 at;
        bool rear;
    };
    // Places are in the room's space, where +z is the vehicle's front. They lie on the deck, which
    // reaches 1.6 to each side and 4 to each end.
    const Anchor anchors[] = {{{-1.2f, 0.02f, 3.4f}, false},
                              {{1.2f, 0.02f, 3.4f}, false},
                              {{-1.2f, 0.02f, -3.6f}, true},
                              {{1.2f, 0.02f, -3.6f}, true}};
    int n = 0;
    for (const Anchor& a : anchors) {
        GameObject* strap = GameObject::create("Strap " + std::to_string(n++), room);
        strap->transform()->setLocalPosition(a.at);
        shape("Anchor", strap->transform(), PrimitiveMeshes::cube({0.16f, 0.05f, 0.16f}), {0, 0, 0}, hazard);
        auto* line = strap->addComponent<LineRenderer>();
        line->startWidth = line->endWidth = 0.06f;
        line->material = strapLook;
        line->setPositionCount(2);
        // The line's points are world positions, while the anchor object is placed locally. Adding
        // the room's position is enough only because the room is neither turned nor scaled: with
        // the room at (5.2, 0, -3) the first anchor gives (4.0, 0.02, 0.4).
        const Vector3 floor = room->position() + a.at;
        line->setPosition(0, floor);
        // Both ends start on the anchor, so the strap has no length until point 1 is moved to a
        // vehicle.
        line->setPosition(1, floor);
        (a.rear ? dyno.RStraps : dyno.FStraps).emplace_back(line);
    }
}

// The torque shape the vehicles of a kind drive with, read from the kind's first template; the car controller's
// stock shape when that template is missing.
AnimationCurve torqueShapeOf(const char* vehicle)
{
    // The vehicle templates must be registered before the bay is built; a kind whose template is
    // not there yet gets the stock shape without any message.
    if (const auto* car = Content::load<CustomVP::CarController1>(std::string("Vehicles/") + vehicle))
        return car->DynoCurve;
    return AnimationCurve{{0.0f, 0.2f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

void buildBay(MenuManager&, DynoRoomController& dyno, GameObject* roomObject)
{
    Transform* room = roomObject->transform();
    // The room stays at floor height although carPos is 1 above it, so the heights of its parts
    // count from the floor. This must come before straps, which reads the room's position for its
    // world points.
    room->setPosition({carPos.x, 0.0f, carPos.z});
    shape("Dyno Deck", room, PrimitiveMeshes::cube({3.2f, 0.02f, 8.0f}), {0, 0.01f, 0}, Color(0.17f, 0.18f, 0.2f));
    // The lines straddle the deck's edges at 1.6, and their tops at 0.0245 lie above the deck's
    // 0.02, so the two surfaces don't fall into one plane.
    for (float x : {-1.62f, 1.62f})
        shape("Deck Line", room, PrimitiveMeshes::cube({0.08f, 0.025f, 8.0f}), {x, 0.012f, 0}, hazard);
    dyno.FrontDynoStand = stand("Front Dyno Stand", room, 1.4f, dyno);
    dyno.RearDynoStand = stand("Rear Dyno Stand", room, -1.4f, dyno);
    // Set in world space under the room, which leaves the place straight above the room's origin,
    // midway between the stands at z 1.4 and -1.4.
    GameObject* place = GameObject::create("Dyno Car Position", room);
    place->transform()->setPosition(carPos);
    dyno.CarPos = place->transform();
    straps(room, dyno);

    // The vehicles drive with their template's torque shape, so the dyno draws the same one.
    const AnimationCurve truck = DynoRoom::powerCurveOf(torqueShapeOf("Truck"));
    dyno.GasTruckCurve = truck;
    // The engine model gives a diesel the truck's torque shape too; it differs only in its sound and parts.
    dyno.DieselTruckCurve = truck;
    // The curves are worked out once, here; a later change to a template's DynoCurve does not
    // reach them.
    dyno.AtvCurve = DynoRoom::powerCurveOf(torqueShapeOf("ATV"));
    dyno.BikeCurve = DynoRoom::powerCurveOf(torqueShapeOf("DirtBike"));
    dyno.CrawlersCurve = DynoRoom::powerCurveOf(torqueShapeOf("RockCrawler"));
    dyno.UtvCurve = DynoRoom::powerCurveOf(torqueShapeOf("SideBySide"));
}

void buildDynoScreen(MenuManager& menu, DynoScreens& screens, Transform* ui)
{
    Ref<DynoScreens> s = &screens;
    // Wraps an operation as a button callback. Both the Ref and the operation are captured by
    // value, because the buttons outlive this function.
    const auto call = [s](auto op) {
        return [s, op] {
            if (s)
                op(*s.get());
        };
    };
    RectTransform* dyno = screen(menu, MenuState::Dyno, "Dyno", ui);
    screens.Dyno = dyno->gameObject();
    heading(dyno->transform(), "DYNO");

    // The contents hang from the panel's top edge: RUN DYNO takes 62 to 148, and the last row ends
    // at 376 + 56 = 432 of the 440 available, so another row needs a taller panel.
    RectTransform* side = box("Controls", dyno->transform(), {0, 0.5f}, {24, -10}, {340, 440});
    paint(side, slate);
    Transform* c = side->transform();
    note("Runs Caption", c, {0, 1}, {20, -12}, {200, 44}, "RUNS LEFT", 26, white, TextAnchor::MiddleLeft);
    screens.DynoRunsLeftText =
        note("Runs Left", c, {1, 1}, {-20, -12}, {110, 44}, "0", 32, sand, TextAnchor::MiddleRight);
    button(box("Run", c, {0.5f, 1}, {0, -62}, {300, 86}), "RUN DYNO", mud, 38,
           call([](DynoScreens& d) { d.RunDynoTest(); }));
    button(box("Buy Runs", c, {0.5f, 1}, {0, -160}, {300, 60}), "BUY RUNS", slateLight, 26,
           call([](DynoScreens& d) { d.Drivetrain_BuyDynoRuns(); }));
    // The price in this caption and the next is plain text, unlike in the run shop, so it has to
    // be kept in step with the price by hand.
    screens.BuyTuningPackButton = button(box("Tuning Pack", c, {0.5f, 1}, {0, -232}, {300, 60}), "TUNING PACK  100 G",
                                         sand, 24, call([](DynoScreens& d) { d.BuyTuningPack(); }));
    screens.BuyPerfectSetupButton =
        button(box("Perfect Setup", c, {0.5f, 1}, {0, -304}, {300, 60}), "PERFECT SETUP  100 G", sand, 24,
               call([](DynoScreens& d) { d.BuyPerfectSetup(); }));
    // The argument is the tuning item's index, 0 for fuel and 1 for timing; the captions have to
    // agree with the order DynoScreens uses.
    button(box("Fuel Ratio", c, {0, 1}, {20, -376}, {145, 56}), "FUEL", slateLight, 24,
           call([](DynoScreens& d) { d.SelectEngineTuningItem(0); }));
    button(box("Timing Ratio", c, {1, 1}, {-20, -376}, {145, 56}), "TIMING", slateLight, 24,
           call([](DynoScreens& d) { d.SelectEngineTuningItem(1); }));

    // The engine-tuning slider across the bottom, its name and value above the track.
    RectTransform* tuning = box("Engine Tuning", dyno->transform(), {0.5f, 0}, {120, 30}, {640, 120});
    paint(tuning, slate);
    // Two components share the work: the Slider on the track handles the dragging, and this one on
    // the panel holds the slider and the text for its value.
    auto* adjust = tuning->gameObject()->addComponent<AdjustmentSlider>();
    adjust->ValueNameText =
        note("Value", tuning->transform(), {0.5f, 1}, {0, -6}, {600, 44}, "", 28, white, TextAnchor::MiddleCenter);
    RectTransform* track = box("Track", tuning->transform(), {0.5f, 0}, {0, 24}, {560, 24});
    paint(track, slateLight);
    RectTransform* filled = fill("Fill", track->transform());
    paint(filled, mud);
    // At 56 high on a track of 24, the handle reaches 16 beyond it above and below, which gives a
    // thumb more to catch.
    RectTransform* handle = box("Handle", track->transform(), {0, 0.5f}, {0, 0}, {40, 56});
    paint(handle, sand);
    auto* slider = track->gameObject()->addComponent<Slider>();
    slider->fillRect = filled;
    slider->handleRect = handle;
    // The new value is dropped here: EngineTuningChanged takes no argument and has to get it from
    // the slider.
    slider->onValueChanged.addListener([s](float) {
        if (s)
            s->EngineTuningChanged();
    });
    adjust->slider = slider;
    screens.EngineTuningSlider = adjust;
    // Hidden at the start, after its references are in place; DynoScreens holds the adjustment
    // component and can reach the panel through it.
    tuning->gameObject()->setActive(false);

    button(box("Back", dyno->transform(), {0, 0}, {24, 24}, {220, 90}), "BACK", slateLight, 36,
           call([](DynoScreens& d) { d.LeaveDyno(); }));
    button(box("Help", dyno->transform(), {1, 1}, {-24, -110}, {70, 70}), "?", slateLight, 40,
           call([](DynoScreens& d) { d.ShowTutorial(true); }));

    RectTransform* help = box("Dyno Tutorial", dyno->transform(), {0.5f, 0.5f}, {0, 0}, {760, 360});
    paint(help, slate);
    note("Text", help->transform(), {0.5f, 1}, {0, -20}, {700, 220},
         "Strap the vehicle down and run it to full speed:\nthe dyno draws its horsepower and torque.\n\n"
         "The tuning pack unlocks fuel and timing.\nFind the sweet spot for more power,\n"
         "or buy the perfect setup.",
         28, white);
    button(box("OK", help->transform(), {0.5f, 0}, {0, 20}, {240, 80}), "OK", mud, 36,
           call([](DynoScreens& d) { d.ShowTutorial(false); }));
    screens.DynoTutorialWindow = help->gameObject();
    // Starts hidden; the question mark and OK buttons pass true and false to the same
    // ShowTutorial.
    help->gameObject()->setActive(false);
}

void buildRunShop(MenuManager& menu, DynoScreens& screens, Transform* ui)
{
    Ref<DynoScreens> s = &screens;
    RectTransform* shop = screen(menu, MenuState::BuyingDynoRuns, "Dyno Runs Shop", ui);
    heading(shop->transform(), "BUY DYNO RUNS");
    const int amounts[] = {10, 50, 100};
    // Centres three buttons, 300 wide with gaps of 30, at -330, 0 and 330. A fourth amount would
    // need a start of -495.
    float x = -330.0f;
    for (int amount : amounts) {
        // The price comes from DynoScreens itself, so the caption follows its price rule.
        const std::string text =
            std::to_string(amount) + " RUNS\n" + std::to_string(DynoScreens::DynoRunsPrice(amount)) + " GOLD";
        // The amount is captured by value, so each button keeps its own number after the loop has
        // moved on.
        button(box(std::to_string(amount) + " Runs", shop->transform(), {0.5f, 0.5f}, {x, 0}, {300, 200}), text,
               amount == 100 ? mud : sand, 40, [s, amount] {
                   if (s)
                       s->BuyDynoRuns(amount);
               });
        x += 330.0f;
    }
    // Goes back through Drivetrain_DynoTest, as the result's DONE does; only the dyno screen's own
    // BACK calls LeaveDyno.
    button(box("Back", shop->transform(), {0, 0}, {24, 24}, {220, 90}), "BACK", slateLight, 36, [s] {
        if (s)
            s->Drivetrain_DynoTest();
    });
}

void buildResult(MenuManager& menu, DynoScreens& screens, DynoRoomController& dyno, Transform* ui)
{
    Ref<DynoScreens> s = &screens;
    RectTransform* result = screen(menu, MenuState::DynoResult, "Dyno Result", ui);
    heading(result->transform(), "DYNO RESULT");

    // The four figures down the left.
    RectTransform* figures = box("Figures", result->transform(), {0, 0.5f}, {24, -20}, {330, 440});
    paint(figures, slate);
    struct Figure
    {
        const char* name;
        // A pointer to member names the DynoScreens field that receives this row's text, so one
        // loop can fill four different fields.
        Ref<Text> DynoScreens::*text;
        Color color;
    };
    const Figure rows[] = {{"MAX HP", &DynoScreens::MaxHPText, mud},
                           {"AVG HP", &DynoScreens::AvgHPText, mud},
                           {"MAX TORQUE", &DynoScreens::MaxTQText, torqueBlue},
                           {"AVG TORQUE", &DynoScreens::AvgTQText, torqueBlue}};
    // Rows of 96 at a step of 106 leave gaps of 10; the fourth starts at -334 and ends at -430,
    // just inside the panel's 440.
    float y = -16;
    for (const Figure& row : rows) {
        RectTransform* r = box(row.name, figures->transform(), {0.5f, 1}, {0, y}, {300, 96});
        paint(r, slateLight);
        note("Name", r->transform(), {0, 1}, {14, -4}, {270, 36}, row.name, 24, white, TextAnchor::MiddleLeft);
        screens.*(row.text) =
            note("Value", r->transform(), {1, 0}, {-14, 4}, {270, 54}, "0", 44, row.color, TextAnchor::MiddleRight);
        y -= 106;
    }

    // The chart on the right with its scale: engine speed along the bottom, horsepower and torque up the side.
    RectTransform* plate = box("Graph Plate", result->transform(), {1, 0.5f}, {-24, -50}, {820, 430});
    paint(plate, slate);
    RectTransform* area = box("Graph", plate->transform(), {0, 0}, {110, 80}, {680, 290});
    auto* chart = area->gameObject()->addComponent<Chart>();
    // The order matters: Line0 and Line1 below are indices into this list, horsepower first. The
    // series start without points.
    chart->series = {Chart::Series{mud, 4.0f, {}}, Chart::Series{torqueBlue, 4.0f, {}}};
    chart->axisColor = white;
    chart->axisThickness = 2.0f;
    chart->raycastTarget = false;
    dyno.graph = chart;
    dyno.Line0 = 0;
    dyno.Line1 = 1;
    Transform* p = plate->transform();
    note("Y Title", p, {0, 1}, {16, -10}, {400, 40}, "HP / TORQUE (LB-FT)", 24, white, TextAnchor::MiddleLeft);
    note("X Title", p, {0.5f, 0}, {50, 6}, {600, 36}, "ENGINE SPEED (RPM)", 24, white);
    // The axis figures are placed by hand around the plot area, which spans 110 to 790 across and
    // 80 to 370 up. Y Mid's centre is 209 + 15 = 224 beside the area's middle at 225, and X Mid's
    // is 400 + 50 = 450. Moving or resizing the area means moving these too.
    note("Y Zero", p, {0, 0}, {10, 64}, {90, 30}, "0", 22, white, TextAnchor::MiddleRight);
    screens.YAxisMidText = note("Y Mid", p, {0, 0}, {10, 209}, {90, 30}, "", 22, white, TextAnchor::MiddleRight);
    screens.YAxisMaxText = note("Y Max", p, {0, 0}, {10, 354}, {90, 30}, "", 22, white, TextAnchor::MiddleRight);
    note("X Zero", p, {0, 0}, {60, 44}, {100, 30}, "0", 22, white);
    screens.XAxisMidText = note("X Mid", p, {0, 0}, {400, 44}, {100, 30}, "", 22, white);
    screens.XAxisMaxText = note("X Max", p, {0, 0}, {740, 44}, {100, 30}, "", 22, white);
    // The legend in the series' colours.
    const auto legend = [&](const char* name, float x, const Color& color) {
        // x is the chip's right edge from the plate's right side. For -20 the chip covers 20 to
        // 48, and the name ends at 58, a gap of 10; both are centred 32 below the top.
        RectTransform* chip = box(std::string(name) + " Key", p, {1, 1}, {x, -18}, {28, 28});
        paint(chip, color);
        note(name, p, {1, 1}, {x - 38, -10}, {170, 44}, name, 22, color, TextAnchor::MiddleRight);
    };
    legend("HORSEPOWER", -190, mud);
    legend("TORQUE", -20, torqueBlue);

    button(box("Done", result->transform(), {0, 0}, {24, 24}, {220, 90}), "DONE", mud, 36, [s] {
        if (s)
            s->Drivetrain_DynoTest();
    });
}

} // namespace

namespace DynoRoom {

AnimationCurve powerCurveOf(const AnimationCurve& torqueShape)
{
    AnimationCurve power;
    const float top = EngineController::maxRpm;
    // Each key is engine speed times torque share, a shape and not yet horsepower. With a cut-off
    // of 6000 the loop makes 11 keys, and a torque share of 0.6 at 3000 gives 1800. A cut-off
    // between two steps gets no key of its own: for 6200 the last one is at 6000.
    for (float rpm = 1000.0f; rpm <= top; rpm += 500.0f)
        power.addKey(rpm, rpm * torqueShape.evaluate(rpm / top));
    return power;
}

void build(MenuManager& menu, Transform* ui)
{
    // A root object of its own, apart from the screens under ui.
    GameObject* roomObject = GameObject::create("Dyno Room");
    auto* dyno = roomObject->addComponent<DynoRoomController>();
    buildBay(menu, *dyno, roomObject);
    // Sits on the menu's object and not on a screen, so hiding one screen does not switch off the
    // logic all three share. It must exist before the builders below, which store their texts and
    // buttons in it.
    auto* screens = menu.gameObject()->addComponent<DynoScreens>();
    screens->attach(menu);
    buildDynoScreen(menu, *screens, ui);
    buildRunShop(menu, *screens, ui);
    buildResult(menu, *screens, *dyno, ui);
}

} // namespace DynoRoom
