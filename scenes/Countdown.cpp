#include "scenes/Countdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

using namespace engine;

void Countdown::onEnable()
{
    startRoutine(tick());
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
    x = 3;
}
