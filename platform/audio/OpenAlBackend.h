#pragma once

#include "platform/audio/AudioBackend.h"

#include <memory>
#include <unordered_map>

namespace engine {

class AudioClip;

// Plays the voices through OpenAL Soft: one AL source per voice, one AL buffer per clip (16-bit), inverse-distance
// roll-off clamped between each voice's min and max distance.
class OpenAlBackend : public AudioBackend
{
public:
    // None, with the reason logged, when no audio device opens.
    static std::unique_ptr<OpenAlBackend> open();
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool audible() const override { return true; }
    void update(const std::vector<AudioVoice>& voices, const Vector3& listenerPosition,
                const Quaternion& listenerRotation, float listenerGain) override;

    // Voices with an AL source now, and whether that source is playing.
    int sourceCount() const { return static_cast<int>(sources_.size()); }
    bool sourcePlaying(uint64_t voiceId) const;

private:
    OpenAlBackend(void* device, void* context) : device_(device), context_(context) {}
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip);
    void dropUnusedBuffers();

    struct Buffer
    {
        std::weak_ptr<AudioClip> clip;
        unsigned id;
    };

    void* device_;
    void* context_;
    std::unordered_map<uint64_t, unsigned> sources_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

} // namespace engine
