/*
 * Lays out the river road and builds story days 3, 4 and 5 along it. The ford and height functions
 * shape and paint the ground, and onRoad places objects by the same numbers, so a change to the
 * road moves both together. Each buildDay function fills a root object with a day script, its
 * zones, figures and dialogues, plus a RiverTies component. Once created, that component hands the
 * day its cameras, controls and screens, then waits for the player's vehicle, finishes what
 * depends on it and switches itself off. Dialogues drive the day scripts through methods bound by
 * name, and add registers the three builders under their mission paths.
 */
#include "content/StoryRiver.h"

#include "content/DrivingHud.h"
#include "content/HumanoidFigure.h"
#include "content/OnFootCharacter.h"
#include "content/StoryGrounds.h"
#include "content/StoryScreens.h"
#include "content/TrailerAndDrone.h"
#include "missions/DAY3.h"
#include "missions/DAY4.h"
#include "missions/DAY5.h"
#include "missions/Dialogue.h"
#include "missions/FadeOverlay.h"
#include "missions/LessonHighlight.h"
#include "missions/PlayerCharacterScript.h"
#include "missions/RockPullScript.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/SceneNames.h"
#include "scenes/TrailerController.h"
#include "scenes/VCarControl.h"
#include "scenes/VCarEnterExit.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace engine;
using namespace StoryScreens;

namespace StoryRiver {

// The north position where the road meets the river. It depends only on RoadX, so it is the same
// on every call, and the sine keeps it between 186 and 326. The road's dip, the day-5 stop and its
// respawn zone are all measured from it.
float fordZ()
{
    // The valley's river bed winds about the middle of the ground (see the river's ground).
    return 256.0f + 70.0f * std::sin(RoadX / 90.0f);
}

// Height by distance d from the ford, in straight pieces: level at FordHeight up to 8, a steep
// bank up to 14, an easy climb up to 74, then level at RoadHeight. At d = 11 the road is halfway
// between FordHeight and 3.6, and at d = 44 halfway between 3.6 and RoadHeight.
float roadHeight(float z)
{
    // From the ford the road climbs the banks at an easy grade to its height on the valley floor.
    const float d = std::abs(z - fordZ());
    // Both pieces give 3.6 at a distance of 14, so there is no step in the road. That height
    // stands in both formulas and has to be changed in both.
    if (d < 14.0f)
        return FordHeight + std::clamp((d - 8.0f) / 6.0f, 0.0f, 1.0f) * (3.6f - FordHeight);
    return 3.6f + std::clamp((d - 14.0f) / 60.0f, 0.0f, 1.0f) * (RoadHeight - 3.6f);
}

// Turns a distance along the road into a world place at road height. A positive side lies east of
// the road's middle and a negative one west. The height is the road's own even for a large side,
// so places far out fit the ground only where a yard keeps it level.
Vector3 onRoad(float z, float side)
{
    return {RoadX + side, roadHeight(z), z};
}

namespace {

// Eases 0 to 1 with a level start and end, so blended ground has no crease at its edges. Input
// outside the range is clamped first: 0.25 gives about 0.16, 0.5 gives 0.5, and 3 gives 1.
float smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The flat yards beside the road where the days stop: the rock's pulling spot and the home and farm at the end.
struct Yard
{
    float x, z, radius;
};
// Ground is fully level within the radius and blends out over the next 20 units, so the first yard
// reaches 40 units from its centre. Objects placed in a yard rely on this, so a yard has to move
// along with what stands in it.
constexpr Yard yards[] = {{RoadX + 14.0f, RockZ, 20.0f}, {RoadX + 12.0f, FarmZ + 8.0f, 26.0f}};

} // namespace

// Blends the valley's own height into the road's height and returns the result as a fraction of
// groundHeight, which must not be zero. The valley argument has to be such a fraction too. Where
// flat is 1 the road wins, and where it is 0 the valley is returned unchanged.
float roadThrough(float valley, float x, float z, float groundHeight)
{
    // Fully level within 8 units of the road's middle and back to the valley at 38. At 23 units
    // the term is 1 - 15 / 30 = 0.5, an even mix.
    float flat = smooth(1.0f - (std::abs(x - RoadX) - 8.0f) / 30.0f);
    // The strongest influence counts instead of the sum, so flat stays within 0 to 1 where a yard
    // overlaps the road.
    for (const Yard& yard : yards)
        flat = std::max(flat, smooth(1.0f - (std::hypot(x - yard.x, z - yard.z) - yard.radius) / 20.0f));
    // Near the south and north edges the road fades back into the valley's own height, so the
    // ground's border keeps its shape. At z = 10 the factor is smooth(0.5) = 0.5, and at z = 0 or
    // 512 it is 0.
    if (z < 20.0f || z > 490.0f)
        flat *= smooth(std::min(z, 512.0f - z) / 20.0f);
    const float road = roadHeight(z) / groundHeight;
    return road + (1.0f - flat) * (valley - road);
}

// Blends the road's surface into the four ground layer weights in place. It is full within 5 units
// of the road's middle and gone at 8, which keeps the paint inside the 8 units that roadThrough
// levels completely.
void paintRoad(float x, float z, float w[4])
{
    const float road = smooth(1.0f - (std::abs(x - RoadX) - 5.0f) / 3.0f);
    if (road <= 0.0f || z < 20.0f || z > 490.0f)
        return;
    // Scaling all the layers down before adding the road to layer 2 keeps the sum of the weights:
    // at 6.5 units road is 0.5, and {1, 0, 0, 0} becomes {0.5, 0, 0.5, 0}.
    for (int layer = 0; layer < 4; ++layer)
        w[layer] *= 1.0f - road;
    w[2] += road;
}

} // namespace StoryRiver

