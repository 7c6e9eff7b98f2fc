/*
 * Stores bone rotation keys and turns a playing time into rotations. Sampling first maps the time
 * through clipTime, then reads the sorted keys around it; blendPoses mixes two finished poses.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimationClip::setRotationKeys(int bone, std::vector<RotationKey> keys)
{
    // sampleKeys takes the first and last key as the time range and searches by halving, so the
    // order must hold.
    std::sort(keys.begin(), keys.end(), [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
    for (Track& t : tracks_)
        if (t.bone == bone) {
            t.keys = std::move(keys);
            return;
        }
    tracks_.push_back(Track{bone, std::move(keys)});
}

float AnimationClip::clipTime(float time) const
{
    if (!(length_ > 0.0f) || !std::isfinite(time))
        return 0.0f;
    if (loop_) {
        // fmod keeps the sign: in a clip of 2 seconds, -0.5 stays -0.5 and then becomes 1.5.
        const float t = std::fmod(time, length_);
        return t < 0.0f ? t + length_ : t;
    }
    return math::clamp(time, 0.0f, length_);
}

static Quaternion sampleKeys(const std::vector<RotationKey>& keys, float t)
{
    if (keys.empty())
        return Quaternion::identity();
    if (t <= keys.front().time)
        return keys.front().rotation;
    if (t >= keys.back().time)
        return keys.back().rotation;
    // The end checks above leave t strictly between the first and last key, so next has a key
    // before it. With keys at 0, 1 and 3, t = 1.5 blends a quarter of the way from 1 to 3.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const RotationKey& k) { return time < k.time; });
    const RotationKey& b = *next;
    const RotationKey& a = *(next - 1);
    const float span = b.time - a.time;
    return Quaternion::slerp(a.rotation, b.rotation, span > 0.0f ? (t - a.time) / span : 1.0f);
}

void AnimationClip::sample(float time, Pose& pose) const
{
    const float t = clipTime(time);
    for (const Track& track : tracks_)
        if (track.bone >= 0 && static_cast<std::size_t>(track.bone) < pose.rotations.size())
            pose.rotations[static_cast<std::size_t>(track.bone)] = sampleKeys(track.keys, t);
}

Quaternion AnimationClip::sampleBone(int bone, float time, const Quaternion& fallback) const
{
    for (const Track& track : tracks_)
        if (track.bone == bone)
            return sampleKeys(track.keys, clipTime(time));
    return fallback;
}

float AnimationClip::curve(const std::string& name, float time) const
{
    const auto it = curves_.find(name);
    return it == curves_.end() ? 0.0f : it->second.evaluate(clipTime(time));
}

void blendPoses(const Pose& a, const Pose& b, float weight, Pose& out)
{
    const float w = math::clamp01(weight);
    // The result has the shorter pose's bone count. Each element is read before it is written, so
    // out may be a or b, as Animator uses it.
    const std::size_t n = std::min(a.rotations.size(), b.rotations.size());
    out.rotations.resize(n);
    out.positions.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.rotations[i] = Quaternion::slerp(a.rotations[i], b.rotations[i], w);
        out.positions[i] = a.positions[i] + (b.positions[i] - a.positions[i]) * w;
    }
}

} // namespace engine
