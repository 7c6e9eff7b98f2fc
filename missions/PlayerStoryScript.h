#pragma once

#include "platform/core/Component.h"

// The story component on the player's vehicle template. The vehicle loader switches it on in story and free-mode
// scenes and off in the garage mode; the story days give it its trigger work.
class PlayerStoryScript : public engine::Component
{
};
