#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

// The two-player trail race of a trail-race room, reached through Instance; none in other scenes. The vehicle
// loader calls it at the end of every load. So far it records the two calls and the checkpoints touched; taking the
// vehicle to the start and telling the other player come with the trail race itself.
class Checkpoint;

class TrailRaceManager : public engine::Component
{
public:
    static inline engine::Ref<TrailRaceManager> Instance;

    // Set by ImTotallyLoaded: the local player's vehicle is in the race.
    bool localPlayerLoaded = false;
    // Set by InitializeRace: the race has taken the vehicle to its start.
    bool raceInitialized = false;

    // The last checkpoint the player's vehicle touched in a trail race; -1 before any.
    int lastCheckpointTouched = -1;

    void InitializeRace();
    void ImTotallyLoaded();
    void CollidedWithCheckpoint(const Checkpoint& cp);

    void onCreate() override;
    void onDestroy() override;
};
