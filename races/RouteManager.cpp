/*
 * Keeps the reference behind Instance, set on create and again on start. On start it links the
 * routes below it to itself and deactivates those the current game type has no use for.
 */
#include "races/RouteManager.h"

#include "core/GameState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeRef.h"
#include "races/Route.h"

using namespace engine;

namespace {

// This game's RouteManager.
RuntimeRef<RouteManager> instance;

} // namespace

RouteManager* RouteManager::Instance()
{
    return instance.get();
}

void RouteManager::onCreate()
{
    instance = this;
}

void RouteManager::onDestroy()
{
    // Another manager may have taken the slot since, so it is cleared only by its current holder.
    if (instance.get() == this)
        instance = nullptr;
}

void RouteManager::onStart()
{
    instance = this;
    if (mapName.empty() || mapName == UnsetMapName)
        Log::error("RouteManager needs to know the current map's name!");
    const bool trailRace = GameState::GameType == GameType::TrailRace;
    const bool flags = GameState::GameType == GameType::CaptureTheFlag;
    for (Route* route : gameObject()->getComponentsInChildren<Route>(true)) {
        route->Manager = this;
        if ((route->MultiplayerTrail && !trailRace) || flags)
            route->gameObject()->setActive(false);
    }
}
