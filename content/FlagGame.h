#pragma once

#include "platform/core/Vector3.h"

#include <vector>

class CaptureTheFlagManager;

// The flag game of the free-roam maps as a designer lays it out: a flag point with a tall light beam at each point
// (neutral green until a team takes it), and a HUD strip at the top with the player's team colour, one lamp per
// flag and the message shown while the room waits for its players. Everything of it shows only in a
// capture-the-flag game.
namespace FlagGame {

// Places the flag game into the scene being built; the points stand on the ground already in the scene.
CaptureTheFlagManager& build(const std::vector<engine::Vector3>& points);

} // namespace FlagGame
