#pragma once

#include "platform/anim/Skeleton.h"
#include "platform/core/AnimationCurve.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

struct RotationKey
{
    float time = 0.0f;
    Quaternion rotation = Quaternion::identity();
};

// Keyed bone rotations (spherically interpolated between keys, ends held) and named float curves.
class AnimationClip
{
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop) : name_(std::move(name)), length_(length), loop_(loop) {}

    // Keys of one bone, in any order; a bone keyed again has its keys replaced.
    void setRotationKeys(int bone, std::vector<RotationKey> keys);
    void setCurve(const std::string& name, AnimationCurve curve) { curves_[name] = std::move(curve); }

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }

    // The clip time a playing time maps to: wrapped when the clip loops, held at the ends when it does not.
    float clipTime(float time) const;
    // Writes the keyed bones' rotations at the time; bones the clip does not key keep what the pose holds.
    void sample(float time, Pose& pose) const;
    // Keyed rotation of one bone at the time, or the fallback when the clip does not key it.
    Quaternion sampleBone(int bone, float time, const Quaternion& fallback) const;
    // Value of a named curve at the time; 0 for a curve the clip lacks.
    float curve(const std::string& name, float time) const;

private:
    struct Track
    {
        int bone = -1;
        std::vector<RotationKey> keys;
    };
    std::string name_;
    float length_ = 1.0f;
    bool loop_ = false;
    std::vector<Track> tracks_;
    std::map<std::string, AnimationCurve> curves_;
};

// Blends b over a by weight (0 keeps a, 1 gives b), bone by bone.
void blendPoses(const Pose& a, const Pose& b, float weight, Pose& out);

} // namespace engine