namespace {

using StoryRiver::onRoad;

const Color rock(0.45f, 0.42f, 0.38f);
const Color wood(0.5f, 0.36f, 0.2f);
// Day 4's passenger.
const Color passengerShirt(0.7f, 0.25f, 0.45f);

Quaternion heading(float degrees)
{
    return Quaternion::euler(0.0f, degrees, 0.0f);
}

Transform* point(const std::string& name, Transform* parent, const Vector3& at, float turn = 0.0f)
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setPosition(at);
    o->transform()->setRotation(heading(turn));
    return o->transform();
}

// A figure that walks, talks and opens a door on its bools: "walking", "TalkingMan" and "DoorOpenCar".
Figure* walker(const std::string& name, Transform* parent, const Vector3& at, float turn,
               const content::FigureLook& look)
{
    // The door can be opened from Idle or Walk but not straight from Talking, and every way back
    // passes through Idle. So a talking figure has to have "TalkingMan" cleared before it can walk
    // or reach for a door. A figure without an animator is returned as it is.
    Figure* figure = person(name, parent, at, turn, look);
    if (Animator* a = figure->animator()) {
        a->addTransition(0, "Idle", "Walk", "walking");
        a->addTransition(0, "Walk", "Idle", "!walking");
        a->addTransition(0, "Idle", "Talking", "TalkingMan");
        a->addTransition(0, "Talking", "Idle", "!TalkingMan");
        a->addTransition(0, "Idle", "DoorOpen", "DoorOpenCar");
        a->addTransition(0, "Walk", "DoorOpen", "DoorOpenCar");
        a->addTransition(0, "DoorOpen", "Idle", "!DoorOpenCar");
    }
    return figure;
}

// A tall see-through pillar over the day's goal, the marker the guidance points the player at.
GameObject* beacon(const std::string& name, Transform* parent, const Vector3& at)
{
    // The marker is 12 high and its centre is raised by 6, so it stands with its foot on the given
    // place. It starts hidden, and the day has to switch it on.
    auto glow = colour(name + " Glow", Color(1.0f, 0.62f, 0.1f, 0.35f));
    GameObject* marker = box(name, parent, at + Vector3(0, 6.0f, 0), {1.2f, 12.0f, 1.2f}, glow);
    marker->setActive(false);
    return marker;
}

// A thin plate marking a parking place. At the default thickness of 0.04 and a lift of 0.03 it
// spans 0.01 to 0.05 above the given height, which keeps its faces from coinciding with the road's
// surface.
GameObject* pad(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size = {5, 0.04f, 7})
{
    return box(name, parent, at + Vector3(0, 0.03f, 0), size, colour(name, accent));
}

// One spoken line and the day's methods to call with it. An argument of zero or more is passed to
// the method, while a negative one means the method is bound without an argument.
struct Line
{
    const char* text;
    std::vector<std::pair<const char*, int>> events;
};

// A dialogue zone over the place, hidden until its day shows it; the vehicle inside it then opens it.
DialogueManager* talk(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size,
                      const std::string& speaker, Component& day, const std::vector<Line>& lines)
{
    // The dialogue is added to a trigger zone, and all its lines share one speaker. The bound
    // names have to match the methods the day script offers, so renaming a method there means
    // changing the strings here as well.
    GameObject* o = zone("Untagged", parent, at, size);
    o->setName(name);
    auto* dialogue = o->addComponent<DialogueManager>();
    auto who = std::make_shared<DialogueCharacter>();
    who->characterName = speaker;
    for (const Line& text : lines) {
        NPC_Centence line;
        line.dialogueCharacter = who;
        line.sentence = text.text;
        line.skipDelayTime = 1.0f;
        for (const auto& [method, argument] : text.events)
            if (argument < 0)
                line.sentenceEvent.bind(day, method);
            else
                line.sentenceEvent.bind(day, method, {argument});
        dialogue->sentences.push_back(std::move(line));
    }
    // Hidden only after the lines are in place. Several dialogues can therefore lie over the same
    // stretch of road, and the one that the day switches on is the one that can open.
    o->setActive(false);
    return dialogue;
}

void onFootCharacter(Transform* parent)
{
    GameObject* character = GameObject::create("Character", parent);
    character->transform()->setPosition(onRoad(StoryRiver::StartZ - 1.0f, -3.2f));
    content::buildOnFootCharacter(*character);
    character->addComponent<PlayerCharacterScript>();
}

