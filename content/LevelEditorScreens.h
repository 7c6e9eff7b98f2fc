#pragma once

class LevelEditor;
class LevelEditorManager;
namespace engine {
class GameObject;
}

// The level editor's screens: the step buttons, the window of each creation step, the handles over the edited
// object, the processing, message and menu windows (under the editing side), and the way back from a test drive
// (under the driving side).
namespace LevelEditorScreens {

void build(LevelEditor& editor, LevelEditorManager& manager, engine::GameObject* editing, engine::GameObject* driving);

} // namespace LevelEditorScreens
