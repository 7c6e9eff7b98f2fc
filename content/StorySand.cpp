/*
 * Builds the content of the two sand days, 6 and 7, and shapes the level track through the dunes
 * that they are played on. The add function at the end registers one builder for each day; when
 * run, a builder puts the day's script on the root, then makes the walking character, the markers
 * with their trigger zones, the poses and the props, and hands the script pointers to them. The
 * last component a builder adds is a SandTies subclass, which connects the script to the cameras,
 * controls and screens and removes its own canvas at the end. From there the scripts drive the
 * play by switching markers, buttons and hand props on, as these are built switched off.
 */
#include "content/StorySand.h"

#include "content/DrivingHud.h"
#include "content/HumanoidFigure.h"
#include "content/OnFootCharacter.h"
#include "content/StoryGrounds.h"
#include "content/StoryScreens.h"
#include "missions/DAY6.h"
#include "missions/DAY7.h"
#include "missions/Dialogue.h"
#include "missions/FadeOverlay.h"
#include "missions/LessonHighlight.h"
#include "missions/PlayerCharacterScript.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/anim/Skeleton.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/IKControler.h"
#include "scenes/VCarEnterExit.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace StoryScreens;

namespace StorySand {

// Turns a distance north and an offset sideways (positive is east) into a world point at the
// track's height. The height is constant, so the point lies on the ground just where trackThrough
// levels the dunes fully.
Vector3 onTrack(float z, float side)
{
    return {TrackX + side, TrackHeight, z};
}

namespace {

// Eases from 0 to 1 with no slope at either end, so levelled ground meets the dunes without a
// crease. Input outside 0 to 1 is clamped first; 0.25 gives 0.0625 * 2.5 = 0.156.
float smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The flat yards beside the track: home to the east, the well and the temple to the west.
struct Yard
{
    // The centre in world metres and the radius that is fully level; trackThrough fades the yard
    // out over a further 20 m.
    float x, z, radius;
};
constexpr Yard yards[] = {
    {TrackX - 14.0f, HomeZ + 6.0f, 24.0f}, {TrackX - 8.0f, WellZ, 16.0f}, {TrackX - 16.0f, TempleZ, 22.0f}};

} // namespace

// Blends the dunes toward the track's height by a flatness from 0 (dunes untouched) to 1 (level).
// The strip and the yards each give a flatness, and the larger one wins. The result, like the
// dunes value passed in, is a fraction of groundHeight, which must not be zero.
float trackThrough(float dunes, float x, float z, float groundHeight)
{
    // Level up to 16 m either side of the middle and back to plain dunes at 56 m. At 36 m the term
    // is 1 - 20 / 40 = 0.5, which smooth leaves at 0.5.
    float flat = smooth(1.0f - (std::abs(x - TrackX) - 16.0f) / 40.0f);
    // Past either end the strip fades over 30 m, measured from the nearer end: z = 15 is 15 m out
    // and keeps half its flatness, z = 0 keeps none.
    if (z < 30.0f || z > TempleZ + 30.0f)
        flat *= smooth(1.0f - std::min(std::abs(z - 30.0f), std::abs(z - TempleZ - 30.0f)) / 30.0f);
    // Taken after the fade at the ends, so that does not thin the yards. Using the maximum and not
    // a sum keeps the flatness at 1 or less where a yard overlaps the strip.
    for (const Yard& yard : yards)
        flat = std::max(flat, smooth(1.0f - (std::hypot(x - yard.x, z - yard.z) - yard.radius) / 20.0f));
    // The track's height in metres becomes a fraction of the ground's height, to match the dunes
    // value it is blended with.
    const float track = TrackHeight / groundHeight;
    return track + (1.0f - flat) * (dunes - track);
}

} // namespace StorySand

