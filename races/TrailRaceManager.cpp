#include "races/TrailRaceManager.h"

void TrailRaceManager::onCreate()
{
    Instance = this;
}

void TrailRaceManager::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

void TrailRaceManager::InitializeRace()
{
    raceInitialized = true;
}

void TrailRaceManager::ImTotallyLoaded()
{
    localPlayerLoaded = true;
}
