#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/AudioClip.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {
namespace {

// OpenAL Soft's null driver mixes without a sound card, so this runs on any machine.
TEST(OpenAlBackendTest, StartsUpdatesAndStopsSourcesForTheVoices)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto backend = OpenAlBackend::open();
    ASSERT_TRUE(backend);
    auto clip = AudioClip::create("Tone", 44100, 1, 44100);
    AudioVoice voice{7, clip, 0.0f, 1.0f, 1.0f, true, false, 1.0f, {0, 0, 5}, 5.0f, 20.0f};
    backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    EXPECT_EQ(backend->sourceCount(), 1);
    EXPECT_TRUE(backend->sourcePlaying(7));

    voice.paused = true;
    backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    EXPECT_FALSE(backend->sourcePlaying(7));

    clip.reset();
    voice.clip.reset();
    backend->update({}, {}, Quaternion::identity(), 1.0f);
    EXPECT_EQ(backend->sourceCount(), 0);
}

// Only changes are sent, so a change after frames of standing still must still reach AL, and so must a resume.
TEST(OpenAlBackendTest, ChangesAfterStillFramesReachTheSource)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto backend = OpenAlBackend::open();
    ASSERT_TRUE(backend);
    auto clip = AudioClip::create("Tone", 44100, 1, 44100);
    AudioVoice voice{9, clip, 0.0f, 1.0f, 1.0f, true, false, 1.0f, {0, 0, 5}, 5.0f, 20.0f};
    for (int frame = 0; frame < 3; ++frame)
        backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    voice.gain = 0.25f;
    voice.pitch = 1.5f;
    voice.position = {3, 0, 5};
    voice.maxDistance = 40.0f;
    backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    const ALuint source = backend->sourceName(9);
    ASSERT_NE(source, 0u);
    ALfloat gain = 0, pitch = 0, farthest = 0, at[3] = {0, 0, 0};
    alGetSourcef(source, AL_GAIN, &gain);
    alGetSourcef(source, AL_PITCH, &pitch);
    alGetSourcef(source, AL_MAX_DISTANCE, &farthest);
    alGetSourcefv(source, AL_POSITION, at);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_FLOAT_EQ(farthest, 40.0f);
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{3.0f, 0.0f, -5.0f}));

    // Flat again: played at the listener.
    voice.spatialBlend = 0.0f;
    backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    ALint relative = 0;
    alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
    alGetSourcefv(source, AL_POSITION, at);
    EXPECT_EQ(relative, AL_TRUE);
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{0.0f, 0.0f, 0.0f}));

    voice.paused = true;
    backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    EXPECT_FALSE(backend->sourcePlaying(9));
    voice.paused = false;
    backend->update({voice}, {}, Quaternion::identity(), 1.0f);
    EXPECT_TRUE(backend->sourcePlaying(9)) << "resumed";
}

// A clip made outside make_shared has its object apart from its control block, so a clip freed and a new one of
// the same size usually land at the same address; the old clip's buffer must still be deleted and the new clip must
// get a buffer of its own.
TEST(OpenAlBackendTest, FreedClipsBufferGoesEvenWhenANewClipTakesItsAddress)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto backend = OpenAlBackend::open();
    ASSERT_TRUE(backend);
    const auto voice = [](uint64_t id, const char* name) {
        AudioVoice v;
        v.id = id;
        v.clip = std::shared_ptr<AudioClip>(new AudioClip(name, 1, 44100, std::vector<float>(4410, 0.25f)));
        return v;
    };
    AudioVoice first = voice(1, "Old");
    backend->update({first}, {}, Quaternion::identity(), 1.0f);
    const ALuint oldBuffer = backend->sourceBuffer(1);
    ASSERT_NE(oldBuffer, 0u);

    first.clip.reset();
    backend->update({voice(2, "New")}, {}, Quaternion::identity(), 1.0f);
    const ALuint newBuffer = backend->sourceBuffer(2);
    EXPECT_NE(newBuffer, 0u);
    EXPECT_NE(newBuffer, oldBuffer);
    EXPECT_TRUE(alIsBuffer(newBuffer));
    EXPECT_FALSE(alIsBuffer(oldBuffer));
}

} // namespace
} // namespace engine
