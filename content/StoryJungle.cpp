/*
 * Builds the first two story days as mission templates, and the screen on which a day is picked. A
 * tapped card asks the game hub for a mission by index, and the template registered under that
 * index lays out people, trigger zones, cutscenes and props along the track, handing the objects
 * to the day component on its root. What belongs to the scene instead, such as HUD buttons,
 * cameras and the vehicle loader, is looked up by a second component on the same root when the
 * mission is made. That component passes button presses and hitch changes on to the day, and takes
 * its button listeners off again when the mission is destroyed.
 */
#include "content/StoryJungle.h"

#include "content/DrivingHud.h"
#include "content/HumanoidFigure.h"
#include "content/OnFootCharacter.h"
#include "content/StoryGrounds.h"
#include "content/StoryScreens.h"
#include "content/TrailerAndDrone.h"
#include "core/GameConstant.h"
#include "missions/DAY1.h"
#include "missions/DAY2.h"
#include "missions/Dialogue.h"
#include "missions/LessonHighlight.h"
#include "missions/MissionSelectionScript.h"
#include "missions/PlayerCharacterScript.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/anim/Timeline.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VirtualButtonControl.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/GameManager.h"
#include "scenes/PlayerEnterInCar.h"
#include "scenes/TrailerController.h"
#include "scenes/VCarEnterExit.h"
#include "scenes/WinchManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <cmath>
#include <functional>
#include <string>

using namespace engine;

namespace StoryJungle {

// Turns a distance along the track and a sideways offset into a world position; a positive side is
// east, the right hand when driving north. The height is the flat track's and does not follow the
// terrain: the ground is level only within 12 m of TrackX + 2, so for sides -10 to 14, and it
// drops at the gully. Farther out, as with the river cutscene's points at side 80 and 110, an
// added height counts from the track, not from the hill below.
Vector3 onTrack(float z, float side)
{
    return {TrackX + side, TrackHeight, z};
}

} // namespace StoryJungle

