/*
 * Drives an AudioSource frame by frame against a backend that makes no sound, and checks both what
 * the source reports and what reaches the backend. A test sets up the source, runs frames through
 * the HeadlessRunner, then reads isPlaying() and time() or the voices the backend was last given.
 * The source answers play() and stop() at once, while the backend's voice list is read after a
 * further frame. Listener volume and time scale are set through static calls, so they are put back
 * to 1.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Frames of 0.25 s and clips of 1 s, so every step lands on an exact float.
class AudioSourceTest : public ::testing::Test
{
protected:
    AudioSourceTest() : runner(0.25f)
    {
        audio->attach();
        // A test that lowers the static listener volume leaves it so; starting from 1 keeps the
        // tests independent.
        AudioListener::setVolume(1.0f);
        source = GameObject::create("Engine")->addComponent<AudioSource>();
        source->playOnAwake = false;
    }

    // The cast is unchecked: it holds as long as headless() builds its system on a
    // NullAudioBackend.
    NullAudioBackend& backend() { return static_cast<NullAudioBackend&>(audio->backend()); }

    // Declared first, so it exists before the audio system attaches and before the source is
    // created, and is destroyed last.
    Runtime runtime;
    std::unique_ptr<AudioSystem> audio = AudioSystem::headless();
    HeadlessRunner runner;
    std::shared_ptr<AudioClip> second = AudioClip::create("Beep", 8000, 1, 8000);
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthTimesPitch)
{
    struct Case
    {
        float pitch;
        int framesPlaying;
    };
    // At pitch 2 the 1 s clip advances 0.5 s a frame and ends after 2 frames; at 0.5 it advances
    // 0.125 s and needs 8.
    for (const Case c : {Case{1.0f, 4}, Case{2.0f, 2}, Case{0.5f, 8}}) {
        source->setClip(second);
        source->pitch = c.pitch;
        source->play();
        int frames = 0;
        // The cap of 20 turns a clip that does not end into a failed count instead of a hang.
        while (source->isPlaying() && frames < 20) {
            runner.runFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesPlaying) << "pitch " << c.pitch;
        EXPECT_EQ(source->time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, LoopWrapsAndPauseHoldsTheTime)
{
    source->setClip(second);
    source->loop = true;
    source->play();
    runner.runFrames(5);
    EXPECT_TRUE(source->isPlaying());
    // Five frames are 1.25 s, which wraps to 0.25 s in the 1 s loop.
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    runner.runFrames(3);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->unPause();
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourceTest, ClockIsRealTimeSoAPausedGameStillSounds)
{
    Time::setTimeScale(0.0f);
    source->setClip(second);
    source->play();
    runner.runFrames(2);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    Time::setTimeScale(1.0f);
}

TEST_F(AudioSourceTest, OneShotKeepsTheSourcePlayingUntilItEnds)
{
    source->playOneShot(second, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    runner.runFrames(1);
    ASSERT_EQ(backend().voices().size(), 1u);
    EXPECT_FLOAT_EQ(backend().voices()[0].gain, 0.5f);
    runner.runFrames(3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(backend().voices().empty());
}

TEST_F(AudioSourceTest, StopChangingTheClipAndDisablingAllEndPlay)
{
    const std::vector<std::function<void()>> enders = {
        [&] { source->stop(); },
        [&] { source->setClip(AudioClip::create("Horn", 100, 1, 100)); },
        [&] { source->setEnabled(false); },
        [&] { source->gameObject()->setActive(false); },
    };
    for (size_t i = 0; i < enders.size(); ++i) {
        // An earlier ender may have disabled the component or the object, so both are switched on
        // again before play().
        source->gameObject()->setActive(true);
        source->setEnabled(true);
        source->setClip(second);
        source->play();
        runner.runFrames(1);
        enders[i]();
        EXPECT_FALSE(source->isPlaying()) << i;
        runner.runFrames(1);
        EXPECT_TRUE(backend().voices().empty()) << i;
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndADisabledSourceStaysSilent)
{
    source->setClip(second);
    source->setEnabled(false);
    source->play();
    source->playOneShot(second);
    EXPECT_FALSE(source->isPlaying());

    // Its playOnAwake is left at the default, yet without a clip nothing starts; activating it
    // again with a clip does start it, with no frame in between.
    auto* horn = GameObject::create("Horn")->addComponent<AudioSource>();
    EXPECT_FALSE(horn->isPlaying());
    horn->gameObject()->setActive(false);
    horn->setClip(second);
    horn->gameObject()->setActive(true);
    EXPECT_TRUE(horn->isPlaying());
}

TEST_F(AudioSourceTest, BackEndHearsPlacementAndListenerVolume)
{
    auto* camera = GameObject::create("Camera");
    camera->addComponent<AudioListener>();
    source->transform()->setPosition({1, 2, 3});
    source->setClip(second);
    source->spatialBlend = 1.0f;
    source->minDistance = 5.0f;
    source->maxDistance = 20.0f;
    source->volume = 1.5f;
    source->play();
    AudioListener::setVolume(0.4f);
    runner.runFrames(1);
    ASSERT_EQ(backend().voices().size(), 1u);
    const AudioVoice& v = backend().voices()[0];
    EXPECT_EQ(v.position, Vector3(1, 2, 3));
    EXPECT_EQ(v.gain, 1.0f);
    EXPECT_EQ(v.minDistance, 5.0f);
    // Listener volume goes out as a separate gain and is not multiplied into the voice's.
    EXPECT_FLOAT_EQ(backend().listenerGain(), 0.4f);

    camera->getComponent<AudioListener>()->setEnabled(false);
    runner.runFrames(1);
    EXPECT_EQ(backend().listenerGain(), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.4f);
}

TEST_F(AudioSourceTest, InstantiatedCopyStartsSilent)
{
    source->setClip(second);
    source->play();
    GameObject* copy = GameObject::instantiate(*source->gameObject());
    auto* copied = copy->getComponent<AudioSource>();
    EXPECT_EQ(copied->clip(), second);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_TRUE(source->isPlaying());
}

} // namespace
} // namespace engine
