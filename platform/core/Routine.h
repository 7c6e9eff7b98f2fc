#pragma once

#include "platform/core/PendingOperation.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait
{
    enum class Kind
    {
        Frame,
        GameTime,
        RealTime,
        Until,
        EndOfFrame,
        Routine,
        Operation
    };
    Kind kind = Kind::Frame;
    int frame = 0;
    double time = 0.0;
    std::function<bool()> until;
    std::uint64_t routine = 0;
    std::shared_ptr<const PendingOperation> operation;
};

// A C++20 coroutine run by a component (Component::startRoutine). Write a member function returning Routine and
// co_await one of the waits below. Routines resume once per frame after onUpdate, in the order they were started;
// waitEndOfFrame resumes after drawing.
class Routine
{
public:
    struct promise_type
    {
        RoutineWait wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A routine that throws ends with an error line; nothing crosses into the frame loop.
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle release()
    {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Names a started routine; empty when starting failed. Stays safe to use after the routine ended.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint64_t id, std::uint64_t game) : id_(id), game_(game) {}
    std::uint64_t id() const { return id_; }
    // The game whose routine it names: numbers start again in every game.
    std::uint64_t game() const { return game_; }
    explicit operator bool() const { return id_ != 0; }
    // True while the routine has neither finished nor been stopped.
    bool running() const;

private:
    std::uint64_t id_ = 0;
    std::uint64_t game_ = 0;
};

struct RoutineAwait
{
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
RoutineAwait waitFrame();
// Game seconds: scaled, frozen at time scale 0.
RoutineAwait waitSeconds(float seconds);
// Unscaled seconds: runs on at time scale 0.
RoutineAwait waitRealSeconds(float seconds);
// Checked once per frame.
RoutineAwait waitUntil(std::function<bool()> condition);
RoutineAwait waitEndOfFrame();
RoutineAwait waitFor(const RoutineHandle& routine);
RoutineAwait waitFor(std::shared_ptr<const PendingOperation> operation);

} // namespace engine