namespace {

using namespace StoryScreens;
using StoryJungle::onTrack;

// --- the selection screen
// ---------------------------------------------------------------------------------------------

constexpr int dayCount = 7;

// Builds the whole screen under one canvas and fills the script's fields as it goes. The button
// callbacks keep a plain pointer to the script, which holds because the buttons are children of
// the object that carries it.
void buildSelection()
{
    GameObject* root = DrivingHud::createCanvas(StoryJungle::SelectionRoot, 40);
    auto* screen = root->addComponent<MissionSelectionScript>();
    RectTransform* back = fill("Back", root->transform());
    paint(back, Color(0.05f, 0.09f, 0.07f, 0.94f));
    label(node("Title", root->transform(), {0.5f, 1}, {0, -30}, {800, 70})->transform(), "STORY", 48, accent);

    RectTransform* stats = node("Stats", root->transform(), {1, 1}, {-24, -24}, {320, 80});
    paint(stats, panelColour);
    screen->cash_Text = label(node("Cash", stats->transform(), {0, 0.5f}, {10, 0}, {190, 60})->transform(), "0", 28,
                              white, TextAnchor::MiddleLeft);
    screen->gold_text = label(node("Gold", stats->transform(), {1, 0.5f}, {-10, 0}, {110, 60})->transform(), "0", 28,
                              accent, TextAnchor::MiddleRight);
    // The purchase fields share the two labels above, so a balance written through either pair
    // shows in the same place.
    screen->Perchasecash_Text = screen->cash_Text;
    screen->Perchasegold_text = screen->gold_text;

    RectTransform* row = node("Days", root->transform(), {0.5f, 0.5f}, {0, 10}, {1190, 240});
    for (int day = 1; day <= dayCount; ++day) {
        // Seven cards at a pitch of 170 fill the row's 1190 exactly. The first centre lies half a
        // pitch inside the left edge at -595: day 1 is at -510, day 4 at 0 and day 7 at 510, with
        // 20 between neighbouring cards of 150.
        const float x = -595.0f + 85.0f + static_cast<float>(day - 1) * 170.0f;
        RectTransform* card = node("Day" + std::to_string(day), row->transform(), {0.5f, 0.5f}, {x, 0}, {150, 220});
        // With the pivot in the middle, x is the card's centre, as the spacing above assumes.
        card->setPivot({0.5f, 0.5f});
        card->setAnchoredPosition({x, 0});
        RectTransform* highlight = fill("Select", card->transform());
        // Larger than the card by 14 each way, so a rim of 7 shows around the button, which has
        // the card's own size.
        highlight->setSizeDelta({14, 14});
        paint(highlight, accent);
        highlight->gameObject()->setActive(day == 1);
        screen->Selectimaged.emplace_back(highlight->gameObject());
        MissionSelectionScript* s = screen;
        Button* b = button("Play", card->transform(), {0.5f, 0.5f}, {0, 0}, {150, 220}, "DAY " + std::to_string(day),
                           30, Color(0.16f, 0.3f, 0.2f), [s, day] {
                               // Days 1 and 2 are missions of this scene, counted from 0, so day 2
                               // asks for mission 1. Later days go through SceneLaod, which gets
                               // the day number itself, counted from 1. Keep the two countings
                               // apart when a day moves from one branch to the other.
                               if (day <= 2) {
                                   s->CheckMission(day - 1);
                                   if (GameManager* hub = GameManager::hub())
                                       hub->MissionSpawnMethod(day - 1);
                                   s->LoadingPanel();
                               } else {
                                   s->SceneLaod(day);
                               }
                           });
        b->transform()->gameObject()->getComponent<RectTransform>()->setPivot({0.5f, 0.5f});
        if (day == 1)
            continue;
        // Days 2 to 7 start locked. Day 1 has left the loop by now, so entry 0 of interactable_Btn
        // and of lockimaged is day 2, while entry 0 of Selectimaged is day 1.
        b->interactable = false;
        screen->interactable_Btn.emplace_back(b);
        RectTransform* lock = fill("Lock", card->transform());
        paint(lock, Color(0, 0, 0, 0.62f));
        label(lock->transform(), "LOCKED", 22, Color(0.8f, 0.8f, 0.8f));
        screen->lockimaged.emplace_back(lock->gameObject());
    }

    MissionSelectionScript* s = screen;
    button("Garage", root->transform(), {0, 0}, {24, 24}, {220, 70}, "GARAGE", 26, Color(0.2f, 0.22f, 0.24f),
           [s] { s->ReturnToManue(); });
    button("FreeRoam", root->transform(), {1, 0}, {-24, 24}, {260, 70}, "FREE ROAM", 26, accent,
           [s] { s->SlectionFreeMode(); });

    RectTransform* notice = node("TutorialNotice", root->transform(), {0.5f, 0}, {0, 120}, {760, 60});
    paint(notice, panelColour);
    label(notice->transform(), "Finish the garage tutorial first", 26, accent);
    notice->gameObject()->setActive(false);
    screen->Tutorial_text = notice->gameObject();

    // Makes a hidden full-screen picture and returns its object, for the script to show when it
    // needs it.
    auto loading = [&](const std::string& name) {
        RectTransform* picture = fill(name, root->transform());
        paint(picture, Color(0.04f, 0.05f, 0.07f));
        label(picture->transform(), "LOADING...", 34, accent);
        picture->gameObject()->setActive(false);
        return picture->gameObject();
    };
    screen->loading_Image = loading("Loading");
    screen->loading_Image1 = loading("Restarting");
    root->setActive(true);
}

// The jeep sits fast in the mud until its owners have asked for help (its hitch is switched on then).
class HeldInMud : public Component
{
public:
    // A kinematic body is not moved by forces or collisions, so the truck cannot push the jeep out
    // of its place before the talk.
    void onStart() override
    {
        if (auto* body = gameObject()->getComponent<RigidBody>())
            body->setKinematic(true);
    }
    // Polls the hitch each frame and lets the body go once the hitch is enabled. A jeep without a
    // hitch stays held.
    void onUpdate() override
    {
        auto* hitch = gameObject()->getComponent<TrailerController>();
        if (!hitch || !hitch->enabled())
            return;
        // A jeep that is already connected at this moment keeps its body state as it is.
        if (auto* body = gameObject()->getComponent<RigidBody>(); body && !hitch->connected)
            body->setKinematic(false);
        // The release happens once; switching the hitch off and on later does not touch the body
        // through this component.
        setEnabled(false);
    }
};

// The owners' jeep: the trailer's running gear under a jeep's body, stuck in the mud until the owners ask for help.
GameObject* jeep(Transform* parent, const Vector3& at)
{
    // Without the trailer template there is no jeep, and the caller must cope with null.
    const GameObject* trailer = Content::load(TrailerAndDrone::TrailerPath);
    if (!trailer)
        return nullptr;
    GameObject* j = GameObject::instantiate(*trailer, at, Quaternion::identity(), parent);
    j->setName("StuckJeep");
    auto green = colour("Jeep Body", Color(0.28f, 0.36f, 0.2f));
    // Positions are relative to the jeep. The body reaches from 0.8 to 1.6 m up and the cabin from
    // 1.55 to 2.15 m, so the cabin sinks 5 cm into the body and leaves no gap.
    box("Body", j->transform(), {0, 1.2f, 0.2f}, {1.7f, 0.8f, 3.4f}, green);
    box("Cabin", j->transform(), {0, 1.85f, -0.3f}, {1.6f, 0.6f, 1.6f}, colour("Jeep Top", Color(0.18f, 0.2f, 0.15f)));
    return j;
}

// --- day 1
// ----------------------------------------------------------------------------------------------------------------

constexpr float JeepZ = 130.0f;
// Right of the truck's lane, nose to the track: its tow point just beside the truck's hitch where the owners stop it.
constexpr float JeepSide = 5.5f;

// Ties day 1's content to the scene it is made in: the HUD's buttons, cameras and panels.
class Day1Ties : public Component
{
public:
    // Needs the DAY1 component on the same object and does nothing without it. HUD parts that are
    // not found leave their fields empty and get no listener.
    void onCreate() override
    {
        DAY1* day = gameObject()->getComponent<DAY1>();
        if (!day)
            return;
        letTheVehicleTalk();
        day->carCamera = GameObject::find("Main Camera");
        day->playercamera = screenChild(StoryScreens::CamerasRoot, "OnFootCamera");
        day->carcontrolsUI = hudChild("Controls");
        day->playerControlsUI = controls("OnFootControls");
        day->TutorialPanel = controls("GearLesson");
        if (GameObject* overlay = hudChild("LessonOverlay"))
            day->tutorialPanelParent = overlay->transform();
        day->enterCar_Btn = controls("EnterCar");
        day->alertBox = screenChild(StoryScreens::DialogueRoot, "AlertBox");
        if (day->alertBox)
            day->messageAlertText = day->alertBox->getComponentInChildren<Text>(true);
        day->completePanel = controls("DayComplete");
        // The story scene gives its loader one spawn point, the start of the track, so the day
        // uses the very point the vehicle is dropped at.
        if (VehicleLoader* loader = VehicleLoader::Instance.get(); loader && !loader->SpawnPoints.empty())
            day->spawnPoint = loader->SpawnPoints.front();
        // The winch lesson's tree, a ground anchor of this scene's winch.
        if (WinchManager* winch = WinchManager::Instance.get())
            winch->AddWinchTarget(onTrack(214.0f, 5.0f) + Vector3(0, 1.0f, 0), transform(), false);
        if (GameObject* drive = hudChild("CarExtras/Drive")) {
            // The extras panel is reached as the parent of its Drive button, so the panel and the
            // highlight are either both set or both left empty.
            day->carExtrasPanel = drive->transform()->parent();
            day->fourwhealerBtn = highlight(*drive);
        }
        if (GameObject* winchPanel = hudChild("WinchControls"))
            day->winchPanel = winchPanel->transform();
        // The HUD belongs to the scene and can outlive the mission, so each callback holds a Ref
        // and tests it before calling the day.
        Ref<DAY1> d(day);
        day->winchButton = highlightWith("WinchControls/Winch", [d] {
            if (d)
                d->WinchClick();
        });
        // Heard on the press: the fastened winch hides the button before the finger lifts.
        if (GameObject* attach = hudChild("WinchControls/Attach")) {
            if (auto* press = attach->getComponent<VirtualButtonControl>())
                presses_.emplace_back(press, press->onPress.addListener([d] {
                    if (d)
                        d->AttachButton();
                }));
            day->attachButton = highlight(*attach);
        }
        day->towBtn = highlightWith("WinchControls/Tow", [d] {
            if (d)
                d->TowBtnClick();
        });
        // The detach button pulses when the owners ask for their jeep back.
        if (GameObject* detach = hudChild("CarExtras/DetachTrailer")) {
            LessonHighlight* pulse = highlight(*detach);
            // Enabled but not playing, unlike a fresh highlight from the helper, which starts
            // disabled. It waits for its playing flag to be set.
            pulse->playing = false;
            pulse->setEnabled(true);
        }
        // One press does two things in this order: the character gets into the car, then the day
        // hears of it.
        onClick(day->enterCar_Btn.get(), [d] {
            if (VCarEnterExit* character = VCarEnterExit::_instance.get())
                character->EnterCar();
            if (d)
                d->SitInCar();
        });
        if (GameObject* gear = day->TutorialPanel.get())
            if (Transform* ok = gear->transform()->find("Ok"))
                onClick(ok->gameObject(), [d] {
                    if (d)
                        d->PlayAttachTutorial();
                });
        if (GameObject* done = day->completePanel.get()) {
            // Both days use the same completion panel, so each writes its own reward into it when
            // it is made.
            if (Transform* reward = done->transform()->find("Reward/RewardText"))
                reward->gameObject()->getComponent<Text>()->text = "$" + std::to_string(DAY1::Reward);
            onClick(done->transform()->find("Collect")->gameObject(), [d] {
                if (d)
                    d->SavePlayerPrefs();
            });
            onClick(done->transform()->find("Next")->gameObject(), [d] {
                if (d)
                    d->NextBtn();
            });
        }
        // The owners' thanks at the river have a camera of their own: once the jeep is hitched the first talk is over
        // and the day's talk camera is the one by the river.
        Ref<GameObject> thanksCamera;
        if (Transform* camera = transform()->find(ThanksCameraName))
            thanksCamera = camera->gameObject();
        // The jeep is part of the mission and goes with it, so this callback needs no removal in
        // onDestroy, unlike the HUD listeners.
        if (TrailerController* stuck = day->stuckJeep.get())
            stuck->onHitchChanged = [d, thanksCamera](bool connected) {
                if (!d)
                    return;
                if (connected) {
                    // AttachTrailor still sees the first talk camera; the swap comes after it.
                    d->AttachTrailor();
                    if (thanksCamera)
                        d->talkpeopleCamera = thanksCamera;
                } else {
                    d->DeAttachTrailor();
                }
            };
    }
    // Takes the listeners off HUD buttons that live on after the mission. Without this, each
    // restart of the day would leave another dead callback on the same button. The Refs are tested
    // because the HUD may be gone first when the whole scene closes.
    void onDestroy() override
    {
        for (const auto& [button, id] : listeners_)
            if (Button* b = button.get())
                b->onClick.removeListener(id);
        for (const auto& [press, id] : presses_)
            if (VirtualButtonControl* p = press.get())
                p->onPress.removeListener(id);
    }

