#pragma once

// The map editor's asset table "LevelEditorResources": props (ramps, logs, rocks, containers, a bridge, barrels, a
// fence, a tyre wall, a bendable road piece, a spawn point), tree prototypes, extra-object sets, cliffs, route
// markers, the mud indicator, water materials and the stamp, path, generation and mud masks, all made in code.
// Props and cliffs are registered as templates under "LevelEditor/...".
namespace LevelEditorContent {

void add();

} // namespace LevelEditorContent
