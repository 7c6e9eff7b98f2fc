#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Sound data kept as float samples in -1..1, channels interleaved. Clips come from WAV files or are filled in code
// (the game's generated engine, horn and beep sounds). Shared between sources; a back end uploads it once.
class AudioClip
{
public:
    // Silence of the given length; none (with an error line) when the counts make no sense.
    static std::shared_ptr<AudioClip> create(const std::string& name, int lengthSamples, int channels, int frequency);
    // PCM (8, 16, 24, 32 bit) or 32-bit float WAV; none, with the reason logged, when the data is not a WAV we read.
    static std::shared_ptr<AudioClip> fromWav(const std::string& name, const std::vector<uint8_t>& bytes);
    static std::shared_ptr<AudioClip> loadWav(const std::string& path);
    // The clip as a 16-bit PCM WAV, for tools that write sounds out to be heard or checked elsewhere.
    std::vector<uint8_t> toWav() const;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }

    const std::vector<float>& data() const { return data_; }
    // Writes interleaved samples from the frame offset on, clamped to -1..1; false when they do not fit.
    bool setData(const std::vector<float>& samples, int offsetSamples = 0);

    AudioClip(std::string name, int channels, int frequency, std::vector<float> data)
        : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(data))
    {
    }

private:
    std::string name_;
    int channels_;
    int frequency_;
    std::vector<float> data_;
};

} // namespace engine
