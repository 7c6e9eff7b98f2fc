/*
 * Owns started coroutines and resumes them when their waits are over. start() runs a routine to
 * its first wait, resumeDue() and resumeEndOfFrame() continue suspended ones, and a routine that
 * completes wakes its waiters at once. Routines may start or stop others while they run, so
 * finished entries stay in the list until depth_ is back to zero, which keeps positions fixed
 * during the frame passes.
 */
#include "platform/core/RoutineScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/TimeState.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

std::uint64_t nextGame()
{
    // Starts at 1, so no scheduler shares the game number 0 of an empty handle.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

} // namespace

RoutineScheduler::RoutineScheduler(const TimeState& time) : time_(time), game_(nextGame()) {}

RoutineScheduler::~RoutineScheduler()
{
    for (auto& e : entries_)
        if (e->handle)
            e->handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine)
{
    auto entry = std::make_unique<Entry>(Entry{nextId_++, &owner, routine.release()});
    Entry* e = entry.get();
    ++owner.routineCount_;
    entries_.push_back(std::move(entry));
    // Taken before resuming: a routine that ends at once may be purged inside resume(), leaving e
    // dangling.
    const RoutineHandle handle(e->id, game_);
    resume(*e);
    return handle;
}

void RoutineScheduler::resume(Entry& entry)
{
    ++depth_;
    // Tells stop() that this coroutine is executing; it then only marks the entry, and the frame
    // is destroyed below once the coroutine has suspended or completed.
    entry.running = true;
    entry.handle.resume();
    entry.running = false;
    --depth_;
    const bool completed = entry.handle.done();
    if (completed)
        finish(entry);
    if (entry.finished && entry.handle) {
        entry.handle.destroy();
        entry.handle = nullptr;
    }
    if (completed)
        resumeWaitersOf(entry.id);
    if (depth_ == 0)
        purge();
}

void RoutineScheduler::resumeWaitersOf(std::uint64_t id)
{
    // A routine waiting for another goes on in the same frame the other one ends, as if it had called it.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (!e.finished && !e.running && e.handle.promise().wait.kind == RoutineWait::Kind::Routine &&
            e.handle.promise().wait.routine == id)
            resume(e);
    }
}

void RoutineScheduler::finish(Entry& entry)
{
    // A routine that stops itself and then completes arrives here twice, but its owner's count
    // must drop once.
    if (entry.finished)
        return;
    entry.finished = true;
    --entry.owner->routineCount_;
}

void RoutineScheduler::stop(std::uint64_t id)
{
    for (auto& e : entries_)
        if (e->id == id && !e->finished) {
            finish(*e);
            if (!e->running) {
                e->handle.destroy();
                e->handle = nullptr;
            }
            return;
        }
}

void RoutineScheduler::stopAll(const Component& owner)
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->owner == &owner && !entries_[i]->finished)
            stop(entries_[i]->id);
}

bool RoutineScheduler::running(std::uint64_t id) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const std::unique_ptr<Entry>& e) { return e->id == id && !e->finished; });
}

bool RoutineScheduler::due(const Entry& entry) const
{
    // The promise exists only while the handle is live, so callers rule out finished entries
    // first.
    const RoutineWait& w = entry.handle.promise().wait;
    switch (w.kind) {
    case RoutineWait::Kind::Frame:
        return time_.frameCount >= w.frame;
    case RoutineWait::Kind::GameTime:
        return time_.gameTime >= w.time;
    case RoutineWait::Kind::RealTime:
        return time_.unscaledTime >= w.time;
    case RoutineWait::Kind::Until:
        return !w.until || w.until();
    case RoutineWait::Kind::EndOfFrame:
        return false;
    case RoutineWait::Kind::Routine:
        // Covers a routine that was stopped while suspended, since stop() wakes no waiters itself.
        return !running(w.routine);
    case RoutineWait::Kind::Operation:
        return !w.operation || w.operation->isDone();
    }
    return false;
}

void RoutineScheduler::resumeDue()
{
    // Resumed in start order; routines started meanwhile already ran to their first wait.
    const size_t count = entries_.size();
    // Holds off purge() until the pass ends, so entries keep their positions while routines start,
    // stop or finish others.
    ++depth_;
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (!e.finished && !e.running && due(e))
            resume(e);
    }
    --depth_;
    purge();
}

void RoutineScheduler::resumeEndOfFrame()
{
    // Entries added during the pass are left for the next one, even when their first wait is for
    // the end of the frame.
    const size_t count = entries_.size();
    ++depth_;
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (!e.finished && !e.running && e.handle.promise().wait.kind == RoutineWait::Kind::EndOfFrame)
            resume(e);
    }
    --depth_;
    purge();
}

void RoutineScheduler::purge()
{
    if (depth_ == 0)
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished && !e->handle; });
}

} // namespace engine
