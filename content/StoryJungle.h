#pragma once

#include "platform/core/Vector3.h"

// What "Jungle Baked" holds beside its grounds and the story screens every story scene has: the story selection
// screen and the content of story days 1 and 2 ("Missions/Mission0" and
// "Missions/Mission1"). Both days are driven along the jungle track that runs north through the middle of the
// ground: day 1 from the start past the stuck jeep to the river and the parking place, day 2 with a trailer of
// planks to the broken bridge over the gully at the north end.
namespace StoryJungle {

// The track: the middle of its left lane at a distance north of the ground's south edge, at the track's height.
inline constexpr float TrackX = 254.0f;
inline constexpr float TrackHeight = 6.0f;
inline constexpr float StartZ = 40.0f;
// The gully the day-2 bridge spans.
inline constexpr float GullyStart = 400.0f;
inline constexpr float GullyEnd = 420.0f;

engine::Vector3 onTrack(float z, float side = 0.0f);

// Path of the selection screen's buttons, for tests and input scripts.
inline constexpr const char* SelectionRoot = "StorySelection";

// Builds the selection screen into the jungle scene being built, after the story screens.
void buildSelectionScreen();
// Registers the content of days 1 and 2.
void add();

} // namespace StoryJungle
