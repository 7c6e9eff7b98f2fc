/*
 * Builds the four free-roam missions in code: a checkpoint run, a trailer tow, a jeep pull and a
 * log delivery. Each builder adds a mission component, makes its panel under a shared canvas and
 * wires the widgets to the mission's fields and methods. It then places a trigger zone on the
 * start straight, whose control component points at the course, start points and templates. build
 * runs the four builders first, because it afterwards finds their zones, markers and courses by
 * object name to tell every mission what to hide and which courses exist. Windows, goals, gates
 * and templates start inactive, and the mission classes take over from there.
 */
#include "content/FreeRoamMissions.h"

#include "content/DrivingHud.h"
#include "content/FreeRoamScene.h"
#include "content/TrailerAndDrone.h"
#include "content/TruckVehicle.h"
#include "missions/CheckPointMission.h"
#include "missions/ItemsDelivering.h"
#include "missions/JeepPulling.h"
#include "missions/PlayerStoryScript.h"
#include "missions/TeliPoteMission.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/terrain/TerrainData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/SetupGame.h"
#include "scenes/TrailerController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace engine;

namespace {

const Color kPanel(0.06f, 0.07f, 0.1f, 0.9f);
const Color kAccent(1.0f, 0.62f, 0.1f);
const Color kWhite(1, 1, 1);
const Color kMarker(0.1f, 0.85f, 1.0f, 0.9f);

// The checkpoint run's zone stands on the start straight past the sprint's finish; the run itself goes up the trail
// from the western bend of the loop toward the western hill.
const Vector2 kCheckpointZone{500.0f, 284.0f};
// Plan points keep world x in x and world z in y. The run's line goes 120 west and 70 north, about
// 139 units. The start and the gates are placed as fractions of it, so moving an end shifts and
// respaces them all.
const Vector2 kRunFrom{430.0f, 380.0f}, kRunTo{310.0f, 450.0f};
constexpr int kRunCheckpoints = 5;
constexpr float kRunSeconds = 60.0f;

// The terrain is sampled in fractions of its size, so the plan position is divided by the width
// for x and the depth for z. This takes the terrain's corner to be at the world origin: on a
// terrain 1000 wide, x 500 samples at 0.5.
float groundAt(const TerrainData& terrain, const Vector2& p)
{
    return terrain.getInterpolatedHeight(p.x / terrain.size().x, p.y / terrain.size().z);
}

Vector3 onGround(const TerrainData& terrain, const Vector2& p, float up = 0.0f)
{
    return {p.x, groundAt(terrain, p) + up, p.y};
}

// Heading in degrees of the way from a to b on the plan (0 north, 90 east).
float heading(const Vector2& a, const Vector2& b)
{
    // The arguments are x first and then y, the reverse of the usual order, so that zero points
    // along +z and angles grow clockwise as a yaw does. For the checkpoint run, atan2(-120, 70)
    // gives about -59.7 degrees, which is north-west.
    return std::atan2(b.x - a.x, b.y - a.y) * math::rad2Deg;
}

// Makes a part to look at and nothing more: it has no collider, so a caller that needs something
// solid adds one itself, as logTruck does. Each call makes its own material, so recolouring one
// part leaves the others as they are.
GameObject* drawn(const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh, const Color& c,
                  const Vector3& at = Vector3::zero())
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setLocalPosition(at);
    o->addComponent<MeshFilter>()->mesh = std::move(mesh);
    // The colour's alpha picks the shader. kMarker with 0.9 gets the transparent one, while a
    // colour given without an alpha, such as the flag's, is drawn as lit and opaque.
    auto look = std::make_shared<Material>(name, c.a < 1.0f ? ShaderKind::Transparent : ShaderKind::Lit);
    look->setColor(c);
    o->addComponent<MeshRenderer>(look);
    return o;
}

// A zone the vehicle drives into: a trigger box with the tag, and a ring on the ground with a flag to find it by.
GameObject* zone(const std::string& name, const std::string& tag, const TerrainData& terrain, const Vector2& at,
                 const Vector3& size)
{
    // Only the tag, the position and the trigger are made here. What the player sees comes from a
    // separate marker call, so a zone and its ring can be shown or hidden apart unless the caller
    // parents one to the other.
    GameObject* o = GameObject::create(name);
    o->setTag(tag);
    o->transform()->setPosition(onGround(terrain, at));
    auto* box = o->addComponent<BoxCollider>();
    box->setSize(size);
    // The box is sunk one unit into the ground so that it still reaches a vehicle where the
    // terrain dips. With a height of 6 the centre is at 2 and the box spans from -1 to 5 around
    // the ground height at the zone's middle.
    box->setCenter({0, size.y * 0.5f - 1.0f, 0});
    box->setTrigger(true);
    return o;
}

GameObject* marker(const std::string& name, const TerrainData& terrain, const Vector2& at, float radius)
{
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(onGround(terrain, at));
    drawn("Ring", o->transform(), PrimitiveMeshes::cylinder(radius, 0.06f, 40), kMarker, {0, 0.05f, 0});
    drawn("Pole", o->transform(), PrimitiveMeshes::cylinder(0.08f, 5.0f), Color(0.9f, 0.9f, 0.9f),
          {radius + 0.5f, 2.5f, 0});
    drawn("Flag", o->transform(), PrimitiveMeshes::cube({1.6f, 1.0f, 0.04f}), Color(0.1f, 0.85f, 1.0f),
          {radius + 1.3f, 4.4f, 0});
    return o;
}

// Gives a place and a direction to put a vehicle or an object at. The point is one unit above the
// ground, so what is put there does not start sunk into the terrain, and only the yaw is set, so a
// slope is not followed.
Transform* mark(const std::string& name, const TerrainData& terrain, const Vector2& at, float headingDegrees)
{
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(onGround(terrain, at, 1.0f));
    o->transform()->setRotation(Quaternion::euler(0, headingDegrees, 0));
    return o->transform();
}

// --- the mission windows
RectTransform* node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size)
{
    // One value serves as both anchors and the pivot, so an offset is measured between matching
    // points of parent and child. With {0.5, 1} and y -22, the top edge lies 22 below the parent's
    // top. Callers that want to fill the parent widen the anchors afterwards and rely on the zero
    // size they passed.
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors(anchor, anchor);
    r->setPivot(anchor);
    r->setSizeDelta(size);
    r->setAnchoredPosition(at);
    return r;
}

