/*
 * Builds the screens, cameras and props that story scenes share, along with the helpers that find
 * and wire them. build() must run after the HUD exists, because two of its steps look up
 * CarUIControl::Instance and attach to what they find. The lookup helpers reach panels by root
 * name and child path, so the object names given here act as keys and must change together with
 * their users. The story buttons are created without click handlers; ButtonListeners adds these
 * later and takes them off again when it is destroyed.
 */
#include "content/StoryScreens.h"

#include "content/DrivingHud.h"
#include "content/HumanoidFigure.h"
#include "missions/Dialogue.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/anim/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/PlayerEnterInCar.h"
#include "scenes/VCarEnterExit.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

namespace StoryScreens {

// A namespace-scope const is normally private to its source file; the extern declarations in the
// header are what make these three shared.
const Color panelColour(0.07f, 0.09f, 0.08f, 0.88f);
const Color accent(1.0f, 0.62f, 0.1f);
const Color white(1, 1, 1);

// --- small UI builders
// ------------------------------------------------------------------------------------------------

RectTransform* node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors(anchor, anchor);
    // With the pivot equal to the anchor, the offset runs between matching corners or edges.
    // Anchor {1, 0} with offset {-60, 140} puts the right edge 60 inside the parent's right side
    // and the bottom edge 140 above its bottom.
    r->setPivot(anchor);
    r->setSizeDelta(size);
    r->setAnchoredPosition(at);
    return r;
}

RectTransform* fill(const std::string& name, Transform* parent)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors({0, 0}, {1, 1});
    // The anchors span the whole parent, so a zero size delta means exactly the parent's size, and
    // it follows when the parent is resized.
    r->setSizeDelta({0, 0});
    return r;
}

Image* paint(RectTransform* r, const Color& colour)
{
    auto* image = r->gameObject()->addComponent<Image>();
    image->color = colour;
    return image;
}

Text* label(Transform* parent, const std::string& text, int size, const Color& colour, TextAnchor alignment,
            const std::string& name)
{
    // The text goes on a new child that fills the parent, so the alignment works within the
    // parent's box and the child's name becomes one more step in any lookup path.
    auto* t = fill(name, parent)->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->font = "DejaVuSans-Bold";
    t->color = colour;
    t->alignment = alignment;
    return t;
}

Button* button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
               const std::string& caption, int fontSize, const Color& colour, std::function<void()> onClick)
{
    RectTransform* r = node(name, parent, anchor, at, size);
    paint(r, colour);
    auto* b = r->gameObject()->addComponent<Button>();
    // The caption is dark on the accent colour and white on everything else. The test is for
    // equality, so a slightly different orange gets white text.
    label(r->transform(), caption, fontSize, colour == accent ? Color(0.08f, 0.06f, 0.03f) : white);
    // An empty function is never registered, which lets callers pass {} for a button whose action
    // is attached later.
    if (onClick)
        b->onClick.addListener(std::move(onClick));
    return b;
}

// Gives null when either the HUD or the child is missing. ButtonListeners::onClick accepts null,
// so the result can be passed straight to it.
GameObject* hudChild(const std::string& path)
{
    GameObject* hud = GameObject::find(DrivingHud::Root);
    Transform* child = hud ? hud->transform()->find(path) : nullptr;
    return child ? child->gameObject() : nullptr;
}

// An object below one of the jungle's screens, shown or not.
GameObject* screenChild(const std::string& root, const std::string& path)
{
    GameObject* screen = GameObject::find(root);
    Transform* child = screen ? screen->transform()->find(path) : nullptr;
    return child ? child->gameObject() : nullptr;
}

GameObject* controls(const std::string& path)
{
    return screenChild(ControlsRoot, path);
}

// The story's talks need the vehicle to carry a dialogue trigger.
void letTheVehicleTalk()
{
    GameObject* vehicle = VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
    // The check for an existing trigger makes repeated calls harmless: the vehicle never gets a
    // second one from here.
    if (vehicle && !vehicle->getComponent<DialogueTrigger>())
        vehicle->addComponent<DialogueTrigger>();
}

// --- the dialogue window, alert box, on-foot controls and lesson overlay
// ---------------------------------------------------

