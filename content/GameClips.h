#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <string>

// The game's clips as content. Like its sounds, the game makes them itself: it draws each picture, encodes the
// pictures with a sound track into a clip file on first use, and keeps the file in the data folder (or, when the
// data folder cannot be written, in the system's temporary folder) for later starts.
namespace GameClips {

// The trail-cam reel: a truck bouncing along a trail past rolling hills, with its diesel's rumble. The file's path,
// or an empty one (with an error line) when it cannot be made.
std::string trailReel();

// A wall screen of the given width (16:9) at the pose, facing along the pose's back (-z), that plays the reel in a
// loop from the scene's start.
void placeScreen(const engine::Vector3& position, const engine::Quaternion& rotation, float width);

} // namespace GameClips