namespace {

using StorySand::onTrack;

const Color stone(0.62f, 0.56f, 0.46f);
const Color wood(0.45f, 0.32f, 0.18f);
const Color gold(0.95f, 0.75f, 0.2f);

// A turn about the vertical: 0 faces north (+z), 90 east and -90 west.
Quaternion heading(float degrees)
{
    return Quaternion::euler(0.0f, degrees, 0.0f);
}

// A turn about the sideways axis; a negative angle swings a hanging arm forward and up, so -85
// holds it nearly level in front.
Quaternion rx(float degrees)
{
    return Quaternion::euler(degrees, 0.0f, 0.0f);
}

// A pose the day puts the character or a camera at: the place, looking toward a point.
Transform* pose(const std::string& name, Transform* parent, const Vector3& at, const Vector3& lookAt)
{
    // The position and rotation are set after the parent is given and are meant as world values,
    // so callers pass onTrack points whatever the parent is. The two points must differ, or there
    // is no direction to look along.
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setPosition(at);
    Vector3 ahead = lookAt - at;
    o->transform()->setRotation(Quaternion::lookRotation(ahead, Vector3::up()));
    return o->transform();
}

// A pose on the ground facing a point: the character stands upright.
Transform* standing(const std::string& name, Transform* parent, const Vector3& at, const Vector3& lookAt)
{
    // Lifting or lowering the target to the pose's own height leaves a level direction, so nothing
    // leans. The two points must therefore differ in x or z, not just in height.
    return pose(name, parent, at, Vector3(lookAt.x, at.y, lookAt.z));
}

// A tall see-through pillar over a goal; what the goal's zones need sits below it, so they come and go with it.
GameObject* beacon(const std::string& name, Transform* parent, const Vector3& at)
{
    GameObject* marker = GameObject::create(name, parent);
    marker->transform()->setPosition(at);
    // Centred 6 m up and 12 m tall, so the pillar's foot is at the marker's own position.
    box("Glow", marker->transform(), {0, 6.0f, 0}, {1.2f, 12.0f, 1.2f},
        colour(name + " Glow", Color(1.0f, 0.62f, 0.1f, 0.35f)));
    // Starts switched off, and the zones put below it with it, so a goal cannot be triggered
    // before the day's script turns its marker on.
    marker->setActive(false);
    return marker;
}

// A guide line along the ground from one place to another, found by its tag.
GameObject* guideLine(const std::string& tag, Transform* parent, const Vector3& from, const Vector3& to)
{
    // The strip is centred on the midpoint, turned along the line and stretched to its length. The
    // ends must differ in x or z, since the height difference is dropped for the turn.
    const Vector3 along = to - from;
    GameObject* line = GameObject::create("Guide " + tag, parent);
    line->setTag(tag);
    // Raised 5 cm so the strip does not sink into the ground or flicker against it.
    line->transform()->setPosition((from + to) * 0.5f + Vector3(0, 0.05f, 0));
    line->transform()->setRotation(Quaternion::lookRotation({along.x, 0, along.z}, Vector3::up()));
    box("Strip", line->transform(), {0, 0, 0}, {0.4f, 0.04f, along.magnitude()},
        colour("Guide", Color(1.0f, 0.62f, 0.1f, 0.8f)));
    return line;
}

// A dialogue zone of one speaker; its start and end events call the day.
DialogueManager* talk(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size,
                      const std::string& speaker, const std::vector<const char*>& lines)
{
    // The zone carries a neutral tag and is told apart by its name. The caller binds the events
    // afterwards, once the sentences exist.
    GameObject* o = zone("Untagged", parent, at, size);
    o->setName(name);
    auto* dialogue = o->addComponent<DialogueManager>();
    // One speaker object is shared by all the sentences of the talk.
    auto who = std::make_shared<DialogueCharacter>();
    who->characterName = speaker;
    for (const char* text : lines) {
        NPC_Centence line;
        line.dialogueCharacter = who;
        line.sentence = text;
        line.skipDelayTime = 1.0f;
        dialogue->sentences.push_back(std::move(line));
    }
    return dialogue;
}

// The old man of the house, who talks while "talking" is set.
Figure* oldMan(Transform* parent, const Vector3& at, float turn)
{
    content::FigureLook look;
    look.shirt = Color(0.55f, 0.5f, 0.42f);
    Figure* figure = person("OldMan", parent, at, turn, look);
    // The two transitions are driven by the same flag, so clearing "talking" is enough to bring
    // him back to Idle.
    if (Animator* a = figure->animator()) {
        a->addTransition(0, "", "Talking", "talking");
        a->addTransition(0, "Talking", "Idle", "!talking");
    }
    return figure;
}

// --- the character's extra moves and the hanging objects
// ----------------------------------------------------------

// Drawing water: both arms haul the rope hand over hand for as long as the handle takes to turn the bucket up, so
// the two stay together when the pull is paused and resumed.
constexpr float PullSeconds = 6.0f;

// Builds the clip on first use and keeps it for the whole run, because the animator states are
// given its address. The other clip and skeleton functions here work the same way.
const AnimationClip& pullingClip()
{
    static const AnimationClip clip = [] {
        const content::Humanoid& h = content::humanoid();
        AnimationClip c("Pulling", PullSeconds, false);
        std::vector<RotationKey> right, left;
        // Thirteen keys half a second apart. The arms swap between -85 and -45 degrees at each
        // key, always opposite: at 0 s the right arm is up and the left down, at 0.5 s the
        // reverse. The last key falls on PullSeconds exactly.
        for (int k = 0; k <= 12; ++k) {
            const float t = PullSeconds * static_cast<float>(k) / 12.0f;
            right.push_back({t, rx(k % 2 == 0 ? -85.0f : -45.0f)});
            left.push_back({t, rx(k % 2 == 0 ? -45.0f : -85.0f)});
        }
        c.setRotationKeys(h.upperArmR, std::move(right));
        c.setRotationKeys(h.upperArmL, std::move(left));
        return c;
    }();
    return clip;
}

// Throws both arms up in 0.6 s. The upper arms mirror each other through opposite 15 degree tilts,
// while the forearms bend alike.
const AnimationClip& victoryClip()
{
    static const AnimationClip clip = [] {
        const content::Humanoid& h = content::humanoid();
        AnimationClip c("Victory", 0.6f, false);
        c.setRotationKeys(h.upperArmR, {{0, rx(0)}, {0.6f, Quaternion::euler(-165.0f, 0, -15.0f)}});
        c.setRotationKeys(h.upperArmL, {{0, rx(0)}, {0.6f, Quaternion::euler(-165.0f, 0, 15.0f)}});
        c.setRotationKeys(h.lowerArmR, {{0, rx(0)}, {0.6f, rx(-15)}});
        c.setRotationKeys(h.lowerArmL, {{0, rx(0)}, {0.6f, rx(-15)}});
        return c;
    }();
    return clip;
}

// The walking character of the sand days, with its moves for the well, the key and the victory.
GameObject* character(Transform* parent)
{
    // Starts 3.2 m west of the track's middle and a metre south of HomeZ, which on day 6 is
    // already inside the zone of the first talk.
    GameObject* o = GameObject::create("Character", parent);
    o->transform()->setPosition(onTrack(StorySand::HomeZ - 1.0f, -3.2f));
    // This has to come before the search for the figure below, which looks among the parts it
    // builds; without a figure the extra moves are simply not added.
    content::buildOnFootCharacter(*o);
    o->addComponent<PlayerCharacterScript>();
    o->addComponent<DialogueTrigger>();
    if (auto* figure = o->getComponentInChildren<Figure>())
        if (Animator* a = figure->animator()) {
            a->addState(0, "Pulling", &pullingClip());
            // Picking up the key borrows the seated clip for its crouch.
            a->addState(0, "PickKey", &content::humanoidClips().at("Sit"));
            a->addState(0, "Victory", &victoryClip());
            // State and flag share one name, so the day's script sets a flag to play the move and
            // clears it to return to Idle. Renaming a state here means renaming the flag in the
            // scripts too.
            for (const char* move : {"Pulling", "PickKey", "Victory"}) {
                a->addTransition(0, "", move, move);
                a->addTransition(0, move, "Idle", std::string("!") + move, 0.3f);
            }
        }
    return o;
}

// An object hanging from a bone of the character: the bucket or the key in its hand.
GameObject* inHand(GameObject& who, bool right, const std::string& name)
{
    // Hangs the object from the hand bone so that it follows the arm's animation, or from the
    // character itself if there is no figure. It comes back empty and switched off: the caller
    // adds the shape, the day's script shows it.
    auto* figure = who.getComponentInChildren<Figure>();
    const content::Humanoid& h = content::humanoid();
    Transform* hand = figure ? figure->bone(right ? h.handR : h.handL) : nullptr;
    GameObject* o = GameObject::create(name, hand ? hand : who.transform());
    o->transform()->setLocalPosition({0, -0.12f, 0});
    o->setActive(false);
    return o;
}

// --- the well
// -----------------------------------------------------------------------------------------------------------

// The well's handle: a crank on an axle across the well that the rope winds on, five turns to bring the bucket up.
const Skeleton& crankSkeleton()
{
    // The axle is bone 0 and the crank bone 1. The clip and the meshes refer to them by these
    // numbers, so the order of the bones matters.
    static const Skeleton skeleton = [] {
        Skeleton s;
        const int axle = s.addBone("Axle", -1, Vector3::zero());
        s.addBone("Crank", axle, Vector3::zero());
        return s;
    }();
    return skeleton;
}

// Lasts PullSeconds, the same as the arms' clip, which keeps the hands and the handle in step.
const AnimationClip& rotatingClip()
{
    static const AnimationClip clip = [] {
        AnimationClip c("Rotating", PullSeconds, false);
        std::vector<RotationKey> keys;
        // A key every quarter turn, 0.3 s apart: 20 steps of 90 degrees are 1800, or five turns.
        // Steps of a whole turn would not show, as a quaternion holds the same pose at 0 and 360
        // degrees.
        for (int k = 0; k <= 20; ++k)
            keys.push_back({PullSeconds * static_cast<float>(k) / 20.0f, rx(90.0f * static_cast<float>(k))});
        c.setRotationKeys(1, std::move(keys));
        return c;
    }();
    return clip;
}

// The bucket rises from the bottom of the well to under the axle as the handle's turning goes from its start to its
// end.
class WellBucket : public Component
{
public:
    // A reference that can go empty, checked on each update before use.
    Ref<Figure> handle;
    // Heights of the bucket's origin relative to the well. The bottom must match the place
    // buildWell first puts the bucket, or it would jump when the handle starts to turn.
    float bottom = -1.4f;
    float top = 1.3f;