namespace {

void buildDialogueWindow()
{
    GameObject* root = DrivingHud::createCanvas(DialogueRoot, 30);
    auto* window = root->addComponent<DialogueUI>();
    // Across the top, under the HUD's buttons, clear of the pedals and the gauge.
    RectTransform* panel = node("Window", root->transform(), {0.5f, 1}, {-60, -110}, {940, 190});
    paint(panel, panelColour);
    RectTransform* frame = node("Portrait", panel->transform(), {0, 0.5f}, {18, 0}, {150, 150});
    window->portrait = paint(frame, Color(0.85f, 0.75f, 0.6f));
    // The texts start at 186 because the portrait ends at 18 + 150 = 168, leaving a gap of 18. In
    // the 190 high panel the message covers 16 to 126 from the bottom and the name 138 to 178, so
    // they do not overlap.
    window->nameText = label(node("Name", panel->transform(), {0, 1}, {186, -12}, {720, 40})->transform(), "", 28,
                             accent, TextAnchor::MiddleLeft);
    window->messageText = label(node("Message", panel->transform(), {0, 0}, {186, 16}, {730, 110})->transform(), "", 26,
                                white, TextAnchor::UpperLeft);
    window->dialogueWindow = panel->gameObject();
    // The window ends 110 + 190 = 300 below the top of the screen, so the hint at 310 clears it by
    // 10.
    RectTransform* hint = node("Hint", root->transform(), {0.5f, 1}, {-60, -310}, {360, 50});
    paint(hint, panelColour);
    label(hint->transform(), "TALK", 26, accent);
    window->interactionUI = hint->gameObject();

    // The owners' talk on day 1 shows in the same place as a box of its own.
    RectTransform* alert = node("AlertBox", root->transform(), {0.5f, 1}, {-60, -110}, {940, 150});
    paint(alert, panelColour);
    // Named "Text" instead of the default "Label", so its path under the root is AlertBox/Text.
    label(alert->transform(), "", 30, white, TextAnchor::MiddleCenter, "Text");
    alert->gameObject()->setActive(false);
    root->setActive(true);
}

void buildStoryControls()
{
    GameObject* root = DrivingHud::createCanvas(ControlsRoot, 20);
    RectTransform* onFoot = fill("OnFootControls", root->transform());
    label(node("Hint", onFoot->transform(), {0.5f, 1}, {0, -90}, {700, 40})->transform(), "Walk to the truck", 26,
          white);
    onFoot->gameObject()->setActive(false);
    Button* enter = button("EnterCar", root->transform(), {1, 0}, {-60, 140}, {240, 90}, "GET IN", 32, accent, {});
    enter->gameObject()->setActive(false);

    // The lesson overlay: the screen dimmed, and the highlighted HUD button moved above it. It is the HUD's last
    // layer, so a button moved into it stays on the HUD's screen, drawn over everything else there.
    CarUIControl* hud = CarUIControl::Instance.get();
    // With a HUD present the overlay is the HUD's child, so controls("LessonOverlay") will not
    // find it; only without a HUD does it fall back to the story controls' root.
    RectTransform* lesson = fill("LessonOverlay", hud ? hud->transform() : root->transform());
    // It only dims: a tap goes through to whatever is under it.
    paint(lesson, Color(0, 0, 0, 0.55f))->raycastTarget = false;
    RectTransform* tip = node("Tip", lesson->transform(), {0.5f, 0.5f}, {0, 40}, {900, 60});
    // The text must let taps through as well, or it would catch those landing on the tip.
    label(tip->transform(), "Tap the highlighted button", 30, accent)->raycastTarget = false;
    lesson->gameObject()->setActive(false);

    // The gear lesson: with the jeep in tow the truck drives on its rear axle.
    RectTransform* gear = node("GearLesson", root->transform(), {0.5f, 0.5f}, {0, 0}, {760, 260});
    gear->setPivot({0.5f, 0.5f});
    paint(gear, panelColour);
    label(node("Text", gear->transform(), {0.5f, 1}, {0, -20}, {720, 120})->transform(),
          "With the jeep in tow the gear button put the drive on the rear wheels. Pull it out gently!", 26, white);
    button("Ok", gear->transform(), {0.5f, 0}, {0, 24}, {200, 80}, "OK", 30, accent, {});
    gear->gameObject()->setActive(false);

    RectTransform* done = node("DayComplete", root->transform(), {0.5f, 0.5f}, {0, 0}, {620, 300});
    done->setPivot({0.5f, 0.5f});
    paint(done, panelColour);
    label(node("Title", done->transform(), {0.5f, 1}, {0, -20}, {600, 60})->transform(), "DAY COMPLETE", 40, accent);
    // The reward starts empty and is filled in through the path DayComplete/Reward/RewardText.
    label(node("Reward", done->transform(), {0.5f, 0.5f}, {0, 10}, {600, 60})->transform(), "", 34, white,
          TextAnchor::MiddleCenter, "RewardText");
    // Both buttons are 220 wide and centred 130 to either side, so they cover -240 to -20 and 20
    // to 240, well within the panel's half width of 310.
    button("Collect", done->transform(), {0.5f, 0}, {-130, 24}, {220, 80}, "COLLECT", 28, accent, {});
    button("Next", done->transform(), {0.5f, 0}, {130, 24}, {220, 80}, "NEXT", 28, Color(0.2f, 0.22f, 0.24f), {});
    done->gameObject()->setActive(false);
    root->setActive(true);
}

void buildSceneParts(GameObject& carCamera)
{
    GameObject* cameras = GameObject::create(CamerasRoot);
    GameObject* eye = GameObject::create("OnFootCamera", cameras->transform());
    eye->addComponent<Camera>()->depth = 1.0f;
    eye->addComponent<OnFootCamera>();
    eye->setActive(false);

    GameObject* switcher = GameObject::create("PlayerEnterInCar");
    // Switched off while it is being set up, so that PlayerEnterInCar is first enabled with its
    // cameras and controls already assigned.
    switcher->setActive(false);
    auto* enterInCar = switcher->addComponent<PlayerEnterInCar>();
    enterInCar->carCamera = &carCamera;
    enterInCar->playercamera = eye;
    // Without a HUD, or without its "Controls" child, carcontrolsUI keeps its default value.
    if (CarUIControl* hud = CarUIControl::Instance.get())
        if (Transform* steering = hud->transform()->find("Controls"))
            enterInCar->carcontrolsUI = steering->gameObject();
    switcher->setActive(true);
}

} // namespace

