#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

// One key of a curve: the value at a time and the slopes (value per unit of time) arriving and leaving.
struct CurveKey
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr bool operator==(const CurveKey& o) const = default;
};

// A designer curve: keys sorted by time, a cubic Hermite segment between neighbours shaped by the left key's out
// tangent and the right key's in tangent (zero tangents give the smooth step 3u^2 - 2u^3), and the end values
// held before the first and after the last key. No two keys share a time; an empty curve evaluates to 0.
class AnimationCurve
{
public:
    AnimationCurve() = default;
    // Keys in any order; a key at a time already taken is dropped, as addKey() would refuse it.
    AnimationCurve(std::initializer_list<CurveKey> keys);
    explicit AnimationCurve(const std::vector<CurveKey>& keys);

    // A straight line through the two points (the tangents are its slope); a constant when the times are equal.
    static AnimationCurve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve constant(float timeStart, float timeEnd, float value);
    // Flat at both ends: the smooth step from one value to the other.
    static AnimationCurve easeInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float evaluate(float time) const;

    // The new key's index, or -1 when a key already has that time (or the time is not a number).
    int addKey(const CurveKey& key);
    int addKey(float time, float value) { return addKey(CurveKey{time, value, 0.0f, 0.0f}); }
    // Replaces the key at index and re-sorts; the key's new index, or -1 (nothing changed) when the index is out
    // of range or another key already has the new time.
    int moveKey(int index, const CurveKey& key);
    // False when the index is out of range.
    bool removeKey(int index);

    int keyCount() const { return static_cast<int>(keys_.size()); }
    // index must be in [0, keyCount()).
    const CurveKey& key(int index) const { return keys_[static_cast<std::size_t>(index)]; }
    const std::vector<CurveKey>& keys() const { return keys_; }
    // Time of the first and last key; 0 for an empty curve.
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    bool operator==(const AnimationCurve& o) const = default;

private:
    std::vector<CurveKey> keys_;
};

} // namespace engine
