#pragma once

#include "missions/ZoneTable.h"
#include "platform/core/Component.h"

// The on-foot character's trigger handler in the story scenes: what the walking player sets off, by the zone's
// tag ("SitInCar" of day 1, the well and temple zones of the later days). Each story day registers the rows of its
// own zones; every tag is tested on entering and on leaving.
class PlayerCharacterScript : public engine::Component
{
public:
    using Zones = ZoneTable<PlayerCharacterScript>;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    Zones::Presence presence_;
};
