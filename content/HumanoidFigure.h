#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TwoBoneIK.h"

#include <map>
#include <memory>
#include <string>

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
// leading to them; a second "Lean" layer holds the lean clips.
std::unique_ptr<engine::Animator> makeHumanoidAnimator();

} // namespace content