// --- figures, props and cut-scenes
// ---------------------------------------------------------------------------------------

std::shared_ptr<Material> colour(const std::string& name, const Color& c)
{
    auto m = std::make_shared<Material>(name);
    m->setColor(c);
    return m;
}

GameObject* box(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size,
                const std::shared_ptr<Material>& material)
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setLocalPosition(at);
    // The size goes into the mesh and not into the transform's scale, so children attached to a
    // box are not stretched. The position is local to the parent, whereas zone() and person() take
    // world positions.
    o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    o->addComponent<MeshRenderer>(material);
    return o;
}

GameObject* zone(const std::string& tag, Transform* parent, const Vector3& at, const Vector3& size)
{
    GameObject* o = GameObject::create("Zone " + tag, parent);
    o->setTag(tag);
    // Lifts the centre so that the box starts 1 m below the point. At the default height of 6 the
    // lift is 2, and the zone reaches from -1 to 5 around the point.
    o->transform()->setPosition(at + Vector3(0, size.y * 0.5f - 1.0f, 0));
    auto* trigger = o->addComponent<BoxCollider>();
    trigger->setSize(size);
    trigger->setTrigger(true);
    return o;
}

// A story figure with the owners' states: "StandIdle" and "Talking" beside the humanoid's own.
Figure* person(const std::string& name, Transform* parent, const Vector3& at, float heading,
               const content::FigureLook& look)
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setPosition(at);
    o->transform()->setRotation(Quaternion::euler(0, heading, 0));
    Figure& figure = content::addHumanoidFigure(*o, look);
    if (Animator* a = figure.animator()) {
        const auto& clips = content::humanoidClips();
        a->addState(0, "StandIdle", &clips.at("Idle"));
        // Both states play the same Idle clip; Talking differs only by the extra 2.5.
        a->addState(0, "Talking", &clips.at("Idle"), 2.5f);
    }
    return &figure;
}

