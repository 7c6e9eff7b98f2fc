#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

// A cut-scene a story trigger asks to play: the object to show and for how long, in seconds.
struct Cutscene
{
    engine::Ref<engine::GameObject> gameObject;
    float duration = 0.0f;
};