Text* label(Transform* parent, const std::string& name, const std::string& text, int size, const Color& c,
            Vector2 at = {0, 0}, Vector2 box = {0, 0})
{
    RectTransform* r = node(name, parent, {0.5f, 0.5f}, at, box);
    // A label given no box is stretched over its whole parent, which is how captions fill buttons
    // and counters. Only the width is tested, so a box with zero width and some height is
    // stretched too.
    if (box.x == 0) {
        r->setAnchors({0, 0}, {1, 1});
        r->setSizeDelta({0, 0});
    }
    auto* t = r->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->font = "DejaVuSans-Bold";
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

// The click is bound by the method's name as a string, so the compiler does not check it. When a
// mission method is renamed, the string passed here has to change with it.
Button* button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, const std::string& caption,
               Component& target, const std::string& method)
{
    RectTransform* r = node(name, parent, anchor, at, {220, 62});
    r->gameObject()->addComponent<Image>()->color = kAccent;
    label(r->transform(), "Label", caption, 24, Color(0.08f, 0.06f, 0.03f));
    auto* b = r->gameObject()->addComponent<Button>();
    b->bindCall(target, method);
    return b;
}

// The window is 520 by 280 and starts hidden until its mission shows it. Two buttons of width 220
// centred at -120 and 120 leave a gap of 20 between them and 30 at each side, so a wider button
// needs a wider window.
RectTransform* window(const std::string& name, Transform* parent, const std::string& title)
{
    RectTransform* r = node(name, parent, {0.5f, 0.5f}, {0, 20}, {520, 280});
    r->gameObject()->addComponent<Image>()->color = kPanel;
    label(r->transform(), "Title", title, 28, kAccent, {0, 100}, {480, 44});
    r->gameObject()->setActive(false);
    return r;
}

// Three of the missions take their bar from here. The slider drives the rect stored in fillRect,
// so the fill starts stretched over the bar's full area. The bar begins hidden, 80 below the
// parent's top, which clears the timer and count boxes that end at 72.
Slider* progress(Transform* parent)
{
    RectTransform* r = node("Progress", parent, {0.5f, 1.0f}, {0, -80}, {340, 12});
    r->gameObject()->addComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    auto* bar = r->gameObject()->addComponent<Slider>();
    RectTransform* fill = node("Fill", r->transform(), {0, 0}, {0, 0}, {0, 0});
    fill->setAnchors({0, 0}, {1, 1});
    fill->gameObject()->addComponent<Image>()->color = kAccent;
    bar->fillRect = fill;
    r->gameObject()->setActive(false);
    return bar;
}

