#pragma once

#include "platform/core/Services.h"

namespace engine {
class GameObject;
}

// What the vehicle loader asks of the story and free-roam missions: the story script on the player's vehicle runs
// or rests. Provided by the story script as it is made.
class StoryServices
{
public:
    virtual ~StoryServices() = default;

    static StoryServices* get() { return engine::Service<StoryServices>::get(); }

    // Nothing on a vehicle without the script.
    virtual void EnableStoryScript(engine::GameObject& vehicle, bool enabled) = 0;
};
