#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

} // namespace
} // namespace engine
