#pragma once

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class GameObject;
} // namespace engine

// The game's sounds as content: an engine sound set per engine kind ("Sounds/" + kind), the gear change, the
// vehicle effects, the diesel smoke and the music and interface sounds of the sound manager.
class GameSounds
{
public:
    // Sound sets that no vehicle kind picks by itself: templates fit them to the vehicles that have such engines.
    static constexpr const char* TwoStrokeBikeSet = "Sounds/TwoStrokeBike";
    static constexpr const char* TrackedDieselSet = "Sounds/TrackedDiesel";
    // The music and interface sound player a scene places to have music.
    static constexpr const char* SoundManagerPath = "Sounds/SoundManager";

    static void add();

    // A clip of the named sound, made once per process and copied for each game.
    static std::shared_ptr<engine::AudioClip> clip(const std::string& name);

    // Places the sound manager unless one already plays (it lives on across scene loads).
    static void placeSoundManager();

    // Puts the sound set under the vehicle template's root, so the engine plays it instead of its kind's set.
    static void fitEngineSound(engine::GameObject& vehicleRoot, const std::string& soundSetPath);
};
