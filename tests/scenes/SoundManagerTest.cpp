/*
 * Checks the game's sound manager on a back end that makes no sound. Tests store slider values,
 * place the manager, play music and effects by name and read the volumes of its audio sources.
 * Much of the work is on ducking: an effect lowers the music, and the music returns to its own
 * volume once the last effect has ended. The rest covers unknown names, the single manager that
 * lives on across scene loads, the older effects player and the settings panel's sliders.
 */
#include "scenes/SoundManager.h"
#include "content/ContentCatalog.h"
#include "content/GameSounds.h"
#include "garage/MySettingScript.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The game's own sound manager, placed as the menu places it, on the null back end; settings in a folder of the
// test's own, frames of 0.02 s.
class SoundManagerTest : public ::testing::Test
{
protected:
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    std::unique_ptr<AudioSystem> audio = AudioSystem::headless();
    TempFolder folder{"sound-manager"};
    SoundManager* sound = nullptr;

    // The store is opened and the content registered here because placing the manager needs its
    // template, and playing reads the stored sliders.
    void SetUp() override
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        audio->attach();
        GameObject::create("Ears")->addComponent<AudioListener>();
    }

    // The store is closed before the members, and with them its temporary folder, are destroyed.
    void TearDown() override { StoredSettings::current().close(); }

    // Placing is left to the tests because some must act first, such as storing the mute or
    // registering scenes. The ASSERT leaves this helper only, so a caller goes on after a failure.
    void place()
    {
        GameSounds::placeSoundManager();
        sound = SoundManager::Instance();
        ASSERT_TRUE(sound);
    }

    AudioSource& music() const { return *sound->musicAudioSource; }
    AudioSource& sfx() const { return *sound->sfxAudioSource; }

    // A longer effect than the click, to overlap others.
    void addHorn()
    {
        // 44100 / 5 gives 8820 samples, which is 0.2 s or ten frames of this runner.
        auto horn = std::make_shared<AudioClip>("Horn", 1, 44100, std::vector<float>(44100 / 5, 0.1f));
        sound->SoundsList.push_back({"Horn", horn, 0.9f, false});
    }
};

TEST_F(SoundManagerTest, MusicPlaysAtTheStoredSliderWhateverTheSoundsOwnVolume)
{
    place();
    sound->PlayBackgroundMusic("BG_Music");
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(music().loop);
    EXPECT_EQ(music().clip()->frequency(), 44100);
    EXPECT_FLOAT_EQ(music().volume, 0.6f) << "nothing stored: the sound's own volume";

    // A stored slider replaces the sound's own volume the next time music starts; with nothing
    // stored the sound's 0.6 is used.
    StoredSettings::current().setFloat("MusicSlider", 0.3f);
    sound->PlayBackgroundMusic("BG_Music1");
    EXPECT_FLOAT_EQ(music().volume, 0.3f);
    EXPECT_EQ(music().clip()->name(), "BG_Music1");
    sound->PauseBackGroundMusic();
    EXPECT_FALSE(music().isPlaying());
    // Pausing stops playback, and the stop that follows must also rewind to 0.
    sound->StopBackGroundMusic();
    EXPECT_FLOAT_EQ(music().time(), 0.0f);
}

TEST_F(SoundManagerTest, EffectsTakeTheEffectsSliderNotTheMusicOne)
{
    place();
    addHorn();
    StoredSettings::current().setFloat("MusicSlider", 0.3f);
    StoredSettings::current().setFloat("SoundSlider", 0.8f);
    // The horn's own volume is 0.9 and the music slider holds 0.3, so a reading of 0.8 can come
    // only from the effects slider.
    sound->PlaySfx("Horn");
    EXPECT_FLOAT_EQ(sfx().volume, 0.8f);
    // The click plays at whatever the effects source is set to.
    sound->UpdateVolume("SoundSlider", 0.45f);
    sound->PlaySfx("UI_Click");
    EXPECT_FLOAT_EQ(sfx().volume, 0.45f);
}

TEST_F(SoundManagerTest, MusicDucksUnderAClickAndComesBackWhenItEnds)
{
    place();
    sound->PlayBackgroundMusic("BG_Music");
    sound->UpdateVolume("MusicSlider", 0.7f);
    sound->PlaySfx("UI_Click");
    EXPECT_TRUE(sfx().isPlaying());
    EXPECT_FLOAT_EQ(music().volume, sound->MusicVolumeSfxPlaying);
    int frames = 0;
    // The volume is checked before each frame, so the music must be down for as long as the click
    // plays. The limit of 50 frames (1 s) keeps a click that never ends from hanging the test.
    while (sfx().isPlaying() && frames < 50) {
        EXPECT_FLOAT_EQ(music().volume, sound->MusicVolumeSfxPlaying) << "frame " << frames;
        runner.runFrames(1);
        ++frames;
    }
    EXPECT_LT(frames, 50);
    EXPECT_FLOAT_EQ(music().volume, 0.7f) << "back in the first frame the click has finished";
    EXPECT_FALSE(sound->MusicLowered());
}

TEST_F(SoundManagerTest, OverlappingEffectsBringTheMusicBackToItsOwnVolume)
{
    place();
    addHorn();
    sound->PlayBackgroundMusic("BG_Music");
    sound->UpdateVolume("MusicSlider", 0.7f);
    sound->PlaySfx("Horn");
    runner.runFrames(2);
    // The second effect starts while the music is already lowered. If it took the present volume
    // as the one to return to, the music would stay quiet for good.
    sound->PlayUISound("UI_Click");
    // The slider moved while the music is down sets what it comes back to.
    sound->UpdateVolume("MusicSlider", 0.5f);
    EXPECT_FLOAT_EQ(music().volume, sound->MusicVolumeSfxPlaying);
    // Seven frames, 0.14 s, have passed since the 0.2 s horn began, so the music has to wait for
    // the longer sound and not for whichever started last.
    runner.runFrames(5);
    EXPECT_FLOAT_EQ(music().volume, sound->MusicVolumeSfxPlaying) << "the horn still plays";
    runner.runSeconds(0.5f);
    EXPECT_FLOAT_EQ(music().volume, 0.5f);
}

