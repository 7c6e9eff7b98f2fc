#pragma once

#include "platform/core/Component.h"

// A route checkpoint's trigger volume, added to every checkpoint marker when its route starts: ID is the marker's
// place in the route's list, the order the race expects them in.
class Checkpoint : public engine::Component
{
public:
    int ID = 0;
};
