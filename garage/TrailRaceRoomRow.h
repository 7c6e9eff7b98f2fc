#pragma once

#include "platform/core/Component.h"

// A row of the trail-race lobby's list. Its button is bound to this row's "Select" by name, so a row copied from the
// first one selects itself, not the row it was copied from.
class TrailRaceRoomRow : public engine::Component
{
public:
    // Joins the room this row shows.
    void Select();
};
