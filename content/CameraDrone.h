#pragma once

namespace engine {
class GameObject;
}

// The camera drone template: a light quadcopter that hovers without gravity, its shell, arms and lens on a body
// that leans and wobbles, four spinning rotors and a looped motor buzz.
void buildCameraDrone(engine::GameObject& root);
