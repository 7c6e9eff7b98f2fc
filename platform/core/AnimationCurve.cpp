/*
 * Builds and evaluates a curve from timed keys. Both key-list constructors and the factories end
 * in addKey(), which inserts in time order and refuses a taken time. evaluate() relies on that: it
 * searches the sorted keys and divides by the gap between two neighbours, which is never zero.
 * moveKey() goes through addKey() too, while removeKey() only erases, which keeps the order.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool earlier(const CurveKey& key, float time)
{
    return key.time < time;
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<CurveKey> keys)
{
    for (const CurveKey& key : keys)
        addKey(key);
}

AnimationCurve::AnimationCurve(const std::vector<CurveKey>& keys)
{
    for (const CurveKey& key : keys)
        addKey(key);
}

AnimationCurve AnimationCurve::linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Equal times would make the slope divide by zero, so a single flat key holds the start value
    // and valueEnd is ignored.
    if (timeStart == timeEnd)
        return AnimationCurve({CurveKey{timeStart, valueStart, 0.0f, 0.0f}});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::constant(float timeStart, float timeEnd, float value)
{
    return linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::easeInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

float AnimationCurve::evaluate(float time) const
{
    if (keys_.empty())
        return 0.0f;
    if (time <= keys_.front().time)
        return keys_.front().value;
    if (time >= keys_.back().time)
        return keys_.back().value;
    // First key after time; there is one, and one before it, because time lies strictly inside the curve.
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& key) { return t < key.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    // Tangents are per unit of time but the blend runs over u from 0 to 1, hence the factor span.
    // Keys (0, 0) and (2, 4) with zero tangents at time 0.5 give u = 0.25 and 0.15625 * 4 = 0.625.
    const float span = b.time - a.time;
    const float u = (time - a.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (2.0f * u3 - 3.0f * u2 + 1.0f) * a.value + (u3 - 2.0f * u2 + u) * span * a.outTangent +
           (3.0f * u2 - 2.0f * u3) * b.value + (u3 - u2) * span * b.inTangent;
}

int AnimationCurve::addKey(const CurveKey& key)
{
    // NaN compares false with everything, so it would slip past the duplicate test and break the
    // sort order.
    if (std::isnan(key.time))
        return -1;
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time, earlier);
    if (at != keys_.end() && at->time == key.time)
        return -1;
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::moveKey(int index, const CurveKey& key)
{
    if (index < 0 || index >= keyCount())
        return -1;
    const CurveKey old = keys_[static_cast<std::size_t>(index)];
    // The old key goes first so that a key keeping its time does not clash with itself. With keys
    // at 0, 1 and 2, moving index 0 to time 1.5 returns 1.
    keys_.erase(keys_.begin() + index);
    const int moved = addKey(key);
    if (moved < 0)
        keys_.insert(keys_.begin() + index, old);
    return moved;
}

bool AnimationCurve::removeKey(int index)
{
    if (index < 0 || index >= keyCount())
        return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

} // namespace engine
