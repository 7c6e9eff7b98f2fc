#include "platform/services/GameBackend.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/services/LocalBackendStandIn.h"

namespace engine {

namespace {

std::unique_ptr<GameBackend>& installed()
{
    static std::unique_ptr<GameBackend> backend;
    return backend;
}

} // namespace

GameBackend& GameBackend::current()
{
    auto& backend = installed();
    if (!backend)
        backend = std::make_unique<LocalBackendStandIn>(postToMainThread);
    return *backend;
}

// Destroys the previous client, so a reference kept from current must not be used afterwards.
void GameBackend::setCurrent(std::unique_ptr<GameBackend> backend)
{
    installed() = std::move(backend);
}

} // namespace engine
