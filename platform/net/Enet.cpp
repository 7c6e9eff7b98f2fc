/*
 * Starts ENet at most once: concurrent callers wait for that one attempt, and a failure is
 * remembered, not retried.
 */
#include "platform/net/Enet.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>

namespace engine {

bool startEnet()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = enet_initialize() == 0;
        if (started)
            std::atexit(enet_deinitialize);
    });
    return started;
}

} // namespace engine
