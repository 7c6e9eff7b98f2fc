#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The two-player trail race of a trail-race room, reached through Instance; none in other scenes. The vehicle
// loader calls it at the end of every load. So far it records the two calls; taking the vehicle to the start and
// telling the other player come with the trail race itself.
class TrailRaceManager : public engine::Component
{
public:
    static inline engine::Ref<TrailRaceManager> Instance;

    // Set by ImTotallyLoaded: the local player's vehicle is in the race.
    bool localPlayerLoaded = false;
    // Set by InitializeRace: the race has taken the vehicle to its start.
    bool raceInitialized = false;

    void InitializeRace();
    void ImTotallyLoaded();

    void onCreate() override;
    void onDestroy() override;
};