// Sets up the mission component and its panel first, then the course in the world. The two sides
// meet in the mission's TotalMission list and in the control on the zone, which holds the limit,
// the gates and the restart point.
void checkpointRun(const TerrainData& terrain, Transform* ui)
{
    GameObject* holder = GameObject::create("CheckPointMission");
    auto* mission = holder->addComponent<CheckPointMission>();
    GameObject* panel = node("Checkpoints", ui, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    // The panel is made with zero size and then stretched over the canvas, so children anchored to
    // its top, bottom or middle are placed against the full canvas.
    panel->getComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
    Transform* p = panel->transform();

    // The offer inside the zone: what the run pays and its limit, and START.
    RectTransform* offer = node("Offer", p, {0.5f, 0.0f}, {0, 200}, {420, 150});
    offer->gameObject()->addComponent<Image>()->color = kPanel;
    label(offer->transform(), "Title", "CHECKPOINT RUN", 24, kAccent, {0, 50}, {400, 34});
    label(offer->transform(), "Caption", "Reward $           Time", 18, Color(0.8f, 0.85f, 0.9f), {0, 14}, {400, 28});
    mission->RewardMission =
        label(offer->transform(), "Reward", "", 22, Color(0.4f, 1.0f, 0.4f), {-60, -16}, {160, 30});
    mission->TotalTime = label(offer->transform(), "Time", "", 22, kWhite, {110, -16}, {120, 30});
    // Anchor and pivot are both at the bottom centre, so y -70 hangs the button below the offer's
    // box. It takes up 70 to 8 units under the edge, and since the box starts at 200, it still
    // sits 130 above the bottom of the canvas.
    button("Start", offer->transform(), {0.5f, 0.0f}, {0, -70}, "START", *mission, "MissionPlayBtnDown");
    offer->gameObject()->setActive(false);
    mission->StartMissionBtn = offer->gameObject();

    RectTransform* ready = node("GetReady", p, {0.5f, 0.5f}, {0, 60}, {420, 80});
    ready->gameObject()->addComponent<Image>()->color = kPanel;
    label(ready->transform(), "Text", "GET READY...", 32, kAccent);
    ready->gameObject()->setActive(false);
    mission->MissionStartPanel = ready->gameObject();

    // The run's clock and count at the top, above the race panel with its arrow; shown while a run counts.
    RectTransform* clock = node("Timer", p, {0.5f, 1.0f}, {-90, -22}, {160, 50});
    clock->gameObject()->addComponent<Image>()->color = kPanel;
    mission->ShowTimer = label(clock->transform(), "Text", "00:00", 28, kWhite);
    RectTransform* count = node("Count", p, {0.5f, 1.0f}, {90, -22}, {160, 50});
    count->gameObject()->addComponent<Image>()->color = kPanel;
    mission->ItemCollectedCount = label(count->transform(), "Text", "0", 28, kAccent, {-30, 0}, {60, 50});
    mission->TotelCheckPoints = label(count->transform(), "Total", "", 28, kWhite, {30, 0}, {80, 50});
    mission->slider = progress(p);
    // The mission is handed the texts inside these two boxes and not the boxes themselves, so
    // whatever shows a box has to reach it from its text or by name. Keep that in mind before
    // changing how they are nested.
    clock->gameObject()->setActive(false);
    count->gameObject()->setActive(false);

    RectTransform* done = window("Complete", p, "RUN COMPLETE!");
    label(done->transform(), "Caption", "Reward", 20, Color(0.8f, 0.85f, 0.9f), {-90, 40}, {160, 34});
    mission->MissionReward = label(done->transform(), "Reward", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 40}, {160, 34});
    label(done->transform(), "TotalCaption", "Total", 20, Color(0.8f, 0.85f, 0.9f), {-90, 0}, {160, 34});
    mission->TotalReward = label(done->transform(), "Total", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 0}, {160, 34});
    button("Continue", done->transform(), {0.5f, 0.5f}, {-120, -90}, "CONTINUE", *mission, "ContiniouMission");
    button("Restart", done->transform(), {0.5f, 0.5f}, {120, -90}, "AGAIN", *mission, "RestartMission");
    mission->MissionComplete = done->gameObject();
    RectTransform* failed = window("Failed", p, "TIME IS UP");
    label(failed->transform(), "Caption", "Every checkpoint within", 20, Color(0.8f, 0.85f, 0.9f), {0, 40}, {460, 34});
    mission->FaildPanelTotalTime = label(failed->transform(), "Limit", "", 28, kWhite, {0, 0}, {200, 34});
    button("Continue", failed->transform(), {0.5f, 0.5f}, {-120, -90}, "CONTINUE", *mission, "ContiniouMission");
    button("Restart", failed->transform(), {0.5f, 0.5f}, {120, -90}, "RETRY", *mission, "RestartMission");
    mission->MissionFaild = failed->gameObject();
    // The driving controls are only linked if the HUD already exists when the missions are built.
    // Without one, CarControls keeps its default and the rest of the mission is set up just the
    // same.
    if (CarUIControl* hud = CarUIControl::Instance.get())
        mission->CarControls = hud->ArrowControls;

    // The world: the zone with its marker, the start and the checkpoints up the trail.
    GameObject* site = zone("Checkpoint Run", CheckPointMission::ZoneTag, terrain, kCheckpointZone, {16, 6, 16});
    auto* control = site->addComponent<CheckPointMissionsControl>();
    control->index = 1;
    control->elapsedTime = kRunSeconds;
    // The count comes from the same constant as the loop that makes the gates, so the number to
    // collect and the number standing on the course cannot drift apart.
    control->TotalCheckPointsCount = static_cast<float>(kRunCheckpoints);
    control->MainCheckPoint = marker("Checkpoint Run Marker", terrain, kCheckpointZone, 6.0f);
    GameObject* run = GameObject::create("Checkpoint Run Course");
    control->CurrentMissions = run;
    const float way = heading(kRunFrom, kRunTo);
    // The vehicle starts at 0.12 of the line, near (415.6, 388.4), already turned up the trail.
    // The first gate at 0.3 is then about 25 units ahead, so the run does not begin inside a
    // trigger.
    control->RestartCarPosition = mark("Checkpoint Run Start", terrain, kRunFrom + (kRunTo - kRunFrom) * 0.12f, way);
    // The gates stand at 0.3, 0.45, 0.6, 0.75 and 0.9 of the line, from (394, 401) to (322, 443),
    // about 20.8 units apart. With a trigger radius of 6, neighbours do not overlap. More than
    // five gates at this step would run past the end of the line.
    for (int i = 0; i < kRunCheckpoints; ++i) {
        const Vector2 at = kRunFrom + (kRunTo - kRunFrom) * (0.3f + 0.15f * static_cast<float>(i));
        GameObject* gate = GameObject::create("Checkpoint " + std::to_string(i + 1), run->transform());
        gate->setTag(CheckPointMission::CheckpointTag);
        gate->transform()->setPosition(onGround(terrain, at));
        auto* trigger = gate->addComponent<CapsuleCollider>();
        // The trigger is one unit wider than the drawn ring, so a vehicle that just brushes the
        // ring still counts as passing.
        trigger->setRadius(6.0f);
        trigger->setHeight(12.0f);
        trigger->setTrigger(true);
        drawn("Ring", gate->transform(), PrimitiveMeshes::cylinder(5.0f, 0.06f, 36), Color(1.0f, 0.85f, 0.1f, 0.85f),
              {0, 0.1f, 0});
        drawn("Beacon", gate->transform(), PrimitiveMeshes::cylinder(0.2f, 6.0f), Color(1.0f, 0.85f, 0.1f),
              {0, 3.0f, 0});
        // Gates wait inactive and are listed in the order they stand along the trail, starting
        // from the end nearest the start point. Being children of the course, they also disappear
        // when the course is switched off.
        gate->setActive(false);
        control->MissionCheckPoints.emplace_back(gate);
    }
    mission->TotalMission.emplace_back(run);
}

// The trailer transport's zone stands just past the checkpoint run's on the start straight; the tow runs along the
// northern trail from beside the river's western ford.
const Vector2 kTrailerZone{500.0f, 306.0f};
const Vector2 kTowFrom{470.0f, 860.0f}, kTowTo{650.0f, 810.0f};

// A load of boxes strapped on a trailer's deck, only to be seen.
GameObject* trailerLoad()
{
    // The load's origin is the surface it stands on: the lower boxes are 1 high and centred at
    // 0.5, so they rest on zero. The top box spans 1.0 to 1.8 and bridges the gap of 0.2 between
    // them. No part has a collider, so the load adds nothing to the trailer's physics. It stays
    // inactive as a template.
    GameObject* load = GameObject::create("Trailer Load");
    Transform* t = load->transform();
    const Color wood(0.55f, 0.38f, 0.2f);
    drawn("Box", t, PrimitiveMeshes::cube({1.4f, 1.0f, 1.4f}), wood, {0, 0.5f, -0.9f});
    drawn("Box", t, PrimitiveMeshes::cube({1.4f, 1.0f, 1.4f}), Color(0.5f, 0.34f, 0.18f), {0, 0.5f, 0.7f});
    drawn("Box", t, PrimitiveMeshes::cube({1.0f, 0.8f, 1.0f}), wood, {0, 1.4f, -0.2f});
    drawn("Strap", t, PrimitiveMeshes::cube({1.5f, 0.05f, 0.1f}), Color(0.9f, 0.75f, 0.1f), {0, 1.02f, -0.9f});
    load->setActive(false);
    return load;
}

