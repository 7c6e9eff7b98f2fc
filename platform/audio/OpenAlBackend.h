#pragma once

#include "platform/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace engine {

class AudioClip;

// Plays the voices through OpenAL Soft: one AL source per voice, one AL buffer per clip (16-bit), inverse-distance
// roll-off clamped between each voice's min and max distance.
//
// Design: every AL call crosses into the library and takes its lock, and most of a voice's properties stand still
// from frame to frame, so each source keeps what it was last sent and a frame sends only what changed. The play
// state is asked of AL only when the voice's pause flag turns, since only then may the source need starting again.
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
    // The AL buffer the voice's source plays, 0 when the voice has no source.
    unsigned sourceBuffer(uint64_t voiceId) const;
    // The voice's AL source, 0 when it has none: what AL was last told can be read back from it.
    unsigned sourceName(uint64_t voiceId) const;

private:
    OpenAlBackend(void* device, void* context) : device_(device), context_(context) {}
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip);
    void dropUnusedBuffers();

    void* device_;
    void* context_;
    // What a source was last sent.
    struct Source
    {
        unsigned id = 0;
        float gain = -1.0f, pitch = -1.0f, referenceDistance = -1.0f, maxDistance = -1.0f;
        int looping = -1, relative = -1;
        float position[3] = {0.0f, 0.0f, 0.0f};
        bool positionSent = false;
        bool paused = false;
        bool started = false;
    };
    std::unordered_map<uint64_t, Source> sources_;
    // What the listener was last sent.
    float listenerPosition_[3] = {0.0f, 0.0f, 0.0f};
    float listenerOrientation_[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float listenerGain_ = -1.0f;
    bool listenerSent_ = false;
    // Keyed by the clip's owner, not its address: a clip freed and a new one made at the same address are two
    // entries, so the old buffer is still found and deleted once its clip has gone.
    std::map<std::weak_ptr<AudioClip>, unsigned, std::owner_less<>> buffers_;
};

} // namespace engine
