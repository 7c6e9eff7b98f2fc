/*
 * Each tick waits a second, lowers x and starts another while x is above 0; the last one hides the
 * object.
 */
#include "scenes/Countdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

using namespace engine;

void Countdown::onEnable()
{
    startRoutine(tick());
}

void Countdown::onDisable()
{
    x = 3;
}

Routine Countdown::tick()
{
    co_await waitSeconds(1.0f);
    --x;
    if (x > 0) {
        startRoutine(tick());
        co_return;
    }
    co_await waitSeconds(1.0f);
    gameObject()->setActive(false);
}
