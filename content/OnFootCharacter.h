#pragma once

#include "content/HumanoidFigure.h"

namespace content {

// Makes the object the on-foot character of the story scenes: a walking capsule driven by the move axes, its figure
// as child 0 ("Body", with the seated rig, the animator's goals and the story's right-hand reach), the camera's target
// as child 1 and a backpack, hidden while seated, as child 2.
void buildOnFootCharacter(engine::GameObject& object, const FigureLook& look = {});

} // namespace content