    void onUpdate() override
    {
        // Outside the "Rotating" state the bucket is left where it is, so it neither drops nor
        // resets by itself.
        Animator* a = handle ? handle->animator() : nullptr;
        if (!a || a->currentState(0) != "Rotating")
            return;
        // The height comes from the clip's progress and not from a clock of its own, so pausing
        // the handle also holds the bucket. Halfway through, the height is -1.4 + 2.7 * 0.5 =
        // -0.05.
        const float t = std::clamp(a->normalisedTime(0), 0.0f, 1.0f);
        Vector3 at = transform()->localPosition();
        at.y = bottom + (top - bottom) * t;
        transform()->setLocalPosition(at);
    }
};

// What the day's script needs from a finished well. The pointers are to objects of the scene and
// own nothing.
struct Well
{
    Figure* handle = nullptr;
    Transform* bucket = nullptr;
    Transform* grip = nullptr;
    // A world height, not one relative to the well. It is 1.1 m above the well's foot, and the
    // bucket gets there at (1.1 + 1.4) / 2.7 = 0.93 of the pull, about 5.6 s in. It must stay
    // below the bucket's top of 1.3, or the bucket would never reach it.
    float threshold = 0.0f;
};

// Builds the walls, the handle with its own small skeleton and the bucket that follows it, all
// placed relative to the point given, which is the middle of the well at ground level.
Well buildWell(Transform* parent, const Vector3& at)
{
    Well well;
    GameObject* root = GameObject::create("Well", parent);
    root->transform()->setPosition(at);
    Transform* t = root->transform();
    auto ring = colour("Well Stone", stone);
    for (const Vector3& side : {Vector3(0, 0, 1.1f), Vector3(0, 0, -1.1f)})
        box("Wall", t, side + Vector3(0, 0.45f, 0), {2.4f, 0.9f, 0.2f}, ring);
    // These two are 2.0 m long against 2.4 m for the others, so they fit between them and close
    // the corners without overlapping.
    for (const Vector3& side : {Vector3(1.1f, 0, 0), Vector3(-1.1f, 0, 0)})
        box("Wall", t, side + Vector3(0, 0.45f, 0), {0.2f, 0.9f, 2.0f}, ring);
    // The bucket and its rope start wholly below this sheet: the rope's top is 1.4 m above the
    // bucket's origin, so at 0.0 when the bucket is at -1.4.
    box("Water", t, {0, 0.15f, 0}, {2.0f, 0.05f, 2.0f}, colour("Well Water", Color(0.1f, 0.16f, 0.2f)));
    auto timber = colour("Well Timber", wood);
    for (float z : {-1.1f, 1.1f})
        box("Post", t, {0, 1.2f, z}, {0.18f, 2.4f, 0.18f}, timber);
    // The axle runs north to south across the well; the crank turns on its south end, toward the track.
    GameObject* axle = GameObject::create("Handle", t);
    axle->transform()->setLocalPosition({0, 2.1f, 0});
    auto* figure = axle->addComponent<Figure>();
    Animator animator(crankSkeleton());
    animator.addState(0, "Still", nullptr);
    animator.addState(0, "Rotating", &rotatingClip());
    animator.addTransition(0, "", "Rotating", "Rotating");
    // The skeleton must be set up before figure->bone is used below, since the meshes hang from
    // its bones.
    figure->setup(crankSkeleton(), std::move(animator));
    box("Drum", figure->bone(0), {0, 0, 0}, {0.3f, 0.3f, 2.2f}, timber);
    Transform* crank = figure->bone(1);
    box("Arm", crank, {0, 0.2f, -1.25f}, {0.08f, 0.45f, 0.08f}, timber);
    // The grip hangs from the crank bone and so moves with it; the character's hand is later told
    // to reach for it.
    GameObject* grip = box("Grip", crank, {0.15f, 0.4f, -1.25f}, {0.3f, 0.08f, 0.08f}, timber);
    well.handle = figure;
    well.grip = grip->transform();

    GameObject* bucket = GameObject::create("Bucket", t);
    bucket->transform()->setLocalPosition({0, -1.4f, 0});
    box("Pail", bucket->transform(), {0, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, colour("Bucket", Color(0.5f, 0.52f, 0.55f)));
    box("Rope", bucket->transform(), {0, 0.9f, 0}, {0.03f, 1.0f, 0.03f}, colour("Rope", Color(0.7f, 0.6f, 0.4f)));
    // Gives the bucket the handle to follow; with no handle its update does nothing.
    bucket->addComponent<WellBucket>()->handle = figure;
    well.bucket = bucket->transform();
    // Up once it clears the wall.
    well.threshold = at.y + 1.1f;
    return well;
}

// --- the temple and the box
// ----------------------------------------------------------------------------------------------

const Skeleton& boxSkeleton()
{
    // Bone 0 is the body, bone 1 the lid. The lid's bone sits on the body's back upper edge: 0.6
    // is the body's height and 0.35 half of its 0.7 m depth.
    static const Skeleton skeleton = [] {
        Skeleton s;
        const int base = s.addBone("Chest", -1, Vector3::zero());
        s.addBone("Lid", base, Vector3(0, 0.6f, 0.35f));
        return s;
    }();
    return skeleton;
}

const AnimationClip& openClip()
{
    static const AnimationClip clip = [] {
        AnimationClip c("Open", 1.0f, false);
        c.setRotationKeys(1, {{0, rx(0)}, {1.0f, rx(-110.0f)}});
        return c;
    }();
    return clip;
}

// Returns the figure, through which the day's script reaches the animator. The lid begins shut and
// its clip waits for the "OpenBox" flag. The lock is on the local -z side, so the turn given
// decides which way the box faces.
Figure* treasureBox(Transform* parent, const Vector3& at, float turn)
{
    GameObject* root = GameObject::create("TreasureBox", parent);
    root->transform()->setPosition(at);
    root->transform()->setRotation(heading(turn));
    auto* figure = root->addComponent<Figure>();
    Animator animator(boxSkeleton());
    animator.addState(0, "Shut", nullptr);
    animator.addState(0, "Open", &openClip());
    animator.addTransition(0, "", "Open", "OpenBox");
    figure->setup(boxSkeleton(), std::move(animator));
    auto chest = colour("Chest", Color(0.42f, 0.24f, 0.1f));
    auto bands = colour("Chest Bands", gold);
    box("Body", figure->bone(0), {0, 0.3f, 0}, {1.1f, 0.6f, 0.7f}, chest);
    // Slightly larger than the body, 2 cm on each side, so the two surfaces do not coincide and
    // flicker.
    box("Band", figure->bone(0), {0, 0.3f, 0}, {1.14f, 0.1f, 0.74f}, bands);
    box("Gold", figure->bone(0), {0, 0.58f, 0}, {0.9f, 0.08f, 0.5f}, colour("Treasure", gold));
    // Set 0.35 m forward of its bone, because the bone is at the back edge and the lid has to
    // cover the whole body.
    box("Lid", figure->bone(1), {0, 0.08f, -0.35f}, {1.12f, 0.16f, 0.72f}, chest);
    box("Lock", figure->bone(1), {0, 0.0f, -0.72f}, {0.14f, 0.18f, 0.04f}, bands);
    return figure;
}

// Sets the temple around its centre at ground level. Its east side has no pillars between the
// corners, which leaves the way in open toward the track.
void buildTemple(Transform* parent, const Vector3& centre)
{
    GameObject* temple = GameObject::create("Temple", parent);
    temple->transform()->setPosition(centre);
    Transform* t = temple->transform();
    auto sandstone = colour("Temple Stone", Color(0.78f, 0.64f, 0.44f));
    // A low floor the character steps onto.
    box("Floor", t, {0, 0.05f, 0}, {14, 0.1f, 14}, sandstone);
    // Pillars 6 m tall, centred at 3 m, end exactly at the roof's underside: 6.3 - 0.3 = 6.0.
    for (float x : {-6.0f, -2.0f, 2.0f, 6.0f})
        for (float z : {-6.0f, 6.0f})
            box("Pillar", t, {x, 3.0f, z}, {0.9f, 6.0f, 0.9f}, sandstone);
    // Two more pillars fill out the west side, behind the altar.
    for (float z : {-2.0f, 2.0f})
        box("Pillar", t, {-6.0f, 3.0f, z}, {0.9f, 6.0f, 0.9f}, sandstone);
    box("Roof", t, {0, 6.3f, 0}, {15, 0.6f, 15}, sandstone);
    box("Altar", t, {-5.0f, 0.6f, 0}, {1.4f, 0.6f, 3.0f}, colour("Altar", Color(0.6f, 0.5f, 0.36f)));
}

// --- the screens of the sand days
// --------------------------------------------------------------------------------------------

struct SandScreens
{
    FadeOverlay* fade = nullptr;
    GameObject* canvas = nullptr;
};

// Makes a hidden button at the bottom centre with no action yet; the caller attaches it. Buttons
// made here all share one spot, so a day should show just one at a time.
GameObject* actionButton(const std::string& name, Transform* parent, const std::string& caption)
{
    Button* b = button(name, parent, {0.5f, 0}, {0, 150}, {380, 110}, caption, 32, accent, {});
    b->gameObject()->getComponent<RectTransform>()->setPivot({0.5f, 0});
    b->gameObject()->setActive(false);
    return b->gameObject();
}

// Makes a hidden line of text on a panel, hung from the top centre of the screen.
GameObject* notice(const std::string& name, Transform* parent, const std::string& text)
{
    RectTransform* r = node(name, parent, {0.5f, 1}, {0, -330}, {760, 70});
    r->setPivot({0.5f, 1});
    paint(r, panelColour);
    label(r->transform(), text, 28, accent);
    r->gameObject()->setActive(false);
    return r->gameObject();
}

// Builds the canvas a sand day has to itself: a dimming layer and the fade, both hidden. The
// subclasses add their own buttons and notices to it later.
SandScreens sandScreens()
{
    SandScreens screens;
    screens.canvas = DrivingHud::createCanvas("SandDayScreens", 45);
    Transform* t = screens.canvas->transform();
    RectTransform* dim = fill("TransparentArea", t);
    // Neither full-screen layer takes touches, so the controls stay usable while one of them is
    // showing.
    paint(dim, Color(0, 0, 0, 0.3f))->raycastTarget = false;
    dim->gameObject()->setActive(false);
    RectTransform* black = fill("Fade", t);
    // Begins fully transparent, so switching the fade on does not flash black.
    Image* picture = paint(black, Color(0, 0, 0, 0));
    picture->raycastTarget = false;
    screens.fade = black->gameObject()->addComponent<FadeOverlay>();
    screens.fade->panel = picture;
    black->gameObject()->setActive(false);
    screens.canvas->setActive(true);
    return screens;
}

// Gives null for a missing parent as well as a missing path, so a lookup can be passed straight on
// without a check in between.
GameObject* child(GameObject* parent, const std::string& path)
{
    Transform* found = parent ? parent->transform()->find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}

// Ties a sand day's script to the scene: the cameras, the controls, the character, the fade and the results panel.
class SandTies : public Component
{
public:
    SandTies() = default;
    // Copies the base part alone. The copy starts with no canvas and no listeners and makes its
    // own, so two instances never destroy the same canvas.
    SandTies(const SandTies& other) : Component(other) {}

    // Runs before the subclasses' onStart, which relies on the canvas made here. With no day on
    // the object it leaves the canvas null, and onStart then returns early as well.
    void onCreate() override
    {
        SandDay* day = gameObject()->getComponent<SandDay>();
        if (!day)
            return;
        day->carCamera = GameObject::find("Main Camera");
        if (GameObject* eye = day->carCamera.get())
            day->VahicleCamera = eye->getComponent<Camera>();
        GameObject* onFoot = screenChild(CamerasRoot, "OnFootCamera");
        day->playercamera = onFoot;
        if (onFoot) {
            day->onFootCamera = onFoot->getComponent<OnFootCamera>();
            day->playerMaincamera = onFoot->getComponent<Camera>();
            day->playerCamera = onFoot->transform();
        }
        day->carcontrolsUI = hudChild("Controls");
        day->playerControlsUI = controls("OnFootControls");
        day->enterCar_Btn = controls("EnterCar");
        day->levelComplete = controls("DayComplete");
        screens_ = sandScreens();
        day->FainInOutPanel = screens_.fade;
        // The click handlers hold a reference that can go empty and test it, so a click after the
        // day is destroyed does nothing.
        Ref<SandDay> d(day);
        if (GameObject* done = day->levelComplete.get()) {
            if (GameObject* reward = child(done, "Reward/RewardText"))
                reward->getComponent<Text>()->text = "$" + std::to_string(day->reward());
            // The panel's "Collect" button restarts the day here, so its caption is changed to say
            // so. The search passes true to take in inactive children too.
            if (GameObject* again = child(done, "Collect"))
                if (Text* caption = again->getComponentInChildren<Text>(true))
                    caption->text = "RESTART";
            listeners_.onClick(child(done, "Collect"), [d] {
                if (d)
                    d->Restart();
            });
            listeners_.onClick(child(done, "Next"), [d] {
                if (d)
                    d->NextBtn();
            });
        }
    }
    // Tries again on each update until the loader has a vehicle, then does its work once and
    // switches itself off.
    void onUpdate() override
    {
        if (!VehicleLoader::Instance || !VehicleLoader::Instance->playerVehicle)
            return;
        letTheVehicleTalk();
        // The character looked for the vehicle as it came in, before the loader had spawned it.
        if (VCarEnterExit* character = VCarEnterExit::_instance.get())
            character->SetVehicleAnimator();
        setEnabled(false);
    }
    void onDestroy() override
    {
        // The canvas is made without the day as its parent, so it would stay behind if it were not
        // destroyed here. The other screens were only looked up and are left alone.
        if (screens_.canvas)
            GameObject::destroy(screens_.canvas);
    }

protected:
    SandScreens screens_;
    ButtonListeners listeners_;
};

// Takes either day's type. The character must already have its figure, as character() sees to.
template <class Day> void tieCharacter(Day& day, GameObject& who)
{
    day.playerTransform = who.transform();
    day.playerCharacter = who.getComponentInChildren<Figure>();
}

// --- day 6
// ---------------------------------------------------------------------------------------------------------------

constexpr float WellSide = -9.0f;
// Where the drive home ends, 22 m north of HomeZ: coming south from the well, the vehicle reaches
// it first. The house, the last marker and its zone are placed from this value, so they move
// together.
constexpr float HomeStopZ = StorySand::HomeZ + 22.0f;

// Adds the button for drawing water and the guiding text to the canvas that SandTies made.
class Day6Ties : public SandTies
{
public:
    void onStart() override
    {
        DAY6* day = gameObject()->getComponent<DAY6>();
        if (!day || !screens_.canvas)
            return;
        Transform* t = screens_.canvas->transform();
        // Above the pedals, where the right thumb rests, as every hold-to-pull button of the story.
        RectTransform* pull = node("PullBtn", t, {1, 0.5f}, {-60, 50}, {220, 220});
        // Built hidden; the day's script is given the object and shows it when it is needed.
        paint(pull, accent);
        label(pull->transform(), "HOLD TO\nDRAW WATER", 26, Color(0.08f, 0.06f, 0.03f));
        pull->gameObject()->setActive(false);
        day->PullBtn = pull->gameObject();
        day->PullBtn->addComponent<LessonHighlight>();
        Ref<DAY6> d(day);
        // A plain click would not tell how long the button is held, so press and release are
        // reported separately: one starts the pull, the other pauses it.
        auto* press = day->PullBtn->addComponent<PointerEvents>();
        press->add(PointerEventType::PointerDown, [d](const PointerEventData&) {
            if (d)
                d->PressBtnDown();
        });
        press->add(PointerEventType::PointerUp, [d](const PointerEventData&) {
            if (d)
                d->PressBtnUp();
        });
        day->GuidingPlayerText = notice("GuidingText", t, "Follow the marker to the old well");
    }
};

// Lays out day 6 in the order it is played: the talk at home, the drive to the well, drawing the
// water, the walk back to the vehicle, the drive home and the last talk. Each stage after the
// first waits under a marker that the day's script switches on.
void buildDay6(GameObject& root)
{
    Transform* t = root.transform();
    auto* day = root.addComponent<DAY6>();
    GameObject* who = character(t);
    tieCharacter(*day, *who);

    // Home: the house east of the track and the old man waiting by the vehicle.
    box("House", t, onTrack(HomeStopZ + 2.0f, 19.0f) + Vector3(0, 2.5f, 0), {8, 5, 10}, colour("House", stone));
    box("Roof", t, onTrack(HomeStopZ + 2.0f, 19.0f) + Vector3(0, 5.3f, 0), {9, 0.6f, 11},
        colour("House Roof", Color(0.5f, 0.3f, 0.2f)));
    day->oldMan = oldMan(t, onTrack(StorySand::HomeZ + 2.0f, 5.0f), -90.0f);
    DialogueManager* house =
        talk("HouseDialogue", t, onTrack(StorySand::HomeZ), {10, 6, 10}, "Old Joe",
             {"The water tank ran dry in the night.", "Drive up to the old well and bring us a bucket of water!"});
    // Handlers are bound by name, so these strings have to keep the exact spelling of the day's
    // methods.
    house->startDialogueEvent.bind(*day, "HouseDialogeStart");
    house->endDialogueEvent.bind(*day, "HouseDialogeEnd");
    // The first sentence passes 0 and the last passes 1. This needs at least two sentences; with
    // one, both would land on the same event.
    house->sentences.front().sentenceEvent.bind(*day, "PlayAnimation", {0});
    house->sentences.back().sentenceEvent.bind(*day, "PlayAnimation", {1});

    // The way to the well: its marker, and the zone of the vehicle's stop under it.
    day->Welltarget = beacon("WellTarget", t, onTrack(StorySand::WellZ - 8.0f));
    // Six metres before the marker, so the vehicle is caught as it drives up. At 40 m across it is
    // wider than the 32 m of fully level track, so a vehicle well off the middle still meets it.
    zone("WallNearPoint", day->Welltarget->transform(), onTrack(StorySand::WellZ - 14.0f), {40, 8, 4});
    day->WELLNearPosition = standing("WellNearPosition", t, onTrack(StorySand::WellZ - 6.0f) + Vector3(0, 0.6f, 0),
                                     onTrack(StorySand::WellZ + 10.0f));
    // Runs west for 6 m, from beside the vehicle's stop to the south side of the well, where the
    // pull zone is. The tag is what the line is found by, so its spelling matters.
    guideLine("Spling", t, onTrack(StorySand::WellZ - 6.0f, -1.5f), onTrack(StorySand::WellZ - 6.0f, WellSide + 1.5f));

    // The well stands level with the vehicle's stop: the driver gets out on its side and walks straight to it.
    const Vector3 wellAt = onTrack(StorySand::WellZ - 4.0f, WellSide);
    Well well = buildWell(t, wellAt);
    day->WallHandel = well.handle;
    day->WaterPoot = well.bucket;
    day->distanceThreshold = well.threshold;
    // Gives the right hand the moving grip as its target, so that the hand follows the crank.
    if (auto* reach = who->getComponentInChildren<IKControler>())
        reach->rightHandObj = well.grip;
    day->Welltarget1 = beacon("WellSpot", t, wellAt + Vector3(0, 0, -2.2f));
    zone("PullWaterFromWall", day->Welltarget1->transform(), wellAt + Vector3(0, 0, -2.0f), {3, 4, 2.5f});
    GameObject* spot = GameObject::create("WallPosition", t);
    spot->setTag("WallPosition");
    // Half a metre south of the grip (1.75 against 1.25) and level with it sideways; facing north,
    // the character has the crank right in front.
    spot->transform()->setPosition(wellAt + Vector3(0.15f, 0, -1.75f));
    spot->transform()->setRotation(heading(0.0f));
    day->playerCamera1 = pose("WellCamera", t, wellAt + Vector3(-4.2f, 2.4f, -4.2f), wellAt + Vector3(0, 0.9f, -0.6f));

    // Back to the vehicle, turned for home while the screen is dark.
    day->BackToVehicalCheckPoint = beacon("BackToVehicle", t, onTrack(StorySand::WellZ - 6.0f, -2.0f));
    zone("SitBackInCar", day->BackToVehicalCheckPoint->transform(), onTrack(StorySand::WellZ - 6.0f, -1.5f), {5, 4, 7});
    // The same spot as the stop on the way out, but looking toward z = 0, which is south and the
    // way home.
    day->BackWELLNearPosition =
        standing("BackWellNearPosition", t, onTrack(StorySand::WellZ - 6.0f) + Vector3(0, 0.6f, 0), onTrack(0.0f));
    day->HandWaterPoot = inHand(*who, true, "BucketInHand");
    box("Pail", day->HandWaterPoot->transform(), {0, -0.2f, 0}, {0.34f, 0.36f, 0.34f},
        colour("Bucket", Color(0.5f, 0.52f, 0.55f)));

    // Home again: the stop on the track, the walk to the house and the final talk at its door. Facing south, the
    // driver gets out on the house's side.
    day->HouseCheckPoint2 = beacon("HomeTarget", t, onTrack(HomeStopZ - 4.0f));
    // The vehicle comes from the north now, so the zone is 4 m north of the marker and is reached
    // first.
    zone("BackHomePoint", day->HouseCheckPoint2->transform(), onTrack(HomeStopZ), {40, 8, 4});
    // The house is 8 m wide and centred 19 m east, so its west wall is at 15 m and this point is 3
    // m in front of it.
    const Vector3 door = onTrack(HomeStopZ + 2.0f, 12.0f);
    day->HouseCheckPoint3 = beacon("HouseTarget", t, door);
    guideLine("HomeSpling", t, onTrack(HomeStopZ + 2.0f, 1.5f), door);
    GameObject* finalTalk = zone("Untagged", day->HouseCheckPoint3->transform(), door, {4, 4, 10});
    finalTalk->setName("FinalDialogue");
    day->FinalDialioge = finalTalk;
    // Switched off in its own right as well as through its marker: the talk can start only when
    // the script has turned on both.
    finalTalk->setActive(false);
    auto* talkEnd = finalTalk->addComponent<DialogueManager>();
    auto joe = std::make_shared<DialogueCharacter>();
    joe->characterName = "Old Joe";
    for (const char* text : {"You brought the water! The well still gives the sweetest water in the desert.",
                             "Rest tonight. Tomorrow I will tell you about the old temple."}) {
        NPC_Centence line;
        line.dialogueCharacter = joe;
        line.sentence = text;
        line.skipDelayTime = 1.0f;
        talkEnd->sentences.push_back(std::move(line));
    }
    talkEnd->startDialogueEvent.bind(*day, "FinalHouseDialoge");
    // The end of this talk is what brings up the day's results.
    talkEnd->endDialogueEvent.bind(*day, "ShowResults");
    talkEnd->sentences.front().sentenceEvent.bind(*day, "PlayAnimation", {0});
    talkEnd->sentences.back().sentenceEvent.bind(*day, "PlayAnimation", {1});
    oldMan(t, door + Vector3(-2.2f, 0, 0), 90.0f);
    // Stands 1.4 m east of the old man and faces him, as he faces east toward the character.
    day->playerCharacterFinalTalk =
        standing("FinalTalkPose", t, door + Vector3(-0.8f, 0, 0), door + Vector3(-2.2f, 0, 0));
    day->playerCamera2 = pose("FinalTalkCamera", t, door + Vector3(0.8f, 2.0f, -4.0f), door + Vector3(-1.5f, 1.2f, 0));

    // Comes after the day's script, because SandTies looks for that script on the same object.
    root.addComponent<Day6Ties>();
}

// --- day 7
// ---------------------------------------------------------------------------------------------------------------

constexpr float TempleSide = -16.0f;

// Adds day 7's three action buttons and its two notices to the canvas from SandTies. Clicks go to
// the day through listeners_, with the same guard against a day that is gone.
class Day7Ties : public SandTies
{
public:
    void onStart() override
    {
        DAY7* day = gameObject()->getComponent<DAY7>();
        if (!day || !screens_.canvas)
            return;
        Transform* t = screens_.canvas->transform();
        Ref<DAY7> d(day);
        day->ExitCar_Btn = actionButton("ExitCar", t, "GET OUT");
        listeners_.onClick(day->ExitCar_Btn.get(), [d] {
            if (d)
                d->PlayerOutFromVehicle();
        });
        day->SearchKeyBtn = actionButton("SearchKey", t, "SEARCH");
        listeners_.onClick(day->SearchKeyBtn.get(), [d] {
            if (d)
                d->SearchKey();
        });
        day->BoxOpenBtn = actionButton("OpenBox", t, "OPEN THE BOX");
        listeners_.onClick(day->BoxOpenBtn.get(), [d] {
            if (d)
                d->OpenTheTresureBox();
        });
        day->SearchingKeyUi = notice("Searching", t, "Searching the temple for the key...");
        day->KeyFindPOPUP = notice("KeyFound", t, "You found the key! Take it to the treasure box.");
        // Already made, switched off, by sandScreens; here the day is just told where it is.
        day->TransparentArea = child(screens_.canvas, "TransparentArea");
    }
};

// Lays out day 7: the drive to the temple, the walk in, the search, picking up the key and opening
// the box. The places inside are offsets from the temple's centre, or from the box, so moving the
// centre moves them all.
void buildDay7(GameObject& root)
{
    Transform* t = root.transform();
    auto* day = root.addComponent<DAY7>();
    GameObject* who = character(t);
    tieCharacter(*day, *who);

    day->target = beacon("TempleTarget", t, onTrack(StorySand::TempleZ - 8.0f));
    // As at the well, the zone is crossed 6 m before the marker and spans more than the level
    // track.
    zone("ExitCheckPoint", day->target->transform(), onTrack(StorySand::TempleZ - 14.0f), {40, 8, 4});
    day->PositionNearTemple =
        standing("PositionNearTemple", t, onTrack(StorySand::TempleZ - 8.0f) + Vector3(0, 0.6f, 0),
                 onTrack(StorySand::TempleZ + 10.0f));
    const Vector3 centre = onTrack(StorySand::TempleZ, TempleSide);
    buildTemple(t, centre);
    // Ends just inside the floor's east edge, which is 7 m from the centre, on the side left open.
    guideLine("TempleSpline", t, onTrack(StorySand::TempleZ - 8.0f, -1.5f), centre + Vector3(6.5f, 0, -2.0f));

    // Inside: where to search, then the key it turns up in a corner, then the box at the back.
    day->TempleKeyCheckPoint = beacon("SearchSpot", t, centre + Vector3(2.0f, 0.1f, -2.0f));
    // This zone hangs from the day itself and not from the marker, so switching the marker does
    // not affect it.
    zone("CheckPointForKey", t, centre + Vector3(2.0f, 0.1f, -2.0f), {4, 4, 4});
    // The 0.1 m is the top of the temple's floor. The key's shape and its zone are below this
    // marker and vanish with it; the key in the hand is a separate object.
    day->KeyCheckPoint = beacon("KeySpot", t, centre + Vector3(-3.0f, 0.1f, -4.5f));
    box("Key", day->KeyCheckPoint->transform(), {0, 0.08f, 0}, {0.1f, 0.05f, 0.35f}, colour("Key", gold));
    zone("PickCheckPoint", day->KeyCheckPoint->transform(), centre + Vector3(-3.0f, 0.1f, -4.5f), {2, 4, 2});
    day->KeysInHand = inHand(*who, false, "KeyInHand");
    box("Key", day->KeysInHand->transform(), {0, -0.05f, 0.1f}, {0.06f, 0.04f, 0.3f}, colour("Key", gold));

    // The box in the middle of the temple, before the altar, its lock toward the entrance.
    const Vector3 boxAt = centre + Vector3(-2.5f, 0.1f, 3.0f);
    // A turn of -90 degrees brings the lock from the local -z side round to the east, where the
    // character comes from.
    day->TresureBox = treasureBox(t, boxAt, -90.0f);
    day->FinalCheckPoint = beacon("BoxSpot", t, boxAt + Vector3(1.6f, 0, 0));
    zone("TresureCheckPoint", day->FinalCheckPoint->transform(), boxAt + Vector3(1.8f, 0, 0), {2, 4, 2.5f});
    // Inside the zone above, which covers 0.8 to 2.8 m east of the box, and looking west at the
    // lock.
    day->playerCharacterPosInTemple = standing("BoxPose", t, boxAt + Vector3(1.1f, 0, 0), boxAt);
    day->CamPositionInTemple = pose("BoxCamera", t, boxAt + Vector3(4.5f, 2.0f, -3.0f), boxAt + Vector3(0.5f, 0.8f, 0));

    GameObject* shine = GameObject::create("Shine", t);
    // The script gets no pointer to this object, so the tag is the way to find it.
    shine->setTag("ShineEffect");
    shine->transform()->setPosition(boxAt + Vector3(0, 0.9f, 0));
    box("Glow", shine->transform(), {0, 0, 0}, {0.7f, 0.5f, 0.4f}, colour("Shine", Color(1.0f, 0.9f, 0.4f, 0.5f)));
    auto* sparkle = shine->addComponent<ParticleSystem>();
    sparkle->startColor = Color(1.0f, 0.85f, 0.3f);
    sparkle->startSize = 0.12f;
    sparkle->startSpeed = 1.2f;
    sparkle->startLifetime = 1.2f;
    sparkle->rateOverTime = 30.0f;

    GameObject* confetti = GameObject::create("Celebration", t);
    confetti->transform()->setPosition(boxAt + Vector3(0, 2.6f, -1.0f));
    auto* burst = confetti->addComponent<ParticleSystem>();
    burst->startColor = Color(1.0f, 0.4f, 0.2f);
    burst->startSize = 0.16f;
    burst->startSpeed = 3.0f;
    burst->startLifetime = 2.0f;
    burst->gravityModifier = 0.4f;
    burst->coneAngle = 60.0f;
    burst->rateOverTime = 80.0f;
    // Kept off so that no particles fly before the day's script starts the celebration.
    confetti->setActive(false);
    day->CelebirateParticles = confetti;

    root.addComponent<Day7Ties>();
}

} // namespace

namespace StorySand {

// Only registers the two builders; nothing is built until a mission's path is loaded, so this has
// to run before that. Missions count from 0, which makes day 6 number 5 and day 7 number 6.
void add()
{
    Content::registerTemplate(StoryGrounds::missionPath(5), buildDay6);
    Content::registerTemplate(StoryGrounds::missionPath(6), buildDay7);
}

} // namespace StorySand