// Follows the pattern of the checkpoint run, but without a clock, a count or a failure window, so
// this mission has no time limit to show. Its start button calls FaidOutPlay, and the full-screen
// fade panel is handed over for that change of scene.
void trailerRun(const TerrainData& terrain, Transform* ui)
{
    GameObject* holder = GameObject::create("TeliPoteMission");
    auto* mission = holder->addComponent<TeliPoteMission>();
    GameObject* panel = node("Trailer", ui, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    panel->getComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
    Transform* p = panel->transform();

    RectTransform* offer = node("Offer", p, {0.5f, 0.0f}, {0, 200}, {420, 150});
    offer->gameObject()->addComponent<Image>()->color = kPanel;
    label(offer->transform(), "Title", "TRAILER TRANSPORT", 24, kAccent, {0, 50}, {400, 34});
    label(offer->transform(), "Caption", "Reward $", 18, Color(0.8f, 0.85f, 0.9f), {-60, 10}, {160, 28});
    mission->RewardMission = label(offer->transform(), "Reward", "", 22, Color(0.4f, 1.0f, 0.4f), {40, 10}, {160, 30});
    button("Start", offer->transform(), {0.5f, 0.0f}, {0, -70}, "START", *mission, "FaidOutPlay");
    offer->gameObject()->setActive(false);
    mission->StartMissionBtn = offer->gameObject();

    RectTransform* fade = node("Fade", p, {0, 0}, {0, 0}, {0, 0});
    fade->setAnchors({0, 0}, {1, 1});
    fade->gameObject()->addComponent<Image>()->color = Color(0.02f, 0.02f, 0.03f, 0.96f);
    label(fade->transform(), "Text", "HITCHING THE TRAILER...", 30, kAccent);
    fade->gameObject()->setActive(false);
    mission->FaidOutPanel = fade->gameObject();

    RectTransform* done = window("Complete", p, "DELIVERED!");
    label(done->transform(), "Caption", "Reward", 20, Color(0.8f, 0.85f, 0.9f), {-90, 40}, {160, 34});
    mission->MissionReward = label(done->transform(), "Reward", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 40}, {160, 34});
    label(done->transform(), "TotalCaption", "Total", 20, Color(0.8f, 0.85f, 0.9f), {-90, 0}, {160, 34});
    mission->TotalReward = label(done->transform(), "Total", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 0}, {160, 34});
    button("Continue", done->transform(), {0.5f, 0.5f}, {-120, -90}, "CONTINUE", *mission, "ContiniouMission");
    button("Restart", done->transform(), {0.5f, 0.5f}, {120, -90}, "AGAIN", *mission, "RestartMission");
    mission->MissionComplete = done->gameObject();
    if (CarUIControl* hud = CarUIControl::Instance.get())
        mission->CarControls = hud->ArrowControls;

    GameObject* site = zone("Trailer Transport", TeliPoteMission::ZoneTag, terrain, kTrailerZone, {16, 6, 12});
    auto* control = site->addComponent<TeliPoteMissionControls>();
    control->index = 1;
    control->CheckPoint = marker("Trailer Transport Marker", terrain, kTrailerZone, 5.0f);
    GameObject* tow = GameObject::create("Trailer Transport Course");
    control->MissionNo = tow;
    // The tow heads 180 east and 50 south, a yaw of about 105.5 degrees. The vehicle's start and
    // the trailer's home share this yaw, so the two stand in line.
    const float way = heading(kTowFrom, kTowTo);
    const Vector2 along = (kTowTo - kTowFrom).normalized();
    const Vector2 vehicleAt = kTowFrom + (kTowTo - kTowFrom) * 0.1f;
    control->VehicalPosition = mark("Trailer Transport Start", terrain, vehicleAt, way);
    // The trailer stands 8 units straight behind the vehicle: the vehicle is at (488, 855) and the
    // trailer near (480.3, 857.1). The next line lifts the point, so together with the 1 from mark
    // the trailer starts 1.3 above the ground.
    control->TralierSpwanPoint = mark("Trailer Home", terrain, vehicleAt - along * 8.0f, way);
    control->TralierSpwanPoint->setPosition(control->TralierSpwanPoint->position() + Vector3::up() * 0.3f);
    // If the trailer cannot be loaded, the zone, the start and the goal are still built, but
    // Tralier and templatespawnPoint stay unset.
    if (const GameObject* original = Content::load(TrailerAndDrone::TrailerPath)) {
        GameObject* trailer = GameObject::instantiate(*original, control->TralierSpwanPoint->position(),
                                                      control->TralierSpwanPoint->rotation(), tow->transform());
        trailer->setName("Mission Trailer");
        // The copy is parked: its own hitching is switched off and its body is kinematic, so it
        // neither couples to a passing vehicle nor rolls away. Whatever starts the tow has to undo
        // both before the trailer can be pulled by physics.
        if (auto* hitch = trailer->getComponent<TrailerController>())
            hitch->setEnabled(false);
        if (auto* body = trailer->getComponent<RigidBody>())
            body->setKinematic(true);
        GameObject* deck = GameObject::create("LoadPoint", trailer->transform());
        deck->transform()->setLocalPosition({0, 0.75f, -0.6f});
        control->Tralier = trailer;
        control->templatespawnPoint = deck->transform();
    }
    control->templateItemsToSpawn = trailerLoad();
    GameObject* goal = zone("Trailer Transport Goal", TeliPoteMission::EndTag, terrain,
                            kTowFrom + (kTowTo - kTowFrom) * 0.6f, {14, 6, 14});
    // The goal and its flag are positioned in world space before they are parented, so setParent
    // has to keep world positions. With the flag under the goal and the goal under the course, one
    // switch on the goal shows or hides both.
    goal->transform()->setParent(tow->transform());
    GameObject* flag = marker("Goal Marker", terrain, kTowFrom + (kTowTo - kTowFrom) * 0.6f, 6.0f);
    flag->transform()->setParent(goal->transform());
    goal->setActive(false);
    control->target = goal;
    mission->TotalMission.emplace_back(tow);
}

// The pulling site stands on the start straight past the transport's zone: a jeep stuck east of the straight, and the
// vehicle is put facing it with the line between them.
const Vector2 kPullZone{500.0f, 340.0f};
// All three points share z 330, so the pull is a straight line from east to west. The jeep moves
// 14 units, from x 527 to 513, and ends 9 short of the vehicle at 504. Moving one of the points
// off that line would also make the fixed yaws of 90 and -90 wrong.
const Vector2 kPullFrom{504.0f, 330.0f}, kJeepAt{527.0f, 330.0f}, kPullTo{513.0f, 330.0f};

