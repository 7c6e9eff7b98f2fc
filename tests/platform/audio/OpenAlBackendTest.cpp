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
