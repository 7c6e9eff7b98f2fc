#pragma once

#include "platform/core/Services.h"

#include <string>

// What the garage asks of the story: a purchase brings the garage tutorial's outdoor scene back in. Provided by the
// tutorial of the menu scene; without it a purchase loads nothing more.
class StoryMissionServices
{
public:
    virtual ~StoryMissionServices() = default;

    static StoryMissionServices* get() { return engine::Service<StoryMissionServices>::get(); }

    // Swaps the scene loaded beside the menu for the named one.
    virtual void LoadAdditiveScene(const std::string& sceneName) = 0;
};