// The stuck jeep: an olive body on four wheels, heavy enough to need the pull, with the line it is pulled by.
GameObject* stuckJeep(const TerrainData& terrain)
{
    GameObject* jeep = GameObject::create("Stuck Jeep");
    // The wheels and the collider both reach 0.7 below the jeep's origin, so 0.75 leaves it 0.05
    // clear of the ground. Changing the wheel size or the box means changing this height too.
    jeep->transform()->setPosition(onGround(terrain, kJeepAt, 0.75f));
    // Turned to face west, so the bonnet points at the vehicle, which looks east from kPullFrom.
    jeep->transform()->setRotation(Quaternion::euler(0, -90, 0));
    Transform* t = jeep->transform();
    const Color olive(0.33f, 0.4f, 0.2f);
    drawn("Body", t, PrimitiveMeshes::cube({1.7f, 0.8f, 3.6f}), olive, {0, 0.1f, 0});
    drawn("Hood", t, PrimitiveMeshes::cube({1.6f, 0.5f, 1.2f}), Color(0.3f, 0.36f, 0.18f), {0, 0.65f, 1.1f});
    drawn("Frame", t, PrimitiveMeshes::cube({1.6f, 0.9f, 0.08f}), Color(0.15f, 0.15f, 0.15f), {0, 0.95f, 0.4f});
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.2f, 1.2f})
            drawn("Wheel", t, PrimitiveMeshes::cube({0.3f, 0.7f, 0.7f}), Color(0.08f, 0.08f, 0.08f), {x, -0.35f, z});
    auto* box = jeep->addComponent<BoxCollider>();
    box->setSize({1.7f, 1.2f, 3.6f});
    box->setCenter({0, -0.1f, 0});
    auto* body = jeep->addComponent<RigidBody>();
    body->setMass(900.0f);
    // Stuck in the mud: it drags, and comes out slowly.
    body->setDrag(4.0f);
    // Pitch and roll are locked, so the pull cannot tip the jeep over, while it can still turn
    // about the vertical axis.
    body->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    // Kinematic until the pull starts, so a vehicle that bumps into the jeep cannot shift it. The
    // mass and the drag only matter once this is lifted.
    body->setKinematic(true);
    auto* rope = jeep->addComponent<LineRenderer>();
    rope->material = std::make_shared<Material>("Pull Line", ShaderKind::Lines);
    rope->startColor = rope->endColor = Color(0.85f, 0.8f, 0.6f);
    rope->setEnabled(false);
    return jeep;
}

// This mission has no offer window and no start button. The player's inputs here are the hold
// button and the single button of the closing window, and there is no failure window because
// nothing is timed.
void jeepPull(const TerrainData& terrain, Transform* ui)
{
    GameObject* holder = GameObject::create("JeepPulling");
    auto* mission = holder->addComponent<JeepPulling>();
    mission->incrementSpeed = 0.25f;
    mission->pullForce = 720000.0f;
    GameObject* panel = node("Pulling", ui, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    panel->getComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
    Transform* p = panel->transform();

    RectTransform* fade = node("Fade", p, {0, 0}, {0, 0}, {0, 0});
    fade->setAnchors({0, 0}, {1, 1});
    fade->gameObject()->addComponent<Image>()->color = Color(0.02f, 0.02f, 0.03f, 0.96f);
    label(fade->transform(), "Text", "PULL THE JEEP OUT!", 30, kAccent);
    fade->gameObject()->setActive(false);
    mission->FaidandFaidOutPanel = fade->gameObject();

    GameObject* pulling = node("PullingCanv", p, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    pulling->getComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
    RectTransform* hold = node("Pull", pulling->transform(), {0.5f, 0.0f}, {0, 130}, {240, 64});
    hold->gameObject()->addComponent<Image>()->color = kAccent;
    label(hold->transform(), "Label", "HOLD TO PULL", 24, Color(0.08f, 0.06f, 0.03f));
    auto* press = hold->gameObject()->addComponent<PointerEvents>();
    // Holding needs both the press and the release, which a Button's single click does not give,
    // so the two pointer events are wired by hand. The handlers keep a plain pointer to the
    // mission, which therefore has to live as long as this button.
    press->add(PointerEventType::PointerDown, [mission](const PointerEventData&) { mission->OnButtonPress(); });
    press->add(PointerEventType::PointerUp, [mission](const PointerEventData&) { mission->OnButtonUnpress(); });
    mission->PullingBtn = hold->gameObject();
    pulling->setActive(false);
    mission->PullingCanv = pulling;
    mission->slider = progress(p);
    // Moves the shared bar design from 80 down to 220 below the top, as there are no clock and
    // count boxes here for it to sit under.
    mission->slider->gameObject()->getComponent<RectTransform>()->setAnchoredPosition({0, -220});

    RectTransform* done = window("Complete", p, "JEEP PULLED OUT!");
    label(done->transform(), "Caption", "Reward", 20, Color(0.8f, 0.85f, 0.9f), {-90, 40}, {160, 34});
    mission->MissionReward = label(done->transform(), "Reward", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 40}, {160, 34});
    label(done->transform(), "TotalCaption", "Total", 20, Color(0.8f, 0.85f, 0.9f), {-90, 0}, {160, 34});
    mission->TotalReward = label(done->transform(), "Total", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 0}, {160, 34});
    button("Continue", done->transform(), {0.5f, 0.5f}, {0, -90}, "CONTINUE", *mission, "NextBtn");
    mission->MissionCompleted = done->gameObject();
    if (CarUIControl* hud = CarUIControl::Instance.get()) {
        mission->VahicalControls = hud->ArrowControls;
        mission->MinimapRanderBtn = hud->Map;
    }

    GameObject* site = zone("Pulling Site", JeepPulling::SiteTag, terrain, kPullZone, {16, 6, 10});
    auto* detection = site->addComponent<PullingCarDetection>();
    detection->index = 1;
    GameObject* root = GameObject::create("Pulling Site Course");
    detection->MissionNo = root;
    detection->CheckPoints = marker("Pulling Site Marker", terrain, kPullZone, 5.0f);
    GameObject* jeep = stuckJeep(terrain);
    jeep->transform()->setParent(root->transform());
    detection->pullcar = jeep;
    detection->pullcarRigdbody = jeep->getComponent<RigidBody>();
    // The point where the jeep counts as pulled out. mark puts it 1 above the ground while the
    // jeep's origin rides at 0.75, so the two differ in height even when they match on the plan.
    detection->pullcarpoint = mark("Pull Point", terrain, kPullTo, 0.0f);
    detection->VahicalPosition = mark("Pulling Position", terrain, kPullFrom, 90.0f);
    // Both boxes around the pulling position are triggers and start disabled, so driving through
    // the spot has no effect until the mission enables them. The barrier sits exactly at that
    // position and keeps the collider's default size.
    auto* place = detection->VahicalPosition->gameObject()->addComponent<BoxCollider>();
    place->setTrigger(true);
    place->setSize({3, 2, 5});
    place->setEnabled(false);
    auto* barrier = GameObject::create("Barrier", detection->VahicalPosition.get())->addComponent<BoxCollider>();
    barrier->setTrigger(true);
    barrier->setEnabled(false);
    detection->VahicalBariar = barrier;
    // The way back lies 12 south of the zone's centre at z 328, facing north. The zone's box
    // starts at z 335, so a vehicle put back here does not have its centre inside the trigger that
    // would begin the mission again.
    mission->SpwanPoint = mark("Pulling Respawn", terrain, kPullZone - Vector2(0, 12), 0.0f);
    mission->TotalMission.emplace_back(root);
}

