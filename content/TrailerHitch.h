#pragma once

namespace engine {
class GameObject;
}

// Fits a built trailer body with its hitch: the trailer controller, wheel colliders under the visible wheels
// "WheelLeft" and "WheelRight", the stand that holds it level unhitched and the tie-down straps.
void fitTrailerHitch(engine::GameObject& root);