// --- what the days tie to the scene when their content comes in
// ---------------------------------------------------------

// The screens the river days add to the scene: the fade panel over everything, and the pull button, its slider and
// the tap hint of the rock.
struct RiverScreens
{
    FadeOverlay* fade = nullptr;
    GameObject* canvas = nullptr;
};

// Builds the canvas shared by the river days' extra screens, with the fade panel as its first
// child. The panel starts transparent and inactive.
RiverScreens riverScreens()
{
    RiverScreens screens;
    screens.canvas = DrivingHud::createCanvas("RiverDayScreens", 45);
    RectTransform* black = fill("Fade", screens.canvas->transform());
    Image* picture = paint(black, Color(0, 0, 0, 0));
    // The panel covers the whole screen, so as a raycast target it would catch the touches meant
    // for the controls beneath it.
    picture->raycastTarget = false;
    screens.fade = black->gameObject()->addComponent<FadeOverlay>();
    screens.fade->panel = picture;
    black->gameObject()->setActive(false);
    screens.canvas->setActive(true);
    return screens;
}

// Finds a child by path and gives null for a null parent as well as for a path that isn't there,
// so callers can pass on the result of another lookup without testing it first.
GameObject* child(GameObject* parent, const std::string& path)
{
    Transform* found = parent ? parent->transform()->find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}

// Ties a river day's script to the scene's screens: cameras, controls, the results panel and its buttons, and a
// RESTART DAY button on the pause panel. The vehicle is spawned after the content comes, so what needs the vehicle
// waits for it.
class RiverTies : public Component
{
public:
    RiverTies() = default;
    // A copy adds listeners of its own when it is made.
    RiverTies(const RiverTies& other) : Component(other) {}

    // Runs when the day's content comes into the scene and needs the day script on the same
    // object; without one it does nothing. The order matters: the common fields and screens_ are
    // set before tie is called, because the days' own versions read them.
    void onCreate() override
    {
        StoryDayScript* day = gameObject()->getComponent<StoryDayScript>();
        if (!day)
            return;
        day->carCamera = GameObject::find("Main Camera");
        day->playercamera = screenChild(CamerasRoot, "OnFootCamera");
        day->carcontrolsUI = hudChild("Controls");
        day->playerControlsUI = controls("OnFootControls");
        day->levelComplete = controls("DayComplete");
        screens_ = riverScreens();
        // The button handlers hold this reference and test it at each press, because a button on a
        // scene panel may outlive the day's content.
        Ref<StoryDayScript> d(day);
        if (GameObject* done = day->levelComplete.get()) {
            // Below the dialogue window, which the last talks keep open over the results.
            if (auto* rect = done->getComponent<RectTransform>())
                rect->setAnchoredPosition({0.0f, -95.0f});
            // The reward is written once, as the content comes in, so a change to the day's pay
            // after that would not show here.
            if (GameObject* reward = child(done, "Reward/RewardText"))
                reward->getComponent<Text>()->text = "$" + std::to_string(day->reward());
            // The pay comes with the day's end: the results offer the day again or the next one.
            if (GameObject* again = child(done, "Collect"))
                if (Text* caption = again->getComponentInChildren<Text>(true))
                    caption->text = "RESTART";
            // The button keeps its object name "Collect" although its caption now says RESTART, so
            // lookups have to go on using the old name.
            listeners_.onClick(child(done, "Collect"), [d] {
                if (d)
                    d->Restart();
            });
            listeners_.onClick(child(done, "Next"), [d] {
                if (d)
                    d->NextBtn();
            });
        }
        addRestartToPause(d);
        tie(*day);
    }
    void onUpdate() override
    {
        // The vehicle is looked for on every update until the loader has one. The rest then runs a
        // single time, because the component disables itself at the end; without that, vehicleIn
        // would be repeated on each frame.
        if (!VehicleLoader::Instance || !VehicleLoader::Instance->playerVehicle)
            return;
        letTheVehicleTalk();
        // The character looked for the vehicle as it came in, before the loader had spawned it.
        if (VCarEnterExit* character = VCarEnterExit::_instance.get())
            character->SetVehicleAnimator();
        vehicleIn(*VehicleLoader::Instance->playerVehicle);
        setEnabled(false);
    }

protected:
    // The two steps a day can fill in: tie runs during creation, when there may be no vehicle yet,
    // and vehicleIn runs once as soon as the vehicle exists. Anything that touches the vehicle
    // belongs in the second.
    virtual void tie(StoryDayScript&) {}
    virtual void vehicleIn(GameObject&) {}

