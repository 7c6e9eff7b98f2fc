/*
 * Fixes randomness, calendar and reply handling for a repeatable process.
 */
#include "platform/core/RepeatableRun.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/core/Ticks.h"

namespace engine {

void RepeatableRun::begin()
{
    // Seeding comes first, since the next line draws from it.
    Random::seedEntropy(seed);
    Random::shared() = Random::fromEntropy();
    startCalendarAt(calendarStart);
    MainThreadQueue::setWaitForExpected(true);
}

} // namespace engine
