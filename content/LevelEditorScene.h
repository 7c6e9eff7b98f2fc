#pragma once

// The editor scene "LevelEditor": the map ground of the play scene with the level editor, its touch pad, stamp
// projector and orbit camera, the level builder that builds a downloaded map into it or starts a new one, and the
// test drive's driving camera, HUD and vehicle loader. The editor's screens come with its user interface.
namespace LevelEditorScene {

inline constexpr const char* Name = "LevelEditor";

void add();

} // namespace LevelEditorScene
