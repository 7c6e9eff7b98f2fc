#pragma once

#include "platform/core/Services.h"

namespace engine {
class GameObject;
}

// What the vehicle loader and the HUD ask of the story and free-roam missions: the story script on the player's
// vehicle runs or rests; the lockbox the HUD's red arrow points at. Provided by the story script as it is made.
class StoryServices
{
public:
    virtual ~StoryServices() = default;

    static StoryServices* get() { return engine::Service<StoryServices>::get(); }

    // Nothing on a vehicle without the script.
    virtual void EnableStoryScript(engine::GameObject& vehicle, bool enabled) = 0;
    // The stash crate that is a lockbox counting down now; none when no lockbox is out or the scene has no stashes.
    virtual engine::GameObject* CurrentLockbox() { return nullptr; }
};
