/*
 * Derives the panel's alpha from a single clock: SetTrigger starts it at zero, onUpdate moves it
 * on and apply() writes the result. A negative clock means no fade is running.
 */
#include "missions/FadeOverlay.h"

#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

using namespace engine;

void FadeOverlay::SetTrigger(const std::string& name)
{
    if (name != FadeTrigger)
        return;
    time_ = 0.0f;
    apply();
}

bool FadeOverlay::dark() const
{
    return time_ >= fadeSeconds && time_ <= fadeSeconds + holdSeconds;
}

void FadeOverlay::onEnable()
{
    // Shown without its trigger the panel is clear: the trigger of the same frame darkens it.
    time_ = -1.0f;
    apply();
}

void FadeOverlay::onUpdate()
{
    if (time_ < 0.0f)
        return;
    time_ += Time::frameTime();
    if (time_ > 2.0f * fadeSeconds + holdSeconds)
        time_ = -1.0f;
    apply();
}

void FadeOverlay::apply()
{
    Graphic* picture = panel.get();
    if (!picture)
        return;
    float alpha = 0.0f;
    if (time_ >= 0.0f) {
        // With the defaults of 0.5 s and 1 s: at 0.25 s alpha is 0.5 on the way in, at 1 s it is
        // 1, and at 1.75 s out is 0.25, giving 1 - 0.25 / 0.5 = 0.5.
        const float out = time_ - fadeSeconds - holdSeconds;
        alpha = out > 0.0f ? 1.0f - out / fadeSeconds : std::min(1.0f, time_ / fadeSeconds);
    }
    picture->color.a = std::clamp(alpha, 0.0f, 1.0f);
}
