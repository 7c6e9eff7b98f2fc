#pragma once

#include "platform/core/Vector3.h"

namespace engine {
class GameObject;
}

// What "Jungle Baked" holds beside its grounds: the story selection screen, the dialogue window, the on-foot
// controls and camera, the lesson overlay, and the content of story days 1 and 2 ("Missions/Mission0" and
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

// Paths of the screens' buttons, for tests and input scripts.
inline constexpr const char* SelectionRoot = "StorySelection";
inline constexpr const char* DialogueRoot = "DialogueCanvas";

// Builds the jungle scene's screens into the scene being built, after its HUD; the car camera is the scene's main
// camera.
void buildScreens(engine::GameObject& carCamera);
// Registers the content of days 1 and 2.
void add();

} // namespace StoryJungle
