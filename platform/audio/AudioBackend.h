#pragma once

#include "platform/audio/AudioVoice.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace engine {

// Where the sound goes. The play state (what plays, how far in) is kept by the sources and advanced by the audio
// system; a back end only makes the voices it is handed heard. The null back end keeps the last list for tests.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    virtual bool audible() const = 0;
    // Every voice that should sound now; voices missing from the list stop.
    virtual void update(const std::vector<AudioVoice>& voices, const Vector3& listenerPosition,
                        const Quaternion& listenerRotation, float listenerGain) = 0;
};

class NullAudioBackend : public AudioBackend
{
public:
    bool audible() const override { return false; }
    void update(const std::vector<AudioVoice>& voices, const Vector3&, const Quaternion&, float gain) override
    {
        voices_ = voices;
        listenerGain_ = gain;
    }

    const std::vector<AudioVoice>& voices() const { return voices_; }
    float listenerGain() const { return listenerGain_; }

private:
    std::vector<AudioVoice> voices_;
    float listenerGain_ = 0.0f;
};

} // namespace engine
