#pragma once

#include "platform/core/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
struct TimeState;

// Runs the routines of one runtime. A routine stopped while it is running is destroyed as soon as it suspends.
class RoutineScheduler
{
public:
    explicit RoutineScheduler(const TimeState& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component& owner, Routine routine);
    void stop(std::uint64_t id);
    void stopAll(const Component& owner);
    bool running(std::uint64_t id) const;
    // Whether the handle names a routine of this scheduler's game.
    bool owns(const RoutineHandle& handle) const { return handle.game() == game_; }

    // Resumes every routine whose wait is over, except end-of-frame waits.
    void resumeDue();
    void resumeEndOfFrame();

private:
    struct Entry
    {
        std::uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool finished = false;
    };

    bool due(const Entry& entry) const;
    void resume(Entry& entry);
    void finish(Entry& entry);
    void resumeWaitersOf(std::uint64_t id);
    void purge();

    const TimeState& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t game_;
    int depth_ = 0;
};

} // namespace engine