    // The copy constructor passes on only the Component part, so in a copy these two start empty
    // and are filled by its own onCreate.
    RiverScreens screens_;
    ButtonListeners listeners_;

private:
    void addRestartToPause(const Ref<StoryDayScript>& d)
    {
        CarUIControl* hud = CarUIControl::Instance.get();
        GameObject* pause = hud ? hud->PausePanel.get() : nullptr;
        // Without a HUD or pause panel there is nowhere to put the button, and a panel that
        // already has a "RestartDay" child is left alone so that it doesn't get a second one.
        if (!pause || child(pause, "RestartDay"))
            return;
        Button* restart = button("RestartDay", pause->transform(), {0.5f, 1}, {0, -240}, {340, 66}, "RESTART DAY", 24,
                                 Color(0.2f, 0.22f, 0.24f), {});
        // With the pivot at the top middle, the offset of -240 runs from the panel's top edge to
        // the button's top edge, not to its centre.
        restart->gameObject()->getComponent<RectTransform>()->setPivot({0.5f, 1});
        listeners_.onClick(restart->gameObject(), [d] {
            // The pause is lifted before the day restarts, and it is lifted even if the day is
            // gone by then, so the player isn't left on a paused screen.
            if (CarUIControl* h = CarUIControl::Instance.get())
                h->Unpause(false);
            if (d)
                d->Restart();
        });
    }
};

// --- day 3
// ----------------------------------------------------------------------------------------------------------------

class Day3Ties : public RiverTies
{
protected:
    // The smoke the damaged engine gives off, under the bonnet of this drive's vehicle.
    void vehicleIn(GameObject& vehicle) override
    {
        // Does nothing if the vehicle has no smoke point or if the point already carries a
        // particle system, so a vehicle never gets a second plume from here.
        VCarControl* car = vehicle.getComponent<VCarControl>();
        GameObject* point = car ? car->SmokePoint.get() : nullptr;
        if (!point || point->getComponent<ParticleSystem>())
            return;
        point->transform()->setLocalRotation(Quaternion::euler(-90.0f, 0.0f, 0.0f));
        auto* smoke = point->addComponent<ParticleSystem>();
        // At 14 particles a second living 2.2 seconds, about 31 are alive at once, well under the
        // limit of 80. The slightly negative gravity makes the smoke rise.
        smoke->rateOverTime = 14.0f;
        smoke->startLifetime = 2.2f;
        smoke->startSpeed = 1.4f;
        smoke->startSize = 0.6f;
        smoke->startColor = Color(0.45f, 0.45f, 0.45f, 0.55f);
        smoke->gravityModifier = -0.05f;
        smoke->coneAngle = 18.0f;
        smoke->shapeRadius = 0.3f;
        smoke->maxParticles = 80;
    }
    void tie(StoryDayScript& script) override
    {
        // The cast is unchecked and holds because buildDay3 puts a DAY3 on the same object as this
        // component. The other days' ties rely on the same pairing.
        auto& day = static_cast<DAY3&>(script);
        day.FaidandFaidOutPanel = screens_.fade;
        if (GameObject* dialogue = GameObject::find(DialogueRoot))
            day.TutorialDialogeUi = dialogue->getComponent<Canvas>();
        // Above the results panel, whose canvas is the story controls'.
        day.TutorialSortingOrder = 31;
        // At the lower left, where the steering was before the day's end put it away.
        RectTransform* panel = node("GarageTutorial", screens_.canvas->transform(), {0, 0}, {24, 24}, {300, 110});
        paint(panel, panelColour);
        Ref<DAY3> d(&day);
        Button* garage =
            button("Garage", panel->transform(), {0.5f, 0.5f}, {0, 0}, {270, 80}, "TO THE GARAGE", 26, accent, {});
        garage->gameObject()->getComponent<RectTransform>()->setPivot({0.5f, 0.5f});
        // Only HomeBtn depends on the day still being there; the menu is loaded either way.
        listeners_.onClick(garage->gameObject(), [d] {
            if (d)
                d->HomeBtn();
            SceneManager::load(SceneNames::Menu);
        });
        panel->gameObject()->setActive(false);
        day.TutorialPanel = panel->gameObject();
    }
};

// Home shares the farm's position, so it stands on the yard that the ground already levels there.
// Moving FarmZ moves both days' endings.
constexpr float HomeZ = StoryRiver::FarmZ;

