#pragma once

#include "platform/core/Component.h"

// Marks a scene that is played in rooms. It does nothing of its own: the rooms, the vehicles' views and the races
// do the work.
class MultiplayerSceneHandler : public engine::Component
{
};
