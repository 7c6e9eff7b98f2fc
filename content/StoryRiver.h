#pragma once

#include "platform/core/Vector3.h"

// The content of story days 3, 4 and 5 in "River Baked" ("Missions/Mission2" to "Missions/Mission4") and the road
// they are driven on: it runs north through the middle of the river valley from the scene's spawn point, fords the
// river and climbs to the farm at the north end. Day 3 drives it home; day 4 picks up a passenger at the start,
// pulls a fallen rock off the road and drops her off before the farm; day 5 tows the animal truck to the farm,
// stopping before the ford.
namespace StoryRiver {

inline constexpr float RoadX = 256.0f;
inline constexpr float StartZ = 60.0f;
// The road's height away from the river, and where it fords it (a hand's depth under the water).
inline constexpr float RoadHeight = 11.6f;
inline constexpr float FordHeight = 2.75f;
inline constexpr float RockZ = 180.0f;
inline constexpr float DropOffZ = 380.0f;
inline constexpr float FarmZ = 430.0f;

// Where the river crosses the road.
float fordZ();
// The road's height at a distance north.
float roadHeight(float z);
// A point on the road (side: metres east of its middle).
engine::Vector3 onRoad(float z, float side = 0.0f);
// The valley's height (a fraction of the ground's height) with the road and the days' yards cut into it.
float roadThrough(float valley, float x, float z, float groundHeight);

// The road's gravel over the layer weights (grass, mud, rock, sand) of a point: firm going through the mud and sand
// of the banks.
void paintRoad(float x, float z, float weights[4]);

// Registers the content of days 3, 4 and 5.
void add();

} // namespace StoryRiver
