#pragma once

#include "platform/core/Vector3.h"

// The content of story days 6 and 7 in "Sand" ("Missions/Mission5" and "Missions/Mission6") and the track they are
// driven on: it runs north from home through the dunes, past the old well, to the temple. Day 6 fetches a bucket of
// water from the well and brings it home; day 7 drives to the temple, where the key to the treasure box is hidden.
// Everything the character walks to lies west of the track, on the side the driver gets out.
namespace StorySand {

inline constexpr float TrackX = 256.0f;
inline constexpr float TrackHeight = 9.0f;
inline constexpr float HomeZ = 60.0f;
inline constexpr float WellZ = 200.0f;
inline constexpr float TempleZ = 330.0f;

// A point on the track (side: metres east of its middle).
engine::Vector3 onTrack(float z, float side = 0.0f);
// The dunes' height (a fraction of the ground's height) with the track and the yards of home, the well and the
// temple levelled into it.
float trackThrough(float dunes, float x, float z, float groundHeight);
// Registers the content of days 6 and 7.
void add();

} // namespace StorySand
