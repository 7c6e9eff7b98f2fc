#pragma once

#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// One sound being played, as a back end is told about it each frame. A voice keeps its id while it plays on; a
// restart from the beginning is a new id, so a back end only needs to start, update and stop.
struct AudioVoice
{
    uint64_t id = 0;
    std::shared_ptr<AudioClip> clip;
    // Seconds into the clip.
    float time = 0.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
    // 0 plays flat at the listener, 1 fully placed in the world.
    float spatialBlend = 0.0f;
    Vector3 position;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

} // namespace engine
