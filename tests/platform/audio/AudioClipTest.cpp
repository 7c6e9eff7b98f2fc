/*
 * Tests reading WAV bytes into float samples, refusing malformed ones, filling a generated clip
 * and writing a clip out again. The helpers build WAV files in memory field by field, so a case
 * can get one header value or sample byte wrong and keep the rest intact. Failure is reported by
 * an empty clip pointer or a false result.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

// WAV fields are little-endian, so the low byte goes first; put32 likewise writes its low half
// first.
void put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

std::vector<uint8_t> wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& samples, bool extraChunk = false)
{
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    // The RIFF size stays 0 even in the files that must load, so these tests require a reader that
    // does not depend on it.
    put32(b, 0);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, format);
    put16(b, channels);
    put32(b, rate);
    // Bytes per second, then bytes per frame: 16-bit mono at 22050 Hz gives 44100 and 2.
    put32(b, rate * channels * bits / 8);
    put16(b, static_cast<uint16_t>(channels * bits / 8));
    put16(b, bits);
    if (extraChunk) {
        putTag(b, "LIST");
        put32(b, 3);
        // The chunk claims three bytes but putTag writes four: the string's terminating zero
        // serves as the pad byte that RIFF requires after an odd-sized chunk. A reader that does
        // not skip it misses the data chunk.
        putTag(b, "abc");
    }
    putTag(b, "data");
    put32(b, static_cast<uint32_t>(samples.size()));
    for (uint8_t s : samples)
        b.push_back(s);
    return b;
}

TEST(AudioClipTest, ReadsTheWavSampleFormats)
{
    std::vector<uint8_t> floats(8);
    const float f[2] = {0.5f, -0.25f};
    std::memcpy(floats.data(), f, 8);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int channels;
        std::vector<float> expected;
    };
    // Samples are scaled by their format's negative limit: 0x4000 is 16384 / 32768 = 0.5, and
    // 24-bit 0xC00000 is -0.5. 8-bit samples are unsigned around 128, so 192 gives 64 / 128 = 0.5.
    const std::vector<Case> cases = {
        {"16-bit mono", wav(1, 1, 22050, 16, {0x00, 0x40, 0x00, 0x80}), 1, {0.5f, -1.0f}},
        {"8-bit stereo", wav(1, 2, 8000, 8, {128, 192, 0, 255}), 2, {0.0f, 0.5f, -1.0f, 127.0f / 128.0f}},
        {"24-bit with a padded chunk", wav(1, 1, 8000, 24, {0x00, 0x00, 0xC0}, true), 1, {-0.5f}},
        {"float", wav(3, 1, 8000, 32, floats), 1, {0.5f, -0.25f}},
    };
    for (const Case& c : cases) {
        const auto clip = AudioClip::fromWav("Test", c.bytes);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->data(), c.expected) << c.what;
    }
    // 16 bytes hold 8 mono 16-bit samples, which last 2 s at 4 Hz.
    EXPECT_FLOAT_EQ(AudioClip::fromWav("Rate", wav(1, 1, 4, 16, std::vector<uint8_t>(16)))->length(), 2.0f);
}

TEST(AudioClipTest, RefusesWhatIsNotAWavItReads)
{
    std::vector<uint8_t> truncated = wav(1, 1, 8000, 16, {0, 0, 0, 0});
    // The data chunk still claims four bytes, but two are left.
    truncated.resize(truncated.size() - 2);
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"not RIFF", std::vector<uint8_t>(44, 'x')},
        {"chunk past the end", truncated},
        {"compressed", wav(2, 1, 8000, 4, {0, 0})},
        {"no channels", wav(1, 0, 8000, 16, {0, 0})},
        {"no sample rate", wav(1, 1, 0, 16, {0, 0})},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(AudioClip::fromWav("Bad", bytes)) << what;
    EXPECT_FALSE(AudioClip::loadWav("/nonexistent/Horn.wav"));
}

TEST(AudioClipTest, GeneratedClipTakesDataThatFits)
{
    EXPECT_FALSE(AudioClip::create("Bad", 10, 0, 8000));
    EXPECT_FALSE(AudioClip::create("Bad", -1, 1, 8000));
    const auto clip = AudioClip::create("Tone", 4, 2, 8000);
    ASSERT_TRUE(clip);
    // The offset counts frames, not samples: frame 3 of a stereo clip starts at index 6. The 2.0
    // is clamped to 1.0, and three samples from there would run past the end.
    EXPECT_TRUE(clip->setData({2.0f, -0.5f}, 3));
    EXPECT_EQ(clip->data(), (std::vector<float>{0, 0, 0, 0, 0, 0, 1.0f, -0.5f}));
    EXPECT_FALSE(clip->setData({0, 0, 0}, 3));
    EXPECT_FALSE(clip->setData({0}, -1));
}

TEST(AudioClipTest, WrittenWavReadsBackToTheSameSamples)
{
    const auto clip = std::make_shared<AudioClip>("Out", 2, 44100, std::vector<float>{0.0f, 1.0f, -1.0f, 0.5f});
    const std::vector<uint8_t> bytes = clip->toWav();
    // A 44-byte header and four 16-bit samples.
    EXPECT_EQ(bytes.size(), 44u + 8u);
    const auto back = AudioClip::fromWav("Back", bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 44100);
    ASSERT_EQ(back->data().size(), 4u);
    // Going through 16 bits rounds the samples, so they may differ by up to one step.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(back->data()[i], clip->data()[i], 1.0f / 32767.0f);
}

} // namespace
} // namespace engine