// The wood delivery's zone stands on the start straight past the pulling site; its truck is parked on the trail that
// leaves the straight to the north-west, with the log pile further up the trail and the sawmill's yard beyond it.
const Vector2 kWoodZone{500.0f, 321.0f};
// The trail runs 70 west and 110 north, about 130 units. The parked truck, the piles and the yard
// are all placed by fractions of it through the along helper in woodDelivery.
const Vector2 kLogTrailFrom{500.0f, 270.0f}, kLogTrailTo{430.0f, 380.0f};

// A log truck: the start truck with its bed made to carry: a floor, sides and a tailgate with stakes, the bed's
// volume that counts the logs in it and the point the logs are put at. Kept hidden as the template of the trucks the
// mission spawns.
GameObject* logTruck()
{
    const GameObject* original = Content::load(TruckVehicle::Path);
    // Callers have to expect null here: woodDelivery then leaves out the parked truck, and
    // DummyCar and MissionCarspawnPoint stay unset.
    if (!original)
        return nullptr;
    GameObject* truck = GameObject::instantiate(*original);
    truck->setActive(false);
    truck->setName("Log Truck");
    // The body's box keeps the cab and the bonnet; the bed is open.
    if (Transform* body = truck->transform()->find("Body"))
        if (auto* box = body->gameObject()->getComponent<BoxCollider>()) {
            // In the body's own space the box now runs from z -0.6 to 2.3, ending at the front
            // face of the headboard added below. If it still covered the bed, the logs would
            // collide with the body and could not lie in it.
            box->setSize({1.9f, 1.0f, 2.9f});
            box->setCenter({0, 0, 0.85f});
        }
    Transform* t = truck->transform();
    const Color steel(0.25f, 0.25f, 0.27f);
    // Makes a part that is drawn and collides with the same size, so the logs rest on and are held
    // by exactly what the player sees.
    auto solid = [&](const std::string& name, const Vector3& size, const Vector3& at) {
        GameObject* o = drawn(name, t, PrimitiveMeshes::cube(size), steel, at);
        o->addComponent<BoxCollider>()->setSize(size);
    };
    solid("BedFloor", {1.9f, 0.1f, 1.7f}, {0, 0.37f, -1.45f});
    for (float x : {-0.91f, 0.91f}) {
        solid("BedSide", {0.08f, 0.5f, 1.7f}, {x, 0.65f, -1.45f});
        for (float z : {-2.2f, -0.75f})
            solid("Stake", {0.08f, 0.6f, 0.08f}, {x, 1.2f, z});
    }
    solid("Tailgate", {1.9f, 0.5f, 0.08f}, {0, 0.65f, -2.26f});
    solid("Headboard", {1.9f, 1.0f, 0.08f}, {0, 0.9f, -0.64f});
    GameObject* bed = GameObject::create("BedVolume", t);
    bed->transform()->setLocalPosition({0, 0.85f, -1.45f});
    // The trigger spans heights 0.4 to 1.3, while the floor's top is at 0.42. A log lying on the
    // floor has its centre at about 0.58 and is well inside, and one that rolls over a side leaves
    // the volume and can be told apart from the load.
    auto* volume = bed->addComponent<BoxCollider>();
    volume->setSize({1.8f, 0.9f, 1.65f});
    volume->setTrigger(true);
    truck->addComponent<DelivertemControler>();
    GameObject* point = GameObject::create("SwpanPoint", t);
    // The floor's top is at 0.42 and a log's radius is 0.16, so logs put at 0.75 start 0.17 above
    // the floor and drop gently instead of starting inside it.
    point->transform()->setLocalPosition({0, 0.75f, -1.45f});
    truck->addComponent<ObjectssPooing>()->SwpanPoint = point->transform();
    return truck;
}

// Four logs side by side along the bed, each a body of its own that can roll off.
GameObject* logLoad()
{
    // The load has to fit the bed of logTruck. Each log is 1.5 long and the space between tailgate
    // and headboard is 1.54, which leaves 0.02 at each end when the load is centred on the spawn
    // point. Lengthening the logs means lengthening the bed.
    GameObject* load = GameObject::create("Log Load");
    const Color bark(0.42f, 0.28f, 0.15f);
    for (int i = 0; i < 4; ++i) {
        GameObject* log = GameObject::create("Log", load->transform());
        log->setTag(DelivertemControler::LogTag);
        // The logs sit at x -0.6, -0.2, 0.2 and 0.6. With a diameter of 0.32 there is 0.08 between
        // neighbours, so they do not start overlapped and push each other apart. The outer ones
        // reach 0.76, inside the sides at 0.87.
        log->transform()->setLocalPosition({-0.6f + 0.4f * static_cast<float>(i), 0.0f, 0.0f});
        // Cylinders and capsules stand upright by default, so the log is tipped by 90 degrees to
        // lie lengthwise in the bed.
        log->transform()->setLocalRotation(Quaternion::euler(90, 0, 0));
        drawn("Wood", log->transform(), PrimitiveMeshes::cylinder(0.16f, 1.5f, 12), bark);
        // A thinner cylinder that is 0.02 longer than the bark, so a pale disc shows 0.01 beyond
        // it at each end.
        drawn("End", log->transform(), PrimitiveMeshes::cylinder(0.13f, 1.52f, 12), Color(0.8f, 0.65f, 0.42f));
        auto* round = log->addComponent<CapsuleCollider>();
        round->setRadius(0.16f);
        round->setHeight(1.5f);
        log->addComponent<RigidBody>()->setMass(40.0f);
    }
    load->setActive(false);
    return load;
}

