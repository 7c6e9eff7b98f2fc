/*
 * Builds a humanoid from code alone: a skeleton, keyed clips, an animator that joins them and a
 * body of primitive shapes. The skeleton and the clip map are made on first use and shared from
 * then on, and bones are known by their index in that one skeleton. Clip names double as state and
 * trigger names, so a new entry in the map also reaches the animator. A drawn figure is set up
 * with skeleton and animator first, because its parts are hung on the bones that setup provides;
 * the ragdoll rows use the same bone indices.
 */
#include "content/HumanoidFigure.h"

#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"

#include <tuple>

namespace content {

using engine::AnimationClip;
using engine::Quaternion;
using engine::RotationKey;
using engine::Vector3;

namespace {

// Pitch about the sideways axis. A negative angle swings a hanging limb forward, so rx(-90) brings
// a thigh level in front; a positive one on a shin bends the knee back.
Quaternion rx(float degrees)
{
    return Quaternion::angleAxis(degrees, Vector3::right());
}
// Roll about the forward axis. A positive angle tips an upright bone to the left (-x) and moves a
// hanging arm out to the right.
Quaternion rz(float degrees)
{
    return Quaternion::angleAxis(degrees, Vector3::forward());
}

// Offsets are measured from the parent bone, and a parent must be added before its children
// because they need the index it returns. Adding up the trunk, the head bone lies at 1 + 0.12 +
// 0.2 + 0.2 + 0.1 = 1.62 m.
Humanoid buildHumanoid()
{
    Humanoid h;
    auto& s = h.skeleton;
    h.hips = s.addBone("Hips", -1, Vector3(0, 1.0f, 0));
    h.spine = s.addBone("Spine", h.hips, Vector3(0, 0.12f, 0));
    h.chest = s.addBone("Chest", h.spine, Vector3(0, 0.2f, 0));
    h.neck = s.addBone("Neck", h.chest, Vector3(0, 0.2f, 0));
    h.head = s.addBone("Head", h.neck, Vector3(0, 0.1f, 0));
    h.upperArmL = s.addBone("LeftUpperArm", h.chest, Vector3(-0.2f, 0.16f, 0));
    h.lowerArmL = s.addBone("LeftLowerArm", h.upperArmL, Vector3(0, -0.3f, 0));
    h.handL = s.addBone("LeftHand", h.lowerArmL, Vector3(0, -0.26f, 0));
    h.upperArmR = s.addBone("RightUpperArm", h.chest, Vector3(0.2f, 0.16f, 0));
    h.lowerArmR = s.addBone("RightLowerArm", h.upperArmR, Vector3(0, -0.3f, 0));
    h.handR = s.addBone("RightHand", h.lowerArmR, Vector3(0, -0.26f, 0));
    // The legs come down to 1 - 0.05 - 0.45 - 0.45 = 0.05 m at the foot bone. The foot shape
    // reaches 0.05 m below that, which puts the soles at height 0; a change of leg length must
    // keep this sum.
    h.upperLegL = s.addBone("LeftUpperLeg", h.hips, Vector3(-0.1f, -0.05f, 0));
    h.lowerLegL = s.addBone("LeftLowerLeg", h.upperLegL, Vector3(0, -0.45f, 0));
    h.footL = s.addBone("LeftFoot", h.lowerLegL, Vector3(0, -0.45f, 0));
    h.upperLegR = s.addBone("RightUpperLeg", h.hips, Vector3(0.1f, -0.05f, 0));
    h.lowerLegR = s.addBone("RightLowerLeg", h.upperLegR, Vector3(0, -0.45f, 0));
    h.footR = s.addBone("RightFoot", h.lowerLegR, Vector3(0, -0.45f, 0));
    return h;
}

// A walking cycle: legs and arms swing against each other by the given angle, knees bend on the way forward.
AnimationClip gait(const std::string& name, float length, float swing, float knee)
{
    const Humanoid& h = humanoid();
    AnimationClip clip(name, length, true);
    const float q = length / 4.0f;
    // Five keys a quarter cycle apart, the last equal to the first so that the cycle closes
    // without a jump. For Walk (1 s, 25 degrees) with sign 1 the limb is 25 forward at 0 s,
    // upright at 0.25, 25 back at 0.5, upright at 0.75 and forward again at 1.
    auto swingKeys = [&](float sign) {
        return std::vector<RotationKey>{
            {0, rx(-swing * sign)}, {q, rx(0)}, {2 * q, rx(swing * sign)}, {3 * q, rx(0)}, {length, rx(-swing * sign)}};
    };
    clip.setRotationKeys(h.upperLegL, swingKeys(1));
    clip.setRotationKeys(h.upperLegR, swingKeys(-1));
    // The sign is opposite to that of the leg on the same side, and the arms take 0.8 of the
    // swing: with Walk's left thigh 25 degrees forward, the left arm is 20 back.
    clip.setRotationKeys(h.upperArmL, swingKeys(-0.8f));
    clip.setRotationKeys(h.upperArmR, swingKeys(0.8f));
    // A knee is bent most when its own thigh is furthest forward and keeps 5 degrees at the other
    // end, so the two knees are keyed half a cycle apart.
    clip.setRotationKeys(h.lowerLegL, {{0, rx(knee)}, {2 * q, rx(5)}, {length, rx(knee)}});
    clip.setRotationKeys(h.lowerLegR, {{0, rx(5)}, {2 * q, rx(knee)}, {length, rx(5)}});
    return clip;
}

// Seated: thighs forward, shins down, hands forward at the wheel.
void keySeated(AnimationClip& clip, float time, float weight)
{
    const Humanoid& h = humanoid();
    // Starts from the rest pose and arrives at the seated one at the given time. The weight scales
    // the pose: 1 gives the full angle, 0.5 would stop a thigh at 45 degrees.
    auto key = [&](int bone, const Quaternion& q) {
        clip.setRotationKeys(
            bone, {{0, Quaternion::identity()}, {time, Quaternion::slerp(Quaternion::identity(), q, weight)}});
    };
    key(h.upperLegL, rx(-90));
    key(h.upperLegR, rx(-90));
    // Angles add up along the limb: thigh -90 and knee 80 leave the shin 10 degrees off vertical,
    // with the foot a little forward. The arms reach -60 - 20 = -80, nearly level.
    key(h.lowerLegL, rx(80));
    key(h.lowerLegR, rx(80));
    key(h.upperArmL, rx(-60));
    key(h.upperArmR, rx(-60));
    key(h.lowerArmL, rx(-20));
    key(h.lowerArmR, rx(-20));
}

// The key in the map and the name given to the clip must agree with what makeHumanoidAnimator
// looks up; it fetches Idle, the lean clips and the enter and exit clips with at(), which throws
// on a missing key.
std::map<std::string, AnimationClip> buildClips()
{
    const Humanoid& h = humanoid();
    std::map<std::string, AnimationClip> clips;
    AnimationClip idle("Idle", 3.0f, true);
    // The chest nods 2 degrees forward and the head 2 back, which cancel out, so the breathing
    // doesn't tilt the face.
    idle.setRotationKeys(h.chest, {{0, rx(0)}, {1.5f, rx(2)}, {3.0f, rx(0)}});
    idle.setRotationKeys(h.head, {{0, rx(0)}, {1.5f, rx(-2)}, {3.0f, rx(0)}});
    clips.emplace("Idle", std::move(idle));
    clips.emplace("Walk", gait("Walk", 1.0f, 25.0f, 30.0f));
    clips.emplace("Run", gait("Run", 0.6f, 45.0f, 70.0f));

    AnimationClip sit("Sit", 0.01f, false);
    keySeated(sit, 0.01f, 1.0f);
    clips.emplace("Sit", std::move(sit));
    // Lean clips bend the spine and chest into a turn (the driver leans against the side force).
    for (const auto& [name, sign] : {std::pair{"LeanLeft", 1.0f}, std::pair{"LeanRight", -1.0f}}) {
        AnimationClip lean(name, 0.01f, false);
        // Bends add up from spine to head: 12 + 10 = 22 degrees at the chest, then 8 back at the
        // head, which ends 14 off upright. A single key at 0 makes this a held pose.
        lean.setRotationKeys(h.spine, {{0, rz(12 * sign)}});
        lean.setRotationKeys(h.chest, {{0, rz(10 * sign)}});
        lean.setRotationKeys(h.head, {{0, rz(-8 * sign)}});
        clips.emplace(name, std::move(lean));
    }
    // Getting in takes the 2 s before the controls come back; getting out mirrors it.
    AnimationClip getIn("GetIn", 2.0f, false);
    keySeated(getIn, 2.0f, 1.0f);
    // The hips are the root, so this turns the whole body a quarter to the left by 0.8 s and back
    // to facing forward as it sits down. keySeated leaves the hips alone, so the two sets of keys
    // don't meet.
    getIn.setRotationKeys(h.hips, {{0, Quaternion::identity()},
                                   {0.8f, Quaternion::angleAxis(-90, Vector3::up())},
                                   {2.0f, Quaternion::identity()}});
    clips.emplace("GetIn", std::move(getIn));
    AnimationClip getOut("GetOut", 2.0f, false);
    {
        // Runs from the seated angle back to rest. The thigh, knee and upper arm angles repeat
        // those in keySeated and must change together with them, or the body would jump between
        // sitting and getting out.
        auto seatedToStand = [&](int bone, const Quaternion& q) {
            getOut.setRotationKeys(bone, {{0, q}, {2.0f, Quaternion::identity()}});
        };
        seatedToStand(h.upperLegL, rx(-90));
        seatedToStand(h.upperLegR, rx(-90));
        seatedToStand(h.lowerLegL, rx(80));
        seatedToStand(h.lowerLegR, rx(80));
        seatedToStand(h.upperArmL, rx(-60));
        seatedToStand(h.upperArmR, rx(-60));
    }
    clips.emplace("GetOut", std::move(getOut));
    // Door clips reach the right arm out to the handle and pull or push it.
    AnimationClip open("DoorOpen", 1.0f, false);
    // The arm reaches forward by 0.4 s, then drops back to 40 degrees while rz(30) moves it
    // outwards. The roll is applied before the pitch, so swapping the factors gives another pose.
    open.setRotationKeys(h.upperArmR, {{0, rx(0)}, {0.4f, rx(-70)}, {1.0f, rx(-40) * rz(30)}});
    open.setRotationKeys(h.lowerArmR, {{0, rx(0)}, {0.4f, rx(-30)}, {1.0f, rx(-10)}});
    clips.emplace("DoorOpen", std::move(open));
    AnimationClip close("DoorClose", 1.0f, false);
    // Begins in the very pose in which DoorOpen ends, for both arm bones, so that the two can
    // follow each other without a jump.
    close.setRotationKeys(h.upperArmR, {{0, rx(-40) * rz(30)}, {0.6f, rx(-70)}, {1.0f, rx(0)}});
    close.setRotationKeys(h.lowerArmR, {{0, rx(-10)}, {0.6f, rx(-30)}, {1.0f, rx(0)}});
    clips.emplace("DoorClose", std::move(close));
    return clips;
}

} // namespace

// Built on the first call and kept until the program ends, so the reference and its bone indices
// can be held freely.
const Humanoid& humanoid()
{
    static const Humanoid h = buildHumanoid();
    return h;
}

// Animators keep pointers into this map. It is constant and lives as long as the program, so those
// pointers stay good; returning a fresh map for each caller would break them.
const std::map<std::string, AnimationClip>& humanoidClips()
{
    static const std::map<std::string, AnimationClip> clips = buildClips();
    return clips;
}

std::unique_ptr<engine::Animator> makeHumanoidAnimator()
{
    const auto& clips = humanoidClips();
    auto animator = std::make_unique<engine::Animator>(humanoid().skeleton);
    // Idle goes in ahead of the loop because the map is sorted by name and would otherwise make
    // DoorClose the first state.
    animator->addState(0, "Idle", &clips.at("Idle"));
    for (const auto& [name, clip] : clips) {
        // Idle is already in, and names that start with "Lean" belong to the layer below. What
        // remains becomes a state with a trigger of its own name.
        if (name == "Idle" || name.rfind("Lean", 0) == 0)
            continue;
        animator->addState(0, name, &clip);
        animator->addTransition(0, "", name, name);
    }
    animator->addTransition(0, "", "Idle", "Idle");
    const int lean = animator->addLayer("Lean", 0.0f);
    animator->addState(lean, "LeanLeft", &clips.at("LeanLeft"));
    animator->addState(lean, "LeanRight", &clips.at("LeanRight"));
    animator->addTransition(lean, "LeanRight", "LeanLeft", "LeanLeft", 0.2f);
    animator->addTransition(lean, "LeanLeft", "LeanRight", "LeanRight", 0.2f);
    // Getting in and out of a vehicle overrides the rest while the bool "GetInCar" says so; between the two the
    // layer's empty state lets the base layer through.
    const int enterExit = animator->addLayer("EnterExitCar", 0.0f);
    animator->addState(enterExit, "Empty", nullptr);
    animator->addState(enterExit, "GetIn", &clips.at("GetIn"));
    animator->addState(enterExit, "GetOut", &clips.at("GetOut"));
    // One bool drives both ways: set, it leads to GetIn; cleared, it leads from GetIn to GetOut.
    // The clips are the same objects the base layer uses for its triggered states.
    animator->addTransition(enterExit, "", "GetIn", "GetInCar", 0.2f);
    animator->addTransition(enterExit, "GetIn", "GetOut", "!GetInCar", 0.2f);
    return animator;
}

namespace {

// The part becomes a child of the bone and its position is relative to it, so it follows the
// animation with no further code. The figure must have been set up, since its bone is looked up
// here.
void segment(engine::Figure& figure, int bone, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
             const Vector3& at, const std::shared_ptr<engine::Material>& material)
{
    engine::GameObject* part = engine::GameObject::create(name, figure.bone(bone));
    part->transform()->setLocalPosition(at);
    part->addComponent<engine::MeshFilter>()->mesh = std::move(mesh);
    part->addComponent<engine::MeshRenderer>(material);
}

} // namespace

engine::Figure& addHumanoidFigure(engine::GameObject& object, const FigureLook& look)
{
    namespace M = engine::PrimitiveMeshes;
    const Humanoid& h = humanoid();
    auto* figure = object.addComponent<engine::Figure>();
    // Must come before the first segment, which asks the figure for its bones. The animator made
    // here is gone at the end of the statement; the clips it refers to stay.
    figure->setup(h.skeleton, *makeHumanoidAnimator());
    // Makes a new material per call, so figures can differ in colour, while parts of one figure
    // painted alike share one.
    auto paint = [](const std::string& name, const engine::Color& c) {
        auto m = std::make_shared<engine::Material>("Figure " + name);
        m->setColor(c);
        return m;
    };
    const auto skin = paint("Skin", look.skin), shirt = paint("Shirt", look.shirt),
               trousers = paint("Trousers", look.trousers), boots = paint("Boots", look.boots),
               gloves = paint("Gloves", engine::Color(0.1f, 0.1f, 0.11f));

    segment(*figure, h.hips, "Pelvis", M::cube({0.34f, 0.2f, 0.2f}), {0, 0.05f, 0}, trousers);
    segment(*figure, h.spine, "Belly", M::cube({0.32f, 0.22f, 0.19f}), {0, 0.1f, 0}, shirt);
    segment(*figure, h.chest, "Torso", M::cube({0.42f, 0.26f, 0.23f}), {0, 0.1f, 0}, shirt);
    segment(*figure, h.neck, "NeckPart", M::cylinder(0.05f, 0.12f, 10), {0, 0.05f, 0}, skin);
    segment(*figure, h.head, "HeadPart", M::sphere(0.115f, 16), {0, 0.1f, 0.01f}, skin);
    // A face that reads at a glance: eyes, nose and mouth on the front of the head, hair over its top and back.
    const auto dark = paint("Eyes", engine::Color(0.06f, 0.05f, 0.05f));
    // The eye centres lie about 0.113 m from the centre of the head, just under its 0.115 m
    // surface, so roughly the front half of each eye shows.
    for (const float x : {-0.042f, 0.042f})
        segment(*figure, h.head, "Eye", M::sphere(0.017f, 8), {x, 0.125f, 0.112f}, dark);
    segment(*figure, h.head, "Nose", M::cube({0.03f, 0.045f, 0.035f}), {0, 0.095f, 0.13f}, skin);
    segment(*figure, h.head, "Mouth", M::cube({0.055f, 0.012f, 0.01f}), {0, 0.055f, 0.118f}, dark);
    const auto hair = paint("Hair", look.hair);
    // Slightly larger than the head but set 0.03 m higher and 0.028 m further back. It therefore
    // covers crown and nape, while its front ends at z = 0.104, behind the face at 0.125.
    segment(*figure, h.head, "Hair", M::sphere(0.122f, 16), {0, 0.13f, -0.018f}, hair);
    if (look.longHair)
        segment(*figure, h.head, "LongHair", M::cube({0.2f, 0.24f, 0.07f}), {0, 0.0f, -0.09f}, hair);
    // A helmet wins over cap and hat, which are looked at only without one. Long hair is decided
    // separately above and stays with either.
    if (look.wearsHelmet) {
        segment(*figure, h.head, "Helmet", M::sphere(0.135f, 16), {0, 0.12f, -0.005f}, paint("Helmet", look.helmet));
        segment(*figure, h.head, "Visor", M::cube({0.2f, 0.06f, 0.05f}), {0, 0.13f, 0.12f}, dark);
    } else if (look.headwear == FigureLook::Headwear::Cap) {
        const auto cap = paint("Cap", look.headwearColor);
        segment(*figure, h.head, "Cap", M::cylinder(0.126f, 0.07f, 16), {0, 0.2f, -0.01f}, cap);
        segment(*figure, h.head, "Peak", M::cube({0.17f, 0.015f, 0.1f}), {0, 0.175f, 0.135f}, cap);
    } else if (look.headwear == FigureLook::Headwear::Hat) {
        const auto hat = paint("Hat", look.headwearColor);
        // The brim's top at 0.1975 overlaps the crown's bottom at 0.195, which leaves no gap
        // between them.
        segment(*figure, h.head, "Brim", M::cylinder(0.21f, 0.015f, 18), {0, 0.19f, 0}, hat);
        segment(*figure, h.head, "Crown", M::cylinder(0.115f, 0.11f, 16), {0, 0.25f, 0}, hat);
    }
    // A centimetre wider and deeper than the pelvis, so that its faces stand clear instead of
    // coinciding with the trousers.
    segment(*figure, h.hips, "Belt", M::cube({0.35f, 0.045f, 0.21f}), {0, 0.13f, 0}, paint("Belt", look.belt));
    for (const auto& [upper, lower, hand] :
         {std::tuple{h.upperArmL, h.lowerArmL, h.handL}, std::tuple{h.upperArmR, h.lowerArmR, h.handR}}) {
        // Cylinders are centred on their position, so a limb is moved down by half its length to
        // reach from its own joint to the next: 0.3 long, placed at -0.15. The lengths match the
        // bone offsets in buildHumanoid.
        segment(*figure, upper, "UpperArmPart", M::cylinder(0.055f, 0.3f, 10), {0, -0.15f, 0}, shirt);
        segment(*figure, lower, "LowerArmPart", M::cylinder(0.045f, 0.26f, 10), {0, -0.13f, 0}, skin);
        segment(*figure, hand, "HandPart", M::cube({0.05f, 0.11f, 0.09f}), {0, -0.05f, 0}, look.gloves ? gloves : skin);
    }
    for (const auto& [upper, lower, foot] :
         {std::tuple{h.upperLegL, h.lowerLegL, h.footL}, std::tuple{h.upperLegR, h.lowerLegR, h.footR}}) {
        segment(*figure, upper, "UpperLegPart", M::cylinder(0.075f, 0.45f, 10), {0, -0.225f, 0}, trousers);
        segment(*figure, lower, "LowerLegPart", M::cylinder(0.06f, 0.45f, 10), {0, -0.225f, 0}, trousers);
        segment(*figure, foot, "FootPart", M::cube({0.11f, 0.08f, 0.26f}), {0, -0.01f, 0.06f}, boots);
    }
    object.addComponent<engine::FigureRagdoll>()->segments = humanoidRagdoll();
    return *figure;
}

// Uses the full skeleton and animator, so the hands move by the same clips as a whole figure; just
// four parts are drawn and no ragdoll is added. Gloves change the hand colour, not the shape.
engine::Figure& addHumanoidHands(engine::GameObject& object, const FigureLook& look)
{
    namespace M = engine::PrimitiveMeshes;
    const Humanoid& h = humanoid();
    auto* figure = object.addComponent<engine::Figure>();
    figure->setup(h.skeleton, *makeHumanoidAnimator());
    auto sleeve = std::make_shared<engine::Material>("Figure Sleeve");
    sleeve->setColor(look.shirt);
    auto skin = std::make_shared<engine::Material>("Figure Skin");
    skin->setColor(look.gloves ? engine::Color(0.1f, 0.1f, 0.11f) : look.skin);
    for (const auto& [lower, hand] : {std::pair{h.lowerArmL, h.handL}, std::pair{h.lowerArmR, h.handR}}) {
        segment(*figure, lower, "LowerArmPart", M::cylinder(0.05f, 0.26f, 10), {0, -0.13f, 0}, sleeve);
        segment(*figure, hand, "HandPart", M::cube({0.05f, 0.11f, 0.09f}), {0, -0.05f, 0}, skin);
    }
    return *figure;
}

// A row reaches from one bone to another further along, with -1 for the head, which has none
// beyond it. The masses are 40 for trunk and head, 8 for the arms and 24 for the legs, 72
// together; a change to one row shifts that balance.
std::vector<engine::RagdollSegment> humanoidRagdoll()
{
    const Humanoid& h = humanoid();
    // Heavier trunk than limbs, about 75 kg in all; knees and elbows swing further than the trunk bends.
    return {
        {h.hips, h.spine, 0.14f, 15.0f, 30.0f},     {h.chest, h.neck, 0.15f, 20.0f, 30.0f},
        {h.head, -1, 0.11f, 5.0f, 40.0f},           {h.upperArmL, h.lowerArmL, 0.06f, 2.5f, 80.0f},
        {h.lowerArmL, h.handL, 0.05f, 1.5f, 70.0f}, {h.upperArmR, h.lowerArmR, 0.06f, 2.5f, 80.0f},
        {h.lowerArmR, h.handR, 0.05f, 1.5f, 70.0f}, {h.upperLegL, h.lowerLegL, 0.08f, 8.0f, 60.0f},
        {h.lowerLegL, h.footL, 0.06f, 4.0f, 70.0f}, {h.upperLegR, h.lowerLegR, 0.08f, 8.0f, 60.0f},
        {h.lowerLegR, h.footR, 0.06f, 4.0f, 70.0f},
    };
}

} // namespace content
