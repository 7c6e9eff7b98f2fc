#include "races/TrailRaceManager.h"

#include "races/Checkpoint.h"
#include "races/RaceServices.h"

void TrailRaceManager::onCreate()
{
    RaceServices::registerOnRuntime();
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

void TrailRaceManager::CollidedWithCheckpoint(const Checkpoint& cp)
{
    lastCheckpointTouched = cp.ID;
}