void woodDelivery(const TerrainData& terrain, Transform* ui)
{
    GameObject* holder = GameObject::create("ItemsDelivering");
    auto* mission = holder->addComponent<ItemsDelivering>();
    // The hidden truck serves twice: as the template the mission spawns from and as the source of
    // the parked copy made further down, so it has to be built before that block.
    mission->SpwanMissionVehicle = logTruck();
    GameObject* panel = node("Wood", ui, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
    panel->getComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
    Transform* p = panel->transform();

    RectTransform* offer = node("Offer", p, {0.5f, 0.0f}, {0, 200}, {420, 150});
    offer->gameObject()->addComponent<Image>()->color = kPanel;
    label(offer->transform(), "Title", "WOOD DELIVERY", 24, kAccent, {0, 50}, {400, 34});
    label(offer->transform(), "Caption", "Reward $           Time", 18, Color(0.8f, 0.85f, 0.9f), {0, 14}, {400, 28});
    mission->RewardMission =
        label(offer->transform(), "Reward", "", 22, Color(0.4f, 1.0f, 0.4f), {-60, -16}, {160, 30});
    mission->TotalTime = label(offer->transform(), "Time", "", 22, kWhite, {110, -16}, {120, 30});
    button("Start", offer->transform(), {0.5f, 0.0f}, {0, -70}, "START", *mission, "StartMission");
    offer->gameObject()->setActive(false);
    mission->StartMissionBtn = offer->gameObject();

    RectTransform* clock = node("Timer", p, {0.5f, 1.0f}, {-90, -22}, {160, 50});
    clock->gameObject()->addComponent<Image>()->color = kPanel;
    mission->ShowTimer = label(clock->transform(), "Text", "00:00", 28, kWhite);
    RectTransform* count = node("Count", p, {0.5f, 1.0f}, {90, -22}, {160, 50});
    count->gameObject()->addComponent<Image>()->color = kPanel;
    mission->ItemCollectedCount = label(count->transform(), "Text", "0", 28, kAccent, {-30, 0}, {60, 50});
    mission->TotelCheckPoints = label(count->transform(), "Total", "", 28, kWhite, {30, 0}, {80, 50});
    mission->slider = progress(p);
    clock->gameObject()->setActive(false);
    count->gameObject()->setActive(false);

    RectTransform* done = window("Complete", p, "LOGS DELIVERED!");
    label(done->transform(), "Caption", "Reward", 20, Color(0.8f, 0.85f, 0.9f), {-90, 40}, {160, 34});
    mission->MissionReward = label(done->transform(), "Reward", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 40}, {160, 34});
    label(done->transform(), "TotalCaption", "Total", 20, Color(0.8f, 0.85f, 0.9f), {-90, 0}, {160, 34});
    mission->TotalReward = label(done->transform(), "Total", "", 28, Color(0.4f, 1.0f, 0.4f), {90, 0}, {160, 34});
    button("Continue", done->transform(), {0.5f, 0.5f}, {-120, -90}, "CONTINUE", *mission, "ContiniouMission");
    button("Restart", done->transform(), {0.5f, 0.5f}, {120, -90}, "AGAIN", *mission, "RestartMission");
    mission->MissionComplete = done->gameObject();
    RectTransform* failed = window("Failed", p, "TIME IS UP");
    label(failed->transform(), "Caption", "Every log within", 20, Color(0.8f, 0.85f, 0.9f), {0, 40}, {460, 34});
    mission->FaildPanelTotalTime = label(failed->transform(), "Limit", "", 28, kWhite, {0, 0}, {200, 34});
    button("Continue", failed->transform(), {0.5f, 0.5f}, {-120, -90}, "CONTINUE", *mission, "ContiniouMission");
    button("Restart", failed->transform(), {0.5f, 0.5f}, {120, -90}, "RETRY", *mission, "RestartMission");
    mission->MissionFaild = failed->gameObject();
    if (CarUIControl* hud = CarUIControl::Instance.get())
        mission->CarControls = hud->ArrowControls;

    // The four zone boxes follow one another along the straight without touching. In z they cover
    // 276 to 292 for the checkpoint run, 300 to 312 for the trailer, 316 to 326 here and 335 to
    // 345 for the pulling site. Widening one can make a vehicle stand in two offers at once.
    GameObject* site = zone("Wood Delivery", ItemsDelivering::ZoneTag, terrain, kWoodZone, {16, 6, 10});
    auto* control = site->addComponent<DeliveringControlPoints>();
    control->index = 1;
    control->elapsedTime = 120.0f;
    // Has to equal the number of logs made in logLoad: this is the total to deliver, so changing
    // one without the other makes the count wrong.
    control->TotalCheckPointsCount = 4;
    control->CheckPoint = marker("Wood Delivery Marker", terrain, kWoodZone, 5.0f);
    GameObject* course = GameObject::create("Wood Delivery Course");
    control->MissionNo = course;
    const float way = heading(kLogTrailFrom, kLogTrailTo);
    auto along = [&](float f) { return kLogTrailFrom + (kLogTrailTo - kLogTrailFrom) * f; };
    // The parked truck, held still, its dispatcher taken away: it only stands there.
    if (GameObject* original = mission->SpwanMissionVehicle.get()) {
        Transform* parking = mark("Log Truck Parking", terrain, along(0.52f), way);
        // The copy comes from an inactive template. It is renamed, stripped of its scripts and
        // made kinematic first and only then activated, so it is already an inert prop when it
        // appears. It stands at 0.52 of the trail, near (463.6, 327.2), facing up the trail.
        GameObject* dummy = GameObject::instantiate(*original, parking->position(), parking->rotation());
        dummy->setName("Parked Log Truck");
        dummy->removeComponent<PlayerStoryScript>();
        dummy->removeComponent<DelivertemControler>();
        if (auto* body = dummy->getComponent<RigidBody>())
            body->setKinematic(true);
        dummy->setActive(true);
        control->DummyCar = dummy;
        control->MissionCarspawnPoint = parking;
    }
    control->PlayerCarspawnPoint = mark("Wood Delivery Return", terrain, kWoodZone - Vector2(0, 8), 0.0f);
    control->templateItemsToSpawn = logLoad();
    // Two log piles: one on the trail, one beside it for a second load when logs were lost on the way.
    const Vector2 side = Vector2(kLogTrailTo.y - kLogTrailFrom.y, kLogTrailFrom.x - kLogTrailTo.x).normalized();
    // The side vector is the trail's direction turned a right angle to the right, about (0.84,
    // 0.54). The first pile is on the trail near (453.8, 342.6), and the second is 14 units off it
    // near (462.8, 354.5). They are listed in this order, with the one on the trail first.
    for (const Vector2& at : {along(0.66f), along(0.7f) + side * 14.0f}) {
        GameObject* pile = zone("Log Pile", ItemsDelivering::PickUpTag, terrain, at, {8, 6, 8});
        pile->transform()->setParent(course->transform());
        // Three slabs of 0.35 are stacked 5.5 to the side of the centre. The trigger reaches only
        // 4 that way and the slabs begin at 4.7, so the visible pile stands beside the loading
        // spot and not in it.
        for (int i = 0; i < 3; ++i)
            drawn("Logs", pile->transform(), PrimitiveMeshes::cube({1.6f, 0.35f, 1.6f}), Color(0.42f, 0.28f, 0.15f),
                  {5.5f, 0.2f + 0.35f * static_cast<float>(i), 0});
        pile->setActive(false);
        control->ItemsCheckPoints.emplace_back(pile);
    }
    GameObject* yard = zone("Sawmill Yard", ItemsDelivering::DeliveryTag, terrain, along(0.86f), {10, 6, 10});
    yard->transform()->setParent(course->transform());
    // The marker hangs under the yard, so it appears together with the delivery trigger. Both are
    // placed at the same 0.86 of the trail, near (439.8, 364.6), beyond the two piles.
    marker("Yard Marker", terrain, along(0.86f), 5.0f)->transform()->setParent(yard->transform());
    yard->setActive(false);
    control->DliveryPoint = yard;
    mission->TotalMission.emplace_back(course);
}