// Day 3 runs up the road from the zone where the engine gives out to the house. Objects that the
// day reveals later are created inactive and handed to it through its fields.
void buildDay3(GameObject& root)
{
    Transform* t = root.transform();
    root.addComponent<Day3Ties>();
    auto* day = root.addComponent<DAY3>();
    onFootCharacter(t);

    zone("DamageEngin", t, onRoad(130.0f), {18, 6, 3});
    // Smoke over the road where the engine gives out, a hint that something is wrong ahead.
    GameObject* smoke = GameObject::create("SmokeOnPoint", t);
    smoke->transform()->setPosition(onRoad(132.0f, 7.0f));
    smoke->transform()->setRotation(Quaternion::euler(-90.0f, 0.0f, 0.0f));
    auto* puff = smoke->addComponent<ParticleSystem>();
    puff->rateOverTime = 6.0f;
    puff->startLifetime = 4.0f;
    puff->startSpeed = 1.0f;
    puff->startSize = 1.2f;
    puff->startColor = Color(0.5f, 0.5f, 0.5f, 0.4f);
    puff->gravityModifier = -0.02f;
    smoke->setActive(false);
    day->SmokeOnPoint = smoke;

    // Home: the house on its yard east of the road at the north end.
    const Vector3 yard = onRoad(HomeZ + 10.0f, 16.0f);
    // The walls are 4 high around a centre at 2, so they stand on the yard and end at 4, where the
    // roof's box begins. The roof is one unit wider and deeper, which leaves an overhang of half a
    // unit on each side.
    box("House", t, yard + Vector3(0, 2.0f, 0), {8, 4, 6}, colour("House Walls", Color(0.85f, 0.8f, 0.7f)));
    box("Roof", t, yard + Vector3(0, 4.5f, 0), {9, 1, 7}, colour("House Roof", Color(0.55f, 0.2f, 0.15f)));
    day->EndPoint = pad("HomePad", t, onRoad(HomeZ - 4.0f));
    day->target = beacon("HomeMarker", t, onRoad(HomeZ));
    // This zone spans HomeZ - 9.5 to HomeZ - 6.5, so a car coming from the south touches it before
    // it is fully on the pad, which starts at HomeZ - 7.5.
    zone("day3end", t, onRoad(HomeZ - 8.0f), {18, 6, 3});
    // The point lies 8 east of the road's middle and 6 north of HomeZ, inside the level yard. The
    // lift of 0.6 keeps a vehicle placed there from starting inside the ground.
    day->EndVehiclePoint = point("EndVehiclePoint", t, yard + Vector3(-8.0f, 0.6f, -4.0f), 90.0f);
    day->EndingCam = cutscene("EndingCam", t, yard + Vector3(-20.0f, 7.0f, -16.0f),
                              yard + Vector3(-16.0f, 4.0f, -12.0f), yard + Vector3(-6.0f, 1.0f, -3.0f), 4.0f);

    // The tutorial's talk starts from the day's end, never from a zone: its box is far out of reach.
    DialogueManager* tutorial =
        talk("TutorialDialogue", t, onRoad(HomeZ) + Vector3(0, 300.0f, 0), {2, 2, 2}, "Old Joe", *day,
             {{"The engine smoked all the way home! Take the truck to the GARAGE and upgrade its engine.", {}}});
    tutorial->triggerState = DialogueManager::TriggerState::Input;
    day->TutorialDialoge = tutorial->gameObject();
}

// --- day 4
// ----------------------------------------------------------------------------------------------------------------

class Day4Ties : public RiverTies
{
protected:
    void tie(StoryDayScript& script) override
    {
        auto& day = static_cast<DAY4&>(script);
        day.FaidandFaidOutPanel = screens_.fade;
        // Copies a field that onCreate fills before it calls tie; in the other order this would be
        // empty.
        day.VahecalsControls = day.carcontrolsUI;
        Transform* screens = screens_.canvas->transform();

        RectTransform* hand = node("TapTheRock", screens, {0.5f, 0.5f}, {0, 150}, {420, 70});
        hand->setPivot({0.5f, 0.5f});
        // The hint and its label let touches through, so a tap on the words still reaches the rock
        // behind them.
        paint(hand, panelColour)->raycastTarget = false;
        label(hand->transform(), "TAP THE ROCK", 32, accent)->raycastTarget = false;
        day.HandIcon = hand->gameObject()->addComponent<LessonHighlight>();
        hand->gameObject()->setActive(false);

        // May be null if no rock was tied to the day. The screens are built all the same, and each
        // use of the rock below tests for it.
        RockPullScript* rock = rock_.get();
        // Above the pedals, where the right thumb rests.
        RectTransform* pull = node("PullButton", screens, {1, 0.5f}, {-60, 50}, {220, 220});
        paint(pull, accent);
        label(pull->transform(), "HOLD TO PULL", 26, Color(0.08f, 0.06f, 0.03f));
        auto* press = pull->gameObject()->addComponent<PointerEvents>();
        Ref<RockPullScript> r(rock);
        // Pulling lasts as long as the button is held: pressing starts it and letting go ends it,
        // so both events have to be bound.
        press->add(PointerEventType::PointerDown, [r](const PointerEventData&) {
            if (r)
                r->OnButtonPress();
        });
        press->add(PointerEventType::PointerUp, [r](const PointerEventData&) {
            if (r)
                r->OnButtonUnpress();
        });
        day.PullingBtn = pull->gameObject()->addComponent<LessonHighlight>();
        pull->gameObject()->setActive(false);
        day.StonebullBtn = pull->gameObject();

        RectTransform* bar = node("PullSlider", screens, {0.5f, 1}, {0, -120}, {600, 34});
        bar->setPivot({0.5f, 1});
        paint(bar, panelColour);
        RectTransform* filled = fill("Fill", bar->transform());
        paint(filled, accent);
        auto* slider = bar->gameObject()->addComponent<Slider>();
        slider->fillRect = filled;
        // The bar only shows progress. If it were interactable, the player could drag the pull
        // forward by hand.
        slider->interactable = false;
        bar->gameObject()->setActive(false);
        if (rock)
            rock->slider = slider;
        if (rock)
            rock->FaidandFaidOutPanel = screens_.fade;
    }
    // The last step to the car is its passenger door, and the one seated beside the driver wears her clothes.
    void vehicleIn(GameObject& vehicle) override
    {
        DAY4* day = gameObject()->getComponent<DAY4>();
        VCarControl* car = vehicle.getComponent<VCarControl>();
        // The size test keeps the index inside the list. The waypoint made with the content is
        // only a rough place, replaced here by the door of the vehicle that was actually spawned.
        if (day && car && car->RightDoorPoint && day->points.size() > DAY4::DoorPoint)
            day->points[DAY4::DoorPoint] = car->RightDoorPoint;
        if (GameObject* seated = car ? car->Pessanger.get() : nullptr) {
            auto shirt = colour("Passenger Shirt", passengerShirt);
            // Inactive parts are included, since the seated passenger may still be hidden. The
            // shirt's material pointer is replaced instead of its colour being changed, so other
            // figures that share "Figure Shirt" keep their own look.
            for (MeshRenderer* part : seated->getComponentsInChildren<MeshRenderer>(true))
                for (std::shared_ptr<Material>& m : part->sharedMaterials)
                    if (m && m->name == "Figure Shirt")
                        m = shirt;
        }
    }

public:
    // Set by buildDay4 and read in tie, which connects the screen's button and slider to this
    // rock.
    Ref<RockPullScript> rock_;
};

