#pragma once

#include "platform/core/Component.h"

namespace engine {

// Where the player hears from, usually on the main camera. The most recently enabled listener hears; with none
// enabled the game is silent. The volume is global to every listener.
class AudioListener : public Component
{
public:
    AudioListener() = default;
    AudioListener(const AudioListener&) = default;
    ~AudioListener() override;

    static float volume();
    // Clamped to 0..1.
    static void setVolume(float volume);
    // The listener that hears now, or none.
    static AudioListener* active();
    // The volume when a listener is enabled, else 0.
    static float effectiveVolume();

    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
