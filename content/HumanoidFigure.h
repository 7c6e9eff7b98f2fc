#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Ragdoll.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/core/Color.h"

#include <map>
#include <memory>
#include <string>

namespace engine {
class Figure;
class GameObject;
} // namespace engine

namespace content {

// The driver and the on-foot character share one humanoid: 1.8 m tall, hips at 1 m, arms hanging.
struct Humanoid
{
    engine::Skeleton skeleton;
    int hips, spine, chest, neck, head;
    int upperArmL, lowerArmL, handL, upperArmR, lowerArmR, handR;
    int upperLegL, lowerLegL, footL, upperLegR, lowerLegR, footR;
};
const Humanoid& humanoid();

// The figure's clips by name: "Idle", "Walk", "Run", "Sit", "LeanLeft", "LeanRight", "GetIn", "GetOut",
// "DoorOpen", "DoorClose".
const std::map<std::string, engine::AnimationClip>& humanoidClips();

// An animator over the humanoid with every clip as a state, "Idle" first, and the triggers of the same names
// leading to them; a second "Lean" layer holds the lean clips, and a third, "EnterExitCar", gets in while the bool
// "GetInCar" is set and out when it is cleared.
std::unique_ptr<engine::Animator> makeHumanoidAnimator();

// Colours of a drawn humanoid.
struct FigureLook
{
    engine::Color skin{0.86f, 0.66f, 0.5f};
    engine::Color shirt{0.2f, 0.35f, 0.65f};
    engine::Color trousers{0.22f, 0.22f, 0.25f};
    engine::Color boots{0.25f, 0.16f, 0.1f};
    engine::Color helmet{0.85f, 0.85f, 0.8f};
    bool wearsHelmet = false;
    engine::Color hair{0.24f, 0.16f, 0.09f};
    bool longHair = false;
    // What the figure wears on its head when no helmet: a peaked cap or a brimmed hat, in their own colour.
    enum class Headwear
    {
        None,
        Cap,
        Hat
    };
    Headwear headwear = Headwear::None;
    engine::Color headwearColor{0.62f, 0.52f, 0.3f};
    engine::Color belt{0.2f, 0.13f, 0.08f};
    bool gloves = false;
};

// Makes the object a drawn humanoid: the figure with the humanoid's animator, a body of simple shapes on its bones,
// and the ragdoll switch. The object's origin is between the feet.
engine::Figure& addHumanoidFigure(engine::GameObject& object, const FigureLook& look = {});
// The first-person hands: the humanoid with only its forearms and hands drawn.
engine::Figure& addHumanoidHands(engine::GameObject& object, const FigureLook& look = {});
// The ragdoll's segments, pelvis first.
std::vector<engine::RagdollSegment> humanoidRagdoll();

} // namespace content