// Every mission hides the others' zones, their markers and the route races' starts while it runs, and shows them
// again after.
template <class Mission> void hideTheOthers(Mission& mission, const std::vector<GameObject*>& sites, GameObject* own)
{
    // Only the mission's own zone, which carries its control component, is left out. Its own
    // marker is in the list like any other, so the ring and flag disappear as well while the
    // mission runs. With eight sites each mission gets seven entries.
    for (GameObject* s : sites)
        if (s != own)
            mission.OtherCheckPoints.emplace_back(s);
    // The races are looked up by name and skipped when there are none. They are found only if
    // their root exists before the missions are built.
    if (GameObject* races = GameObject::find("Routes"))
        mission.OtherCheckPoints.emplace_back(races);
}

} // namespace

namespace FreeRoamMissions {

const std::vector<Clearing>& clearings()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The point lies on the start straight among the four mission zones, which stand
    // between z 284 and 340, so moving the zones means moving it too.
    static const std::vector<Clearing> clear = {{{500.0f, 315.0f}, 52.0f}};
    return clear;
}

// Needs a finished terrain, since heights are read once while placing things and are not updated
// later. The HUD has to exist as well if the missions are to be linked to its controls.
void build(const TerrainData& terrain)
{
    GameObject* root = DrivingHud::createCanvas("Missions", 14);
    checkpointRun(terrain, root->transform());
    trailerRun(terrain, root->transform());
    jeepPull(terrain, root->transform());
    woodDelivery(terrain, root->transform());
    // The missions' zones with their markers, and the objects of each, known to all of them.
    GameObject* checkpoints = GameObject::find("Checkpoint Run");
    GameObject* trailer = GameObject::find("Trailer Transport");
    GameObject* pulling = GameObject::find("Pulling Site");
    GameObject* wood = GameObject::find("Wood Delivery");
    // Zones and markers are listed separately because a marker is not a child of its zone, so
    // hiding one does not hide the other. The names have to match those given in the builders
    // letter for letter.
    const std::vector<GameObject*> sites = {
        checkpoints, GameObject::find("Checkpoint Run Marker"), trailer, GameObject::find("Trailer Transport Marker"),
        pulling,     GameObject::find("Pulling Site Marker"),   wood,    GameObject::find("Wood Delivery Marker")};
    // These references count on every mission having set its _instance by now, which is another
    // reason for the builders to run first.
    CheckPointMission& run = *CheckPointMission::_instance;
    TeliPoteMission& tow = *TeliPoteMission::_instance;
    JeepPulling& pull = *JeepPulling::_instance;
    ItemsDelivering& logs = *ItemsDelivering::_instance;
    hideTheOthers(run, sites, checkpoints);
    hideTheOthers(tow, sites, trailer);
    hideTheOthers(pull, sites, pulling);
    hideTheOthers(logs, sites, wood);
    // Gives every mission all four courses. Each list already holds its mission's own course,
    // which the search keeps from being added twice and which stays at the front: the tow's list
    // becomes trailer, checkpoint, pulling, wood. The braced list of pointers compiles only while
    // the four TotalMission members share one type.
    for (auto* courses : {&run.TotalMission, &tow.TotalMission, &pull.TotalMission, &logs.TotalMission})
        for (const char* name :
             {"Checkpoint Run Course", "Trailer Transport Course", "Pulling Site Course", "Wood Delivery Course"})
            if (GameObject* course = GameObject::find(name);
                course && std::find(courses->begin(), courses->end(), Ref<GameObject>(course)) == courses->end())
                courses->emplace_back(course);
    // Switched on last, when all panels are wired and the lists of sites and courses are complete.
    root->setActive(true);
}

} // namespace FreeRoamMissions
