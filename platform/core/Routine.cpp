/*
 * Builds the wait descriptions that routines co_await and answers whether a started routine still
 * runs. Each wait function fills a RoutineWait; suspending moves it into the coroutine's promise,
 * where the scheduler reads it to decide when to resume. Deadlines are absolute and taken from the
 * current Runtime's clocks when the wait function is called, not when its result is awaited.
 */
#include "platform/core/Routine.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception()
{
    // Rethrowing the exception in flight lets the handlers below sort it by type.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Routine ended by an error: ") + e.what());
    } catch (...) {
        Log::error("Routine ended by an unknown error");
    }
}

Routine::~Routine()
{
    // Null once release() or a move has handed the coroutine on, so only one still owned here is
    // destroyed.
    if (handle_)
        handle_.destroy();
}

bool RoutineHandle::running() const
{
    if (id_ == 0 || !Runtime::exists())
        return false;
    const RoutineScheduler& routines = Runtime::current().routines();
    ENGINE_ASSERT(routines.owns(*this), "a routine handle asked of another game");
    // Ids repeat between games, so a foreign handle must not match a local routine with the same
    // number.
    return routines.owns(*this) && routines.running(id_);
}

namespace {

const TimeState& clocks()
{
    return Runtime::current().time();
}

double gameClock()
{
    const TimeState& t = clocks();
    return t.inFixedStep ? t.fixedTime : t.gameTime;
}

RoutineAwait make(RoutineWait::Kind kind)
{
    RoutineAwait a;
    a.wait.kind = kind;
    return a;
}

} // namespace

RoutineAwait waitFrame()
{
    RoutineAwait a = make(RoutineWait::Kind::Frame);
    // A wait begun in frame 10 is due at 11, so a later pass in frame 10 leaves it suspended.
    a.wait.frame = clocks().frameCount + 1;
    return a;
}

RoutineAwait waitSeconds(float seconds)
{
    RoutineAwait a = make(RoutineWait::Kind::GameTime);
    a.wait.time = gameClock() + seconds;
    return a;
}

RoutineAwait waitRealSeconds(float seconds)
{
    RoutineAwait a = make(RoutineWait::Kind::RealTime);
    a.wait.time = clocks().unscaledTime + seconds;
    return a;
}

RoutineAwait waitUntil(std::function<bool()> condition)
{
    RoutineAwait a = make(RoutineWait::Kind::Until);
    a.wait.until = std::move(condition);
    return a;
}

RoutineAwait waitEndOfFrame()
{
    return make(RoutineWait::Kind::EndOfFrame);
}

RoutineAwait waitFor(const RoutineHandle& routine)
{
    RoutineAwait a = make(RoutineWait::Kind::Routine);
    const bool ours = Runtime::current().routines().owns(routine);
    ENGINE_ASSERT(!routine || ours, "a routine waits for a routine of another game");
    // Another game's routine never ends in this one: the wait is over at once, as for a routine that has ended.
    a.wait.routine = ours ? routine.id() : 0;
    return a;
}

RoutineAwait waitFor(std::shared_ptr<const PendingOperation> operation)
{
    RoutineAwait a = make(RoutineWait::Kind::Operation);
    a.wait.operation = std::move(operation);
    return a;
}

} // namespace engine
