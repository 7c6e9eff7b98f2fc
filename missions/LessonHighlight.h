#pragma once

#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

// The pulse that draws the eye to a HUD button during a lesson: while enabled and playing, the button swells and
// shrinks about its own size. The states are "Play" and "Stop".
class LessonHighlight : public engine::Component
{
public:
    static constexpr float Period = 0.8f;
    static constexpr float Swell = 0.12f;

    bool playing = true;

    void Play(const std::string& state);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void rest();
    std::vector<engine::Transform*> swelling() const;
    float phase_ = 0.0f;
};
