#include "core/GameConstant.h"

#include <vector>

int GameConstant::AddLevelCompleteHandler(std::function<void()> handler)
{
    levelCompleteHandlers.emplace(++nextHandle, std::move(handler));
    return nextHandle;
}

void GameConstant::RemoveLevelCompleteHandler(int handle)
{
    levelCompleteHandlers.erase(handle);
}

void GameConstant::InvkoeLevelComplete()
{
    // A handler may remove itself or others while the event runs, so it runs over a copy.
    std::vector<std::function<void()>> handlers;
    for (const auto& [handle, handler] : levelCompleteHandlers)
        handlers.push_back(handler);
    for (const auto& handler : handlers)
        handler();
}
