/*
 * Keeps events sorted by time and runs them as update moves the clock past them.
 */
#include "platform/anim/Timeline.h"

#include <algorithm>

namespace engine {

void Timeline::at(float time, std::string name, std::function<void()> action)
{
    Event e{time, std::move(name), std::move(action)};
    // Finds the place after events of equal time, which keeps their adding order.
    const auto pos =
        std::upper_bound(events_.begin(), events_.end(), time, [](float t, const Event& ev) { return t < ev.time; });
    events_.insert(pos, std::move(e));
    duration_ = std::max(duration_, time);
}

void Timeline::play()
{
    time_ = 0.0f;
    next_ = 0;
    playing_ = true;
    ended_ = false;
    // Runs events at time 0 within play itself.
    update(0.0f);
}

void Timeline::update(float dt)
{
    if (!playing_)
        return;
    time_ += dt;
    // An action may stop the timeline; the rest then waits.
    while (playing_ && next_ < events_.size() && events_[next_].time <= time_) {
        const std::size_t i = next_++;
        if (events_[i].action)
            events_[i].action();
    }
    if (playing_ && time_ >= duration_ && next_ >= events_.size()) {
        // Set before the callback, so it may call play again.
        playing_ = false;
        ended_ = true;
        if (finished_)
            finished_();
    }
}

} // namespace engine
