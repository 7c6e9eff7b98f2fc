#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

// One named sound of the sound manager's list.
struct SoundData
{
    // Compared exactly, case and all.
    std::string SoundName;
    std::shared_ptr<engine::AudioClip> SoundClips;
    float SoundVolume = 1.0f;
    bool loop = false;
};

// Music and interface sounds that belong to no vehicle: named sounds played on three sources (music, effects,
// interface), the music lowered while an effect or interface sound plays, and the volumes of the settings screen's
// sliders. The first manager made lives for the whole run; one in a later scene removes itself.
//
// Design: every lowering of the music remembers the music's volume from before the first of them, and the music
// goes back to it when the last lowered-for sound has finished; a slider moved meanwhile becomes the volume it
// goes back to. Each source takes its own slider's stored volume when a named sound starts on it, so the effects
// slider sets the effects and the music slider the music.
class SoundManager : public engine::Component
{
public:
    static constexpr const char* MusicSliderKey = "MusicSlider";
    static constexpr const char* SoundSliderKey = "SoundSlider";
    static constexpr const char* UISliderKey = "UISlider";
    static constexpr const char* UIClickName = "UI_Click";
    static constexpr const char* MenuMusicName = "BG_Music";
    static constexpr const char* DriveMusicName = "BG_Music1";

    std::vector<SoundData> SoundsList;
    engine::Ref<engine::AudioSource> musicAudioSource;
    engine::Ref<engine::AudioSource> sfxAudioSource;
    engine::Ref<engine::AudioSource> UiAudioSource;
    // Music volume while an effect or interface sound plays.
    float MusicVolumeSfxPlaying = 0.2f;

    static inline engine::RuntimeRef<SoundManager> _instance;
    static SoundManager* Instance() { return _instance.get(); }

    void PlayBackgroundMusic(const std::string& name);
    void StopBackGroundMusic();
    void PauseBackGroundMusic();
    void PlaySfx(const std::string& name);
    void PlayUISound(const std::string& name);
    // "MusicSlider", "SoundSlider" or "UISlider"; any other name is logged and changes nothing.
    void UpdateVolume(const std::string& audioType, float volume);
    void PlaySound(const std::string& name, engine::AudioSource* source);
    const SoundData* GetSoundData(const std::string& name) const;
    // Whether the music is lowered for a sound that still plays.
    bool MusicLowered() const { return !lowered_.empty(); }

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void lowerMusicWhile(engine::AudioSource* watched);
    void restoreFinished();

    // The sources the music is lowered for, and the music's volume to go back to.
    std::vector<engine::Ref<engine::AudioSource>> lowered_;
    float musicVolumeBefore_ = 0.0f;
};

// The kinds of the older effects player; the last five have no clip.
enum class AudioClp
{
    LevelComplete = 0,
    LevelFail = 1,
    ButtonClick = 2,
    Purchased = 3,
    LetsGo = 4,
    CheckPoint = 5,
    Coin = 6,
    Parked = 7,
    NoMoney = 8,
    CarChange = 9,
    CamChange = 10,
    PayToll,
    AfterToll,
    FoodOrder,
    AfterMeal,
    AtCofficePick
};

// The older effects player beside the sound manager: one clip per sound kind on one source, muted by the stored
// "UISound" 1. The first one made lives for the whole run.
class SoundManager1 : public engine::Component
{
public:
    static constexpr const char* UISoundKey = "UISound";
    static inline engine::RuntimeRef<SoundManager1> instance;

    engine::Ref<engine::AudioSource> effects;
    std::shared_ptr<engine::AudioClip> levelComplete, levelFail, uiClick, purchased, letsGo, checkPoint, coin, parked,
        noMoney, carChange, camchange;

    void PlayAudioClip(AudioClp clp);

    void onCreate() override;
    void onDestroy() override;
};

// The older holder of a music source; it plays nothing of itself. The first one made lives for the whole run.
class BGMusic : public engine::Component
{
public:
    static inline engine::RuntimeRef<BGMusic> instance;

    engine::Ref<engine::AudioSource> Music;
    std::shared_ptr<engine::AudioClip> bg;

    void Play_BG(int) {}

    void onCreate() override;
    void onDestroy() override;
};
