#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace engine {
class Graphic;
}

// The black panel the story days fade the screen through while they move the vehicle, a passenger or the cameras
// behind it. Shown, and given its trigger "faidinandOut", it darkens the screen, holds it dark and clears it again;
// the day hides the panel once the move is done.
class FadeOverlay : public engine::Component
{
public:
    static constexpr const char* FadeTrigger = "faidinandOut";

    // The panel's picture, whose alpha the fade drives.
    engine::Ref<engine::Graphic> panel;
    float fadeSeconds = 0.5f;
    float holdSeconds = 1.0f;

    // Only the fade's own trigger plays it; a later trigger starts the fade over.
    void SetTrigger(const std::string& name);
    // Dark at once, as the fade is after its first half.
    bool dark() const;

    void onEnable() override;
    void onUpdate() override;

private:
    void apply();
    // Seconds into the fade; below zero while clear.
    float time_ = -1.0f;
};
