#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// A cut-scene: events at times, played once from the start; says when it has ended and calls its end callback
// once. Events at the same time run in the order they were added.
class Timeline
{
public:
    explicit Timeline(float duration = 0.0f) : duration_(duration) {}

    void at(float time, std::string name, std::function<void()> action);
    void onFinished(std::function<void()> action) { finished_ = std::move(action); }

    void play();
    void stop() { playing_ = false; }
    // Runs every event whose time the step passes; ends (once) when the time reaches the duration.
    void update(float dt);

    bool playing() const { return playing_; }
    bool ended() const { return ended_; }
    float time() const { return time_; }
    float duration() const { return duration_; }

private:
    struct Event
    {
        float time;
        std::string name;
        std::function<void()> action;
    };
    std::vector<Event> events_;
    std::function<void()> finished_;
    float duration_, time_ = 0.0f;
    std::size_t next_ = 0;
    bool playing_ = false, ended_ = false;
};

} // namespace engine