namespace {

// A cut-scene: a camera on a timeline flying from one place to another while looking at a point, for its length;
// it starts over each time the object is shown.
class CutsceneShot : public Component
{
public:
    // These must be set before the object is first enabled, since onEnable already uses them to
    // place the camera.
    Vector3 from, to, lookAt;
    float seconds = 5.0f;

    void onEnable() override
    {
        // A fresh timeline puts the time back to the start, which is what makes the shot replay on
        // each showing.
        timeline_ = Timeline(seconds);
        timeline_.at(seconds * 0.5f, "half", [] {});
        timeline_.play();
        // Places the camera at once, so it does not show the end of the previous run until the
        // next update.
        place(0.0f);
    }
    void onUpdate() override
    {
        timeline_.update(Time::frameTime());
        // The lower bound of 0.01 prevents a division by zero for a shot of no length, and the cap
        // at 1 holds the camera at its destination once the time is up. After 2 of 5 seconds the
        // fraction is 0.4.
        place(std::min(1.0f, timeline_.time() / std::max(seconds, 0.01f)));
    }

private:
    void place(float t)
    {
        // Eases in and out: 0 and 1 map to themselves, while 0.25 gives 0.0625 * 2.5 = 0.156, so
        // the camera starts and stops gently.
        const float eased = t * t * (3.0f - 2.0f * t);
        const Vector3 at = from + (to - from) * eased;
        transform()->setPosition(at);
        // The aim is worked out again from every position, so lookAt must not lie on the flight
        // path, where the direction would shrink to zero.
        transform()->setRotation(Quaternion::lookRotation(lookAt - at, Vector3::up()));
    }
    Timeline timeline_;
};

} // namespace

GameObject* cutscene(const std::string& name, Transform* parent, const Vector3& from, const Vector3& to,
                     const Vector3& lookAt, float seconds)
{
    GameObject* o = GameObject::create(name, parent);
    // Hidden before the component is added, so onEnable cannot run with unset positions. The
    // object is returned hidden, and showing it starts the shot.
    o->setActive(false);
    auto* shot = o->addComponent<CutsceneShot>();
    shot->from = from;
    shot->to = to;
    shot->lookAt = lookAt;
    shot->seconds = seconds;
    auto* camera = o->addComponent<Camera>();
    // Ranks above the on-foot camera, which has depth 1.
    camera->depth = 2.0f;
    camera->farClipPlane = 900.0f;
    return o;
}

void OnFootCamera::onLateUpdate()
{
    VCarEnterExit* character = VCarEnterExit::_instance.get();
    if (!character)
        return;
    Transform* target = character->transform();
    // The offset is in world axes, so the view keeps its direction when the character turns.
    // Working in the late update lets it use the position the character reached this frame.
    const Vector3 at = target->position() + Vector3(-4.0f, 2.6f, -5.0f);
    transform()->setPosition(at);
    transform()->setRotation(Quaternion::lookRotation(target->position() + Vector3(0, 1.2f, 0) - at, Vector3::up()));
}

void GoalZone::onTriggerEnter(Collider& other)
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    // Comparing roots lets any collider on the vehicle's parts count, while the walking character
    // and other objects are ignored. It relies on the player vehicle being a top-level object.
    if (!loader || !loader->playerVehicle || other.transform()->root() != loader->playerVehicle->transform())
        return;
    // Switched off before the event goes out, so a listener that shows the zone again is not
    // overruled afterwards.
    gameObject()->setActive(false);
    reached.invoke();
}

ButtonListeners::~ButtonListeners()
{
    // The buttons may be destroyed before this object, so each reference is checked first.
    // Removing the listeners keeps a surviving button from calling into content that has gone.
    for (const auto& [button, id] : listeners_)
        if (Button* b = button.get())
            b->onClick.removeListener(id);
}

void ButtonListeners::onClick(GameObject* object, std::function<void()> click)
{
    // A null object, or one without a Button, is skipped silently. The id returned by addListener
    // is kept because the destructor needs it for the removal.
    if (Button* b = object ? object->getComponent<Button>() : nullptr)
        listeners_.emplace_back(b, b->onClick.addListener(std::move(click)));
}

void build(GameObject& carCamera)
{
    buildSceneParts(carCamera);
    buildStoryControls();
    buildDialogueWindow();
}

} // namespace StoryScreens