void buildDay4(GameObject& root)
{
    Transform* t = root.transform();
    auto* ties = root.addComponent<Day4Ties>();
    auto* day = root.addComponent<DAY4>();
    onFootCharacter(t);

    // The passenger waits at the roadside, walks up to greet, then round the front of the car to its far door.
    content::FigureLook look;
    look.shirt = passengerShirt;
    const float start = StoryRiver::StartZ;
    day->Character = walker("Passenger", t, onRoad(start + 8.0f, -9.0f), 210.0f, look);
    day->TargetPoint = point("GreetingPoint", t, onRoad(start + 3.4f, -3.4f));
    // The order is the walking order: past the left front corner, across the bonnet, round to the
    // right side and back to the door. The day picks the door by its index, so adding or removing
    // a point means checking DAY4::DoorPoint.
    for (const Vector3& at : {onRoad(start + 4.4f, -2.4f), onRoad(start + 4.8f, 0.2f), onRoad(start + 4.2f, 2.6f),
                              onRoad(start + 1.6f, 2.7f), onRoad(start, 1.7f)})
        day->points.emplace_back(point("Waypoint", t, at));
    DialogueManager* greeting =
        talk("GreetingDialogue", t, onRoad(start), {14, 6, 18}, "Mara", *day,
             {{"Morning! You must be the one driving up to the village.", {{"PlayAnimation", 0}}},
              {"I'll hop in. Mind the rock that came down on the road last night!", {}}});
    // The argument 0 goes with the first spoken line and 1 with the end of the talk.
    // EndInitialDialoge is bound as well, so the day moves on only when the talk has ended.
    greeting->endDialogueEvent.bind(*day, "PlayAnimation", {1});
    greeting->endDialogueEvent.bind(*day, "EndInitialDialoge");
    day->StartDialogeObj = greeting->gameObject();

    // The rock across the road, and the yard east of it where the truck pulls it to.
    const Vector3 at = onRoad(StoryRiver::RockZ) + Vector3(0, 1.1f, 0);
    // The rock is 2.2 high and its centre is raised by 1.1, so it rests on the road.
    GameObject* stone = box("Rock", t, at, {3.4f, 2.2f, 2.6f}, colour("Rock", rock));
    stone->addComponent<BoxCollider>()->setSize({3.4f, 2.2f, 2.6f});
    auto* body = stone->addComponent<RigidBody>();
    body->setMass(600.0f);
    // A kinematic body isn't moved by forces or collisions, so the car can't simply shove the rock
    // aside. It has to be made non-kinematic before a pulling force can move it.
    body->setKinematic(true);
    auto* rope = stone->addComponent<LineRenderer>();
    rope->material = colour("Rope", Color(0.55f, 0.45f, 0.25f));
    rope->startColor = rope->endColor = Color(0.55f, 0.45f, 0.25f);
    auto* pull = stone->addComponent<RockPullScript>();
    pull->StoneRb = body;
    // This is 11 east and 3 north of the rock. The yard's centre is 14 east, so the spot lies
    // about 4.2 units from it, well inside the level radius of 20.
    pull->PullPosition = point("PullPosition", t, at + Vector3(11.0f, 0, 3.0f));
    pull->VehicleSetPoint = point("VehicleSetPoint", t, onRoad(StoryRiver::RockZ - 12.0f) + Vector3(0, 0.6f, 0), 0.0f);
    pull->pullForce = 400000.0f;
    pull->incrementSpeed = 0.5f;
    ties->rock_ = pull;

    // The drop-off before the farm.
    const float drop = StoryRiver::DropOffZ;
    // Pad and marker stand 4 units beyond the middle of the end zone. The thanks dialogue is 20
    // long around that middle, so a car on the pad is still inside it.
    day->EndPoint = pad("DropOffPad", t, onRoad(drop + 4.0f));
    day->target = beacon("DropOffMarker", t, onRoad(drop + 4.0f));
    zone("day4end", t, onRoad(drop), {18, 6, 3});
    DialogueManager* thanks = talk("DropOffDialogue", t, onRoad(drop), {16, 6, 20}, "Mara", *day,
                                   {{"Thanks for the ride, and for moving that rock!", {{"PlayAnimation", 0}}},
                                    {"Here is something for the fuel. See you around!", {}}});
    thanks->endDialogueEvent.bind(*day, "EndMission4");
    day->EndDialogeObj = thanks->gameObject();
}

