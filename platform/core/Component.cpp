/*
 * Drives a component's create, enable and disable callbacks and passes its routines and delayed
 * calls to the current Runtime. applyState() compares what the flags now call for with what the
 * component was last told, and runs only the callbacks that close the gap. Leaving the enabled
 * state also stops the routines, after onDisable(), but leaves delayed calls alone.
 */
#include "platform/core/Component.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const
{
    return gameObject_->transform();
}

const std::string& Component::name() const
{
    return gameObject_->name();
}

void Component::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    applyState();
}

void Component::applyState()
{
    if (!gameObject_ || !alive())
        return;
    if (gameObject_->activeInHierarchy() && !created_ && !destroying_) {
        // Set before the callback, so that a setEnabled() inside onCreate(), which comes back
        // here, does not create the component twice.
        created_ = true;
        onCreate();
    }
    // Re-read everything: onCreate, onEnable or onDisable may have changed it.
    const bool wanted = created_ && enabled_ && !destroying_ && alive() && gameObject_->activeInHierarchy();
    if (wanted && !enableCalled_) {
        // Also set first: if onEnable() disables the component, the nested call sees the flag and
        // runs onDisable().
        enableCalled_ = true;
        if (!started_)
            Runtime::current().queueStart(*this);
        onEnable();
    } else if (!wanted && enableCalled_) {
        enableCalled_ = false;
        onDisable();
        stopAllRoutines();
    }
}

RoutineHandle Component::startRoutine(Routine routine)
{
    ENGINE_ASSERT(alive() && !destroying_, "a routine started on a destroyed component");
    // A destroyed component has already stopped a checked build above; an inactive object only
    // logs and yields an empty handle.
    if (!alive() || !gameObject_->activeInHierarchy() || destroying_) {
        Log::error("Routine not started: \"" + gameObject_->name() + "\" is inactive or destroyed");
        return {};
    }
    return Runtime::current().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle)
{
    if (!handle)
        return;
    RoutineScheduler& routines = Runtime::current().routines();
    ENGINE_ASSERT(routines.owns(handle), "a routine handle of another game stopped");
    // Numbers start again in every game: the same number here names another routine.
    if (routines.owns(handle))
        routines.stop(handle.id());
}

void Component::stopAllRoutines()
{
    // The count spares components without routines the call into the scheduler.
    if (routineCount_ > 0)
        Runtime::current().routines().stopAll(*this);
}

void Component::invoke(const std::string& method, float delay)
{
    Runtime::current().delayedCalls().add(*this, method, delay, 0.0f, false);
}

void Component::invokeRepeating(const std::string& method, float delay, float period)
{
    Runtime::current().delayedCalls().add(*this, method, delay, period, true);
}

void Component::cancelInvoke(const std::string& method)
{
    // The name goes by pointer so that the overload without a method can pass null through the
    // same call.
    Runtime::current().delayedCalls().cancel(*this, &method);
}

void Component::cancelInvoke()
{
    Runtime::current().delayedCalls().cancel(*this, nullptr);
}

bool Component::isInvoking(const std::string& method) const
{
    return Runtime::current().delayedCalls().pending(*this, &method);
}

bool Component::isInvoking() const
{
    return Runtime::current().delayedCalls().pending(*this, nullptr);
}

std::unique_ptr<Component> Component::clone() const
{
    // The copy constructor carries cloner_ over, so a copy can itself be cloned; without a cloner
    // the result is null.
    return cloner_ ? cloner_(*this) : nullptr;
}

} // namespace engine
