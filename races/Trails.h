#pragma once

#include <string>
#include <vector>

// One trail of the two-player trail races: its number (which travels in the game-state record and the room), the
// name a trail route carries and players see, and the map scene that holds it.
struct Trail
{
    int id = 0;
    std::string TrailName;
    std::string MapName;
};

// The trail table, built once; a trail's place in the list is its id.
struct Trails
{
    static const std::vector<Trail>& trails();
    // The first trail with that id; none for any other number (a room's trail id comes from another player).
    static const Trail* GetByID(int id);
};