// --- day 5
// ----------------------------------------------------------------------------------------------------------------

class Day5Ties : public RiverTies
{
protected:
    void tie(StoryDayScript& script) override
    {
        auto& day = static_cast<DAY5&>(script);
        // Both fields get the same overlay, so the two fades of this day can't run independently
        // of each other.
        day.FaidandFaidOutPanel = screens_.fade;
        day.FaidandFaidOutPanel1 = screens_.fade;
        // Without a loader, or with no spawn points, the day's spawnPoint is left as it was.
        if (VehicleLoader* loader = VehicleLoader::Instance.get(); loader && !loader->SpawnPoints.empty())
            day.spawnPoint = loader->SpawnPoints.front();
        Ref<DAY5> d(&day);
        // Only hitching up is passed to the day; letting go of the trailer calls nothing. The
        // handler tests the day first, as the trailer can report after it is gone.
        if (TrailerController* hitch = trailer_.get())
            hitch->onHitchChanged = [d](bool connected) {
                if (d && connected)
                    d->AttackAnimaltruck();
            };
    }

public:
    // Set by buildDay5 only if the trailer's content could be loaded; otherwise it stays empty and
    // tie skips the hitch.
    Ref<TrailerController> trailer_;
};

void buildDay5(GameObject& root)
{
    Transform* t = root.transform();
    auto* ties = root.addComponent<Day5Ties>();
    auto* day = root.addComponent<DAY5>();
    onFootCharacter(t);
    const float start = StoryRiver::StartZ;

    // The animal truck waits right behind the car: a slatted box with the sheep on the flatbed.
    if (const GameObject* original = Content::load(TrailerAndDrone::TrailerPath)) {
        // The copy is made under the day's root, so the loaded trailer itself isn't changed by the
        // slats and sheep. If loading fails, this whole block is skipped and the day's trailer
        // fields stay unset.
        GameObject* truck = GameObject::instantiate(*original, onRoad(start - 7.6f), Quaternion::identity(), t);
        truck->setName("AnimalTruck");
        auto slats = colour("Truck Slats", wood);
        Transform* bed = truck->transform();
        // These places are relative to the truck, so the load travels with it. The side slats run
        // from -2.0 to 1.2 along the bed and meet the front board there.
        for (const float side : {-0.8f, 0.8f})
            box("Slats", bed, {side, 1.45f, -0.4f}, {0.08f, 0.9f, 3.2f}, slats);
        box("Front", bed, {0, 1.45f, 1.2f}, {1.6f, 0.9f, 0.08f}, slats);
        // The three sheep stand on a diagonal, from (-0.35, -1.0) through (0, -0.2) to (0.35,
        // 0.6), which keeps them from overlapping in the narrow bed.
        for (int i = 0; i < 3; ++i)
            box("Sheep", bed, {-0.35f + 0.35f * static_cast<float>(i), 1.25f, -1.0f + 0.8f * static_cast<float>(i)},
                {0.4f, 0.45f, 0.7f}, colour("Wool", Color(0.92f, 0.9f, 0.85f)));
        day->Trailer1 = truck;
        day->TrailerRb = truck->getComponent<RigidBody>();
        ties->trailer_ = truck->getComponent<TrailerController>();
    }

    content::FigureLook boyLook;
    boyLook.shirt = Color(0.2f, 0.45f, 0.7f);
    day->boyAnimator = walker("Boy", t, onRoad(start + 4.0f, -4.0f), 135.0f, boyLook);
    content::FigureLook fatherLook;
    fatherLook.shirt = Color(0.35f, 0.5f, 0.25f);
    day->Father = walker("Father", t, onRoad(start), 0.0f, fatherLook);
    // The father rides unseen at first, so his figure stays hidden until the day needs him outside
    // the car.
    day->Father->gameObject()->setActive(false);

    DialogueManager* first =
        talk("FirstDialogue", t, onRoad(start), {14, 6, 24}, "Tom", *day,
             {{"Dad's sheep have to get to the farm across the river today.", {{"PlayAnimation", 0}}},
              {"HITCH the animal truck and take it slow. Dad rides with you!", {}}});
    first->endDialogueEvent.bind(*day, "PlayAnimation", {1});
    first->endDialogueEvent.bind(*day, "InitialDialogeEnd");
    day->StartDialoge = first->gameObject();

    // The stuck point before the ford, where the father gets out to look at the water.
    const float stuck = StoryRiver::fordZ() - 34.0f;
    day->trailerCheckpointMarker = beacon("FordMarker", t, onRoad(stuck));
    zone("StuckPoint", t, onRoad(stuck), {18, 6, 3});
    DialogueManager* look = talk("StuckDialogue", t, onRoad(stuck), {16, 6, 24}, "Ben", *day,
                                 {{"Whoa, stop here! The river is up after the rain.", {{"PlayAnimationfather", 0}}},
                                  {"Keep it slow and straight and the truck will make it across.", {}}});
    look->endDialogueEvent.bind(*day, "PlayAnimationfather", {1});
    look->endDialogueEvent.bind(*day, "OpenCarDoor");
    day->StuckPointDialoge = look->gameObject();
    // Lies over the same place as the first talk at the ford, so the two are told apart only by
    // which one the day has switched on.
    DialogueManager* onwards = talk("OnwardsDialogue", t, onRoad(stuck), {16, 6, 24}, "Ben", *day,
                                    {{"Right, on we go. The farm is just up the hill.", {}}});
    onwards->endDialogueEvent.bind(*day, "SetEndPointDis");
    day->StuckPointDialoge2 = onwards->gameObject();
    // Beyond the river, 20 units past its middle and so clear of the bank, which ends at 14.
    zone("respawn2", t, onRoad(StoryRiver::fordZ() + 20.0f));

    // The farm: the truck stands in its yard with the sheep let out into the pen.
    const float farm = StoryRiver::FarmZ;
    day->EndPoint = beacon("FarmMarker", t, onRoad(farm));
    zone("day5end", t, onRoad(farm - 6.0f), {18, 6, 3});
    // The same place as the centre of the second yard in the yards table, so the truck, pen and
    // animals below stand on level ground. The two have to be changed together.
    const Vector3 yard = onRoad(farm + 8.0f, 12.0f);
    day->AnimaltruckEndpoint = point("TruckEndPoint", t, yard + Vector3(-4.0f, 0.6f, -2.0f), 90.0f);
    // A separate, simpler truck for the ending, handed to the day as Trailer2 beside the drivable
    // Trailer1. It stays hidden until the day shows it.
    GameObject* delivered = GameObject::create("DeliveredTruck", t);
    box("Bed", delivered->transform(), yard + Vector3(-10.0f, 0.9f, -2.0f), {5.0f, 0.3f, 2.0f}, colour("Bed", wood));
    box("Slats", delivered->transform(), yard + Vector3(-10.0f, 1.6f, -2.9f), {5.0f, 1.0f, 0.1f}, colour("Slat", wood));
    delivered->setActive(false);
    day->Trailer2 = delivered;
    GameObject* animals = GameObject::create("Animals", t);
    // Rows of three: sheep 0 to 2 stand at x offsets 2.0, 3.6 and 5.2, and sheep 3 and 4 start a
    // second row 1.4 further north. The integer division i / 3 gives the row.
    for (int i = 0; i < 5; ++i)
        box("Sheep", animals->transform(),
            yard + Vector3(2.0f + 1.6f * static_cast<float>(i % 3), 0.35f, 3.0f + 1.4f * static_cast<float>(i / 3)),
            {0.5f, 0.55f, 0.9f}, colour("Wool", Color(0.92f, 0.9f, 0.85f)));
    animals->setActive(false);
    day->Animals = animals;
    day->EndingCamera = cutscene("EndingCamera", t, yard + Vector3(-18.0f, 9.0f, -14.0f),
                                 yard + Vector3(-10.0f, 5.0f, -10.0f), yard + Vector3(0, 1.0f, 2.0f), 6.0f);
    day->EndingCamera2 = cutscene("EndingCamera2", t, yard + Vector3(-9.0f, 2.2f, -9.0f),
                                  yard + Vector3(-9.0f, 2.2f, -9.0f), yard + Vector3(-5.0f, 1.4f, -2.0f), 30.0f);
    // The zone is 40 wide around a centre 12 east of the road, so it reaches 8 units west of the
    // road's middle and takes in a car that is still on the road.
    DialogueManager* thanks = talk("FarmDialogue", t, yard, {40, 8, 40}, "Ben", *day,
                                   {{"The sheep are home, every one of them.", {{"PlayAnimationfather", 0}}},
                                    {"Thank you! Here is your pay, you earned it.", {}}});
    thanks->endDialogueEvent.bind(*day, "PlayAnimationfather", {1});
    thanks->endDialogueEvent.bind(*day, "EndMission5");
    day->EndDialogeObj = thanks->gameObject();
}

} // namespace

namespace StoryRiver {

// Mission paths count from 0, so index 2 is day 3. This has to run before a river day's content is
// asked for by its path.
void add()
{
    Content::registerTemplate(StoryGrounds::missionPath(2), buildDay3);
    Content::registerTemplate(StoryGrounds::missionPath(3), buildDay4);
    Content::registerTemplate(StoryGrounds::missionPath(4), buildDay5);
}

} // namespace StoryRiver
