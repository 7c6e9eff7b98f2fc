#pragma once

#include "platform/core/MathUtil.h"
#include "platform/core/Vector3.h"

#include <cmath>

namespace engine {

enum class Ease
{
    Linear,
    InOutSine,
    OutQuad,
    InOutQuad,
};

float ease(Ease kind, float t);

// A value moved from one end to the other over a duration, with easing and loops (each loop restarts, or comes
// back when yoyo is set). loops < 0 repeats for ever.
template <typename T> class Tween
{
public:
    Tween() = default;
    Tween(T from, T to, float duration, Ease easing = Ease::Linear, int loops = 1, bool yoyo = false)
        : from_(from), to_(to), duration_(duration), ease_(easing), loops_(loops), yoyo_(yoyo)
    {
    }

    // Advances and returns the value.
    T update(float dt)
    {
        if (!done())
            elapsed_ += dt;
        return value();
    }
    T value() const
    {
        if (!(duration_ > 0.0f))
            return endValue();
        if (done())
            return endValue();
        const int loop = static_cast<int>(elapsed_ / duration_);
        float t = (elapsed_ - static_cast<float>(loop) * duration_) / duration_;
        if (yoyo_ && (loop % 2) == 1)
            t = 1.0f - t;
        return from_ + (to_ - from_) * ease(ease_, t);
    }
    bool done() const { return loops_ >= 0 && elapsed_ >= duration_ * static_cast<float>(loops_); }
    void kill() { loops_ = 0; }

private:
    T endValue() const { return yoyo_ && loops_ % 2 == 0 && loops_ > 0 ? from_ : to_; }
    T from_{}, to_{};
    float duration_ = 0.0f, elapsed_ = 0.0f;
    Ease ease_ = Ease::Linear;
    int loops_ = 1;
    bool yoyo_ = false;
};

} // namespace engine