// Ducking may lower the music but must not raise it: with the slider at 0, setting the ducked
// volume outright would make silent music audible.
TEST_F(SoundManagerTest, SilentMusicStaysSilentUnderEffects)
{
    place();
    sound->PlayBackgroundMusic("BG_Music");
    sound->UpdateVolume("MusicSlider", 0.0f);
    sound->PlaySfx("UI_Click");
    EXPECT_FLOAT_EQ(music().volume, 0.0f);
    runner.runSeconds(0.2f);
    EXPECT_FLOAT_EQ(music().volume, 0.0f);
}

TEST_F(SoundManagerTest, UnknownNamesAreLoggedAndChangeNothing)
{
    place();
    sound->PlayBackgroundMusic("BG_Music");
    LogCapture log;
    // The accepted name is "MusicSlider"; a near match such as "Music" is logged and leaves every
    // volume checked here alone.
    sound->UpdateVolume("Music", 0.1f);
    EXPECT_TRUE(log.contains("Unknown audio type: Music"));
    EXPECT_FLOAT_EQ(music().volume, 0.6f);
    sound->UpdateVolume("UISlider", 0.2f);
    EXPECT_FLOAT_EQ(sound->UiAudioSource->volume, 0.2f);

    sound->PlayBackgroundMusic("bg_music");
    EXPECT_TRUE(log.contains("Sound with name bg_music not found or AudioClip not assigned."));
    EXPECT_EQ(music().clip()->name(), "BG_Music") << "names are exact; the music plays on";
    sound->PlaySfx("Nothing");
    EXPECT_FALSE(sound->MusicLowered()) << "nothing plays, so the music is not held down";
}

TEST_F(SoundManagerTest, FirstManagerPlaysOnAcrossSceneLoadsAndALaterOneRemovesItself)
{
    SceneRegistry::add("Sound Test A", [](Scene&) { GameSounds::placeSoundManager(); });
    // The second scene instantiates the template directly, so a second copy really comes into
    // being and has to remove itself.
    SceneRegistry::add("Sound Test B",
                       [](Scene&) { GameObject::instantiate(*Content::load(GameSounds::SoundManagerPath)); });
    SceneManager::load("Sound Test A");
    runner.runFrames(2);
    sound = SoundManager::Instance();
    ASSERT_TRUE(sound);
    sound->PlayBackgroundMusic("BG_Music");
    SceneManager::load("Sound Test B");
    runner.runFrames(3);
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_TRUE(music().isPlaying());
    // Kept objects live in a scene of their own; one root there means the first manager survived
    // the load and the later copy did not join it.
    EXPECT_EQ(runtime.scenes().keptScene().rootCount(), 1) << "the later copy is gone";
    ASSERT_TRUE(SoundManager1::instance);
    ASSERT_TRUE(BGMusic::instance);
}

TEST_F(SoundManagerTest, OlderEffectsPlayerPlaysItsKindsAndHonoursTheMute)
{
    // The mute is stored before the manager is placed, since the older player's volume is read
    // straight afterwards without any frame running.
    StoredSettings::current().setInt("UISound", 1);
    place();
    SoundManager1* older = SoundManager1::instance.get();
    ASSERT_TRUE(older);
    EXPECT_FLOAT_EQ(older->effects->volume, 0.0f);
    older->PlayAudioClip(AudioClp::Coin);
    EXPECT_EQ(older->effects->clip()->name(), "Coin");
    older->PlayAudioClip(AudioClp::PayToll);
    // A kind without a clip must keep the previous clip in place rather than clear it.
    EXPECT_EQ(older->effects->clip()->name(), "Coin") << "a kind without a clip does nothing";
}

TEST_F(SoundManagerTest, SettingsSlidersChangeWhatPlays)
{
    place();
    sound->PlayBackgroundMusic("BG_Music");
    GameObject* root = GameObject::create("Settings Panel");
    // The panel stays inactive until both sliders exist, because it reads and fills them as it
    // comes up.
    root->setActive(false);
    auto* panel = root->addComponent<MySettingScript>();
    // The pairs hold pointers to the panel's own fields, so the loop assigns the sliders it makes
    // directly into the panel.
    for (auto [slider, name] : {std::pair{&panel->MusicSlider, "Music"}, std::pair{&panel->SoundSlider, "Sound"}}) {
        GameObject* widget = GameObject::create(name);
        widget->addComponent<RectTransform>();
        *slider = widget->addComponent<Slider>();
    }
    root->setActive(true);
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(panel->MusicSlider->value(), 0.6f) << "a new device starts from the music's volume";
    panel->MusicSlider->setValue(0.25f);
    panel->ChangeValueOfMusicThroughSlider();
    EXPECT_FLOAT_EQ(music().volume, 0.25f);
    panel->SoundSlider->setValue(0.4f);
    panel->ChangeValueOfSoundThroughSlider();
    EXPECT_FLOAT_EQ(sfx().volume, 0.4f);
    const auto& voices = static_cast<NullAudioBackend&>(audio->backend()).voices();
    // The music is the one sound started in this test, so voice 0 is known to be the music.
    ASSERT_EQ(voices.size(), 1u);
    // The back end is given new volumes as frames run, so one has to pass before the gain is read.
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(static_cast<NullAudioBackend&>(audio->backend()).voices()[0].gain, 0.25f)
        << "the back end hears the new volume";
}

} // namespace