    // Shared by buildDay1, which names the cutscene with it, and onCreate, which finds it as a
    // direct child of the root.
    static constexpr const char* ThanksCameraName = "ThanksCamera";

private:
    // Gives the button's highlight, adding one only if there is none, so a button used by several
    // missions keeps a single component. A new one starts disabled, so the button does not pulse
    // until its lesson; an existing one is returned in whatever state it is in.
    static LessonHighlight* highlight(GameObject& button)
    {
        auto* pulse = button.getComponent<LessonHighlight>();
        if (!pulse) {
            pulse = button.addComponent<LessonHighlight>();
            pulse->setEnabled(false);
        }
        return pulse;
    }
    // Finds a HUD button by path, hooks up the click and returns its highlight. For a missing
    // button the result is null and the click is dropped.
    LessonHighlight* highlightWith(const std::string& path, std::function<void()> click)
    {
        GameObject* button = hudChild(path);
        if (!button)
            return nullptr;
        onClick(button, std::move(click));
        return highlight(*button);
    }
    // Adds the listener and keeps its id for onDestroy. An empty object, or one without a Button,
    // is passed over silently, so callers need not check first.
    void onClick(GameObject* object, std::function<void()> click)
    {
        if (Button* b = object ? object->getComponent<Button>() : nullptr)
            listeners_.emplace_back(b, b->onClick.addListener(std::move(click)));
    }
    // Each entry pairs a button with the id that addListener returned, which is what
    // removeListener needs.
    std::vector<std::pair<Ref<Button>, int>> listeners_;
    std::vector<std::pair<Ref<VirtualButtonControl>, int>> presses_;
};

// Lays out day 1 from south to north and fills the day's fields with what it makes. Only objects
// of the mission itself are linked here; links into the scene wait for Day1Ties.
void buildDay1(GameObject& root)
{
    Transform* t = root.transform();
    auto* day = root.addComponent<DAY1>();
    GameObject* character = GameObject::create("Character", t);
    character->transform()->setPosition(onTrack(StoryJungle::StartZ - 1.0f, -3.2f));
    content::buildOnFootCharacter(*character);
    character->addComponent<PlayerCharacterScript>();
    // A slab 4 cm thick with its centre 2 cm up rests on the ground; the other floor markers use
    // the same lift.
    day->SitPoint = box("SitPoint", t, onTrack(StoryJungle::StartZ, -2.6f) + Vector3(0, 0.02f, 0), {1.2f, 0.04f, 1.2f},
                        colour("Sit Marker", accent));
    // Six metres wide around side -2, the zone reaches from side -5 to 1, so the character at side
    // -3.2 starts inside it.
    zone("SitInCar", t, onTrack(StoryJungle::StartZ, -2.0f), {6, 4, 8});

    // The old man who hands the truck over, and his word on the way.
    content::FigureLook oldLook;
    oldLook.shirt = Color(0.55f, 0.5f, 0.42f);
    oldLook.hair = Color(0.78f, 0.78f, 0.76f);
    oldLook.headwear = content::FigureLook::Headwear::Hat;
    day->oldMan = person("OldMan", t, onTrack(StoryJungle::StartZ + 6.0f, -6.0f), 120.0f, oldLook);
    GameObject* talk = zone("Untagged", t, onTrack(55.0f), {16, 6, 3});
    talk->setName("OldManDialogue");
    auto* dialogue = talk->addComponent<DialogueManager>();
    auto oldMan = std::make_shared<DialogueCharacter>();
    oldMan->characterName = "Old Joe";
    for (const char* text : {"Take my truck down the jungle track and see who needs a hand.",
                             "Mind the mud: switch on four-wheel drive when it gets deep."}) {
        NPC_Centence line;
        line.dialogueCharacter = oldMan;
        line.sentence = text;
        line.skipDelayTime = 1.0f;
        dialogue->sentences.push_back(std::move(line));
    }
    // Bound by the method's name as text, so renaming ControlSpling in the day means changing it
    // here too.
    dialogue->nextSentenceDialogueEvent.bind(*day, "ControlSpling");

    // From here the zones follow the order of the story along the track: z 70, 95, 136.2, 170,
    // 175, 205, 260, 290, 330 and 360. Moving one past its neighbour makes its step come out of
    // turn.
    zone("4whealer", t, onTrack(70.0f));
    zone("JeepPoint", t, onTrack(95.0f));
    // The camera goes from z 100, 6 m up, to z 120, 3 m up, with the jeep's place as its target.
    // The length comes from the day's own constant, so the day and the cutscene agree on it.
    day->jeepstuckTimeline =
        cutscene("JeepStuckCutscene", t, onTrack(JeepZ - 30.0f, 8.0f) + Vector3(0, 6, 0),
                 onTrack(JeepZ - 10.0f, 10.0f) + Vector3(0, 3, 0), onTrack(JeepZ, JeepSide), DAY1::JeepCutsceneSeconds);
    GameObject* stuck = jeep(t, onTrack(JeepZ, JeepSide));
    // Turned to face west, the jeep lies across the track's direction: its body, from 1.5 m behind
    // its origin to 1.9 m in front, covers sides 7.0 to 3.6.
    if (stuck)
        stuck->transform()->setRotation(Quaternion::euler(0, -90.0f, 0));
    if (stuck) {
        auto* hitch = stuck->getComponent<TrailerController>();
        // Must be off from the start: HeldInMud takes an enabled hitch as the sign to let go and
        // would free the jeep on its first update.
        hitch->setEnabled(false);
        stuck->addComponent<HeldInMud>();
        day->stuckJeep = hitch;
    }
    // One parent for both figures, so the day can handle them together through stuckPeople.
    GameObject* people = GameObject::create("StuckPeople", t);
    content::FigureLook girlLook;
    girlLook.shirt = Color(0.75f, 0.2f, 0.3f);
    girlLook.hair = Color(0.7f, 0.52f, 0.22f);
    girlLook.longHair = true;
    content::FigureLook boyLook;
    boyLook.shirt = Color(0.2f, 0.55f, 0.35f);
    // They stand east of the track, so turns of -90 and -100 degrees make them look west across
    // it.
    day->girleAnimator = person("Girl", people->transform(), onTrack(JeepZ + 9.0f, 8.0f), -90.0f, girlLook);
    day->boyAnimator = person("Boy", people->transform(), onTrack(JeepZ + 11.0f, 8.5f), -100.0f, boyLook);
    day->stuckPeople = people;
    // The target at z 140 lies between the girl at 139 and the boy at 141, 1.4 m up, so both are
    // in the picture.
    day->talkpeopleCamera = cutscene("TalkCamera", t, onTrack(JeepZ + 5.0f, 2.0f) + Vector3(0, 2.5f, 0),
                                     onTrack(JeepZ + 6.0f, 2.5f) + Vector3(0, 2.4f, 0),
                                     onTrack(JeepZ + 10.0f, 8.0f) + Vector3(0, 1.4f, 0), 30.0f);
    // The marker lies on the truck's line at z 132.5, just past the jeep at 130. It starts hidden,
    // as do the final checkpoint and the end point further on.
    day->jeepAttachPoint = box("JeepAttachPoint", t, onTrack(JeepZ + 2.5f, 0.0f) + Vector3(0, 0.02f, 0),
                               {1.5f, 0.04f, 1.5f}, colour("Attach Marker", accent));
    day->jeepAttachPoint->setActive(false);
    day->jeepAttachPointCamera = cutscene("AttachCamera", t, onTrack(JeepZ + 14.0f, 1.0f) + Vector3(0, 5, 0),
                                          onTrack(JeepZ + 12.0f, 1.0f) + Vector3(0, 5, 0), onTrack(JeepZ + 2.0f), 3.0f);
    zone("TalkPeople", t, onTrack(JeepZ + 6.2f), {6, 6, 3});
    zone("StuckPeopleoff", t, onTrack(JeepZ + 40.0f));
    zone("GareTutorial", t, onTrack(175.0f));
    day->CarGare = GameObject::create("CarGare", t);
    zone("winch", t, onTrack(205.0f));
    // Stands at the same z 214 and side 5 as the winch target that Day1Ties adds, which sits 1 m
    // up the trunk. Move both together, or the cable will hold on to empty air.
    box("WinchTree", t, onTrack(214.0f, 5.0f) + Vector3(0, 3.0f, 0), {0.8f, 6.0f, 0.8f},
        colour("Bark", Color(0.3f, 0.2f, 0.12f)));

    const auto& river = StoryGrounds::riverLayers();
    // Grass, mud and sand of the river side. Entry 2, the rock, is left out because riverLayers
    // takes it from the story layers, which the surface manager already has.
    day->riverEnvTexture = {river[0], river[1], river[3]};
    zone("witchriverTerrain", t, onTrack(260.0f));
    day->rivershow =
        cutscene("RiverCutscene", t, onTrack(270.0f, 30.0f) + Vector3(0, 25, 0),
                 onTrack(330.0f, 80.0f) + Vector3(0, 14, 0), onTrack(320.0f, 110.0f), DAY1::RiverCutsceneSeconds);
    zone("River", t, onTrack(290.0f));
    // A second pair with the same looks stands by the river, so the first pair does not have to be
    // moved there.
    GameObject* thanks = GameObject::create("ThankingPeople", t);
    person("Girl", thanks->transform(), onTrack(335.0f, 8.0f), -90.0f, girlLook);
    person("Boy", thanks->transform(), onTrack(337.0f, 8.5f), -100.0f, boyLook);
    cutscene(Day1Ties::ThanksCameraName, t, onTrack(330.0f, 2.0f) + Vector3(0, 2.5f, 0),
             onTrack(331.0f, 2.5f) + Vector3(0, 2.4f, 0), onTrack(336.0f, 8.0f) + Vector3(0, 1.4f, 0), 30.0f);
    zone("TalkPeopleforThanks", t, onTrack(330.0f));
    // Covers sides -7.5 to -4.5 and so leaves the middle of the track open.
    day->caveHurdles = box("CaveHurdles", t, onTrack(352.0f, -6.0f) + Vector3(0, 0.6f, 0), {3, 1.2f, 1},
                           colour("Hurdle", Color(0.5f, 0.42f, 0.3f)));
    day->FinalCheckPoint = zone("Final", t, onTrack(360.0f));
    day->FinalCheckPoint->setActive(false);
    day->endPoint = box("EndPoint", t, onTrack(372.0f) + Vector3(0, 0.02f, 0), {4, 0.04f, 6}, colour("Park", accent));
    day->endPoint->setActive(false);
    // The same object as endPoint, kept as a transform for its position.
    day->finalPoint = day->endPoint->transform();
    // Added last, when the DAY1 component, the jeep and the thanks camera that it looks up are in
    // place.
    root.addComponent<Day1Ties>();
}

// --- day 2
// ----------------------------------------------------------------------------------------------------------------

class Day2Ties : public Component
{
public:
    // Works as in day 1 with fewer links: cameras, control panels, the completion panel and the
    // trailer's hitch. It needs DAY2 on the same object.
    void onCreate() override
    {
        DAY2* day = gameObject()->getComponent<DAY2>();
        if (!day)
            return;
        letTheVehicleTalk();
        day->carCamera = GameObject::find("Main Camera");
        day->playercamera = screenChild(StoryScreens::CamerasRoot, "OnFootCamera");
        day->carcontrolsUI = hudChild("Controls");
        day->playerControlsUI = controls("OnFootControls");
        day->completePanel = controls("DayComplete");
        if (VehicleLoader* loader = VehicleLoader::Instance.get(); loader && !loader->SpawnPoints.empty())
            day->spawnPoint = loader->SpawnPoints.front();
        Ref<DAY2> d(day);
        if (GameObject* done = day->completePanel.get()) {
            if (Transform* reward = done->transform()->find("Reward/RewardText"))
                reward->gameObject()->getComponent<Text>()->text = "$" + std::to_string(DAY2::Reward);
            onClick(done->transform()->find("Collect"), [d] {
                if (d)
                    d->SavePlayerPrefs();
            });
            onClick(done->transform()->find("Next"), [d] {
                if (d)
                    d->NextBtn();
            });
        }
        // Only hitching is passed on; letting the trailer go means nothing to this day.
        if (TrailerController* trailer = trailer_.get())
            trailer->onHitchChanged = [d](bool connected) {
                if (d && connected)
                    d->AttachTrailermethod();
            };
    }
    // Removes the clicks from the shared completion panel, which would otherwise keep calling for
    // a day that is over.
    void onDestroy() override
    {
        for (const auto& [button, id] : listeners_)
            if (Button* b = button.get())
                b->onClick.removeListener(id);
    }
    // Filled in by buildDay2. It must be set before onCreate runs, or the day never hears of the
    // hitching.
    Ref<TrailerController> trailer_;

private:
    // Takes a transform so that the result of find can be passed straight in, null included.
    void onClick(Transform* object, std::function<void()> click)
    {
        if (Button* b = object ? object->gameObject()->getComponent<Button>() : nullptr)
            listeners_.emplace_back(b, b->onClick.addListener(std::move(click)));
    }
    std::vector<std::pair<Ref<Button>, int>> listeners_;
};

// Lays out day 2 along the same track: the loaded trailer at the start, the boy at z 120, then the
// gully with its bridge, and the goal beyond it.
void buildDay2(GameObject& root)
{
    Transform* t = root.transform();
    auto* day = root.addComponent<DAY2>();
    GameObject* character = GameObject::create("Character", t);
    character->transform()->setPosition(onTrack(StoryJungle::StartZ - 1.0f, -3.2f));
    content::buildOnFootCharacter(*character);
    character->addComponent<PlayerCharacterScript>();

    // The trailer of planks waits right behind the truck.
    Day2Ties* ties = nullptr;
    if (const GameObject* original = Content::load(TrailerAndDrone::TrailerPath)) {
        GameObject* trailer =
            GameObject::instantiate(*original, onTrack(StoryJungle::StartZ - 7.6f), Quaternion::identity(), t);
        trailer->setName("PlanksTrailer");
        auto wood = colour("Planks", Color(0.55f, 0.4f, 0.22f));
        // The bed has two states as separate objects: loaded, which shows at first, and empty,
        // which starts hidden.
        day->Trailer1 = box("Planks", trailer->transform(), {0, 0.95f, -0.4f}, {1.6f, 0.4f, 3.2f}, wood);
        day->Trailer2 = GameObject::create("EmptyBed", trailer->transform());
        day->Trailer2->setActive(false);
        ties = root.addComponent<Day2Ties>();
        ties->trailer_ = trailer->getComponent<TrailerController>();
    }

    // The boy who tells of the bridge.
    content::FigureLook boyLook;
    boyLook.shirt = Color(0.2f, 0.55f, 0.35f);
    day->boyAnimator = person("Boy", t, onTrack(122.0f, 7.0f), -90.0f, boyLook);
    // Sixteen metres wide, the zone covers sides -8 to 8, so a truck on the track cannot pass the
    // boy without setting it off.
    GameObject* talk = zone("Untagged", t, onTrack(120.0f), {16, 6, 3});
    talk->setName("BoyDialogue");
    auto* dialogue = talk->addComponent<DialogueManager>();
    auto boy = std::make_shared<DialogueCharacter>();
    boy->characterName = "Sam";
    for (const char* text : {"The bridge over the gully fell in last night!",
                             "Bring the planks on your trailer to the gully and we will build it again."}) {
        NPC_Centence line;
        line.dialogueCharacter = boy;
        line.sentence = text;
        line.skipDelayTime = 1.0f;
        // Each sentence calls PlayAnimation with 0 and the end of the talk calls it with 1. The
        // method is found by name here too.
        line.sentenceEvent.bind(*day, "PlayAnimation", {0});
        dialogue->sentences.push_back(std::move(line));
    }
    dialogue->endDialogueEvent.bind(*day, "PlayAnimation", {1});

    // The check comes 12 m before the gully, while the respawn zone lies 30 m before it and is
    // therefore reached first.
    zone("checkbridge", t, onTrack(StoryJungle::GullyStart - 12.0f), {20, 6, 3});
    zone("respawn1", t, onTrack(StoryJungle::GullyStart - 30.0f));
    // The bridge deck: it carries the vehicle only once built.
    const float length = StoryJungle::GullyEnd - StoryJungle::GullyStart + 8.0f;
    // Side 2 is the centre line of the flat strip in the terrain's shape. The 8 m added to the
    // length give 4 m at each end, and the ground starts to fall exactly 4 m before the gully, so
    // the deck ends where level ground begins.
    const Vector3 middle = onTrack((StoryJungle::GullyStart + StoryJungle::GullyEnd) * 0.5f, 2.0f);
    GameObject* deck = GameObject::create("BridgeDeck", t);
    // This tag and the one on Bridges below differ only in the case of the first letter. They are
    // two tags for two objects, so keep the spelling.
    deck->setTag("bridge");
    // Lowered by half of its 0.5 m thickness, the deck has its top level with the track, and
    // wheels meet no step.
    deck->transform()->setPosition(middle + Vector3(0, -0.25f, 0));
    auto deckMesh = PrimitiveMeshes::cube({12.0f, 0.5f, length});
    deck->addComponent<MeshFilter>()->mesh = deckMesh;
    deck->addComponent<MeshRenderer>(colour("Bridge", Color(0.5f, 0.36f, 0.2f)));
    // The collider uses the same vertices and triangles as the visible deck, so a change of size
    // reaches both.
    deck->addComponent<MeshCollider>()->setMesh(deckMesh->vertices, deckMesh->triangles);
    // The day gets this see-through material to put to use; the deck itself is made with the solid
    // one.
    day->mat2 = colour("Broken Bridge", Color(0.2f, 0.15f, 0.1f, 0.35f));
    GameObject* bridges = GameObject::create("Bridges", t);
    bridges->setTag("Bridge");
    // The rail stands just outside the deck's edge, which is 6 m from the middle, with its foot at
    // track level. It is hidden at first, while the broken piece, 30 % of the length, lies lower
    // in the southern half of the gully.
    GameObject* built = box("Built", bridges->transform(), middle + Vector3(-6.5f, 0.6f, 0), {0.3f, 1.2f, length},
                            colour("Rail", Color(0.45f, 0.3f, 0.18f)));
    built->setActive(false);
    box("Broken", bridges->transform(), middle + Vector3(-6.5f, -2.0f, -length * 0.3f), {0.3f, 1.2f, length * 0.3f},
        colour("Fallen Rail", Color(0.35f, 0.24f, 0.14f)));
    GameObject* goal = zone("Untagged", t, onTrack(StoryJungle::GullyEnd + 30.0f), {20, 6, 3});
    goal->setName("Goal");
    // Entering the zone 30 m past the gully calls the day's StopMyVehicle, again bound by name.
    goal->addComponent<GoalZone>()->reached.bind(*day, "StopMyVehicle");
}

} // namespace

namespace StoryJungle {

// Lets the jungle scene ask for the screen, which it does last, after the HUD and the story
// screens are made.
void buildSelectionScreen()
{
    buildSelection();
}

// Mission 0 is day 1 and mission 1 is day 2, matching the index the day cards send.
// StoryGrounds::add registers empty templates under these same paths, so the order of the two
// calls matters.
void add()
{
    Content::registerTemplate(StoryGrounds::missionPath(0), buildDay1);
    Content::registerTemplate(StoryGrounds::missionPath(1), buildDay2);
}

} // namespace StoryJungle
