/*
 * Finds sounds by name in SoundsList and starts them on one of three sources. PlaySfx and
 * PlayUISound go through PlaySound and then lowerMusicWhile, which turns the music down; onUpdate
 * polls the watched sources and turns it back up. lowered_ and musicVolumeBefore_ belong together:
 * the saved volume counts only while the list has entries. SoundManager1 and BGMusic share none of
 * this and only use the two helpers that keep the first copy.
 */
#include "scenes/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"

#include <algorithm>

using namespace engine;

namespace {

// The first copy made lives for the whole run; a later one takes its component away again. False for the later one.
template <class T> bool keepFirstCopy(T& self, RuntimeRef<T>& instance)
{
    if (instance && instance.get() != &self) {
        GameObject::destroy(&self);
        return false;
    }
    instance = &self;
    GameObject::dontDestroyOnLoad(self.gameObject());
    return true;
}

template <class T> void forgetCopy(T& self, RuntimeRef<T>& instance)
{
    // A surplus copy is not the registered one, so its own destruction must not empty the slot.
    if (instance.get() == &self)
        instance = nullptr;
}

} // namespace

void SoundManager::onCreate()
{
    if (SoundManager* first = _instance.get(); first && first != this) {
        Log::info("Sound manager " + first->gameObject()->name() + " is already playing; this one goes");
        // Takes the whole object away, with whatever else sits on it, where keepFirstCopy removes
        // only the component.
        GameObject::destroy(gameObject());
        return;
    }
    _instance = this;
    GameObject::dontDestroyOnLoad(gameObject());
}

void SoundManager::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

const SoundData* SoundManager::GetSoundData(const std::string& name) const
{
    // With duplicate names the first entry wins. The pointer returned leads into SoundsList, so it
    // must not be kept across a change of the list.
    for (const SoundData& sound : SoundsList)
        if (sound.SoundName == name)
            return &sound;
    return nullptr;
}

void SoundManager::PlaySound(const std::string& name, AudioSource* source)
{
    const SoundData* sound = GetSoundData(name);
    // Leaving before the source is touched lets it go on with whatever it was playing.
    if (!sound || !sound->SoundClips) {
        Log::warning("Sound with name " + name + " not found or AudioClip not assigned.");
        return;
    }
    if (!source)
        return;
    // A click plays at the volume its source already has: neither the list's volume nor the stored
    // slider is applied.
    const bool click = name == UIClickName;
    source->setClip(sound->SoundClips);
    if (!click)
        source->volume = sound->SoundVolume;
    source->loop = sound->loop;
    source->play();
    if (click)
        return;
    // Each source plays at its own slider's volume once the player has set one.
    const char* slider = source == sfxAudioSource.get()  ? SoundSliderKey
                         : source == UiAudioSource.get() ? UISliderKey
                                                         : MusicSliderKey;
    const StoredSettings& stored = StoredSettings::current();
    // The slider replaces the list's volume rather than scaling it: listed at 0.8 and stored at
    // 0.5, the sound plays at 0.5; with nothing stored it stays at 0.8. A source that is neither
    // the effects nor the interface one follows the music slider.
    if (stored.hasKey(slider))
        source->volume = stored.getFloat(slider, source->volume);
}

void SoundManager::PlayBackgroundMusic(const std::string& name)
{
    PlaySound(name, musicAudioSource.get());
}

void SoundManager::StopBackGroundMusic()
{
    if (AudioSource* music = musicAudioSource.get())
        music->stop();
}

void SoundManager::PauseBackGroundMusic()
{
    if (AudioSource* music = musicAudioSource.get())
        music->pause();
}

void SoundManager::PlaySfx(const std::string& name)
{
    PlaySound(name, sfxAudioSource.get());
    lowerMusicWhile(sfxAudioSource.get());
}

void SoundManager::PlayUISound(const std::string& name)
{
    PlaySound(name, UiAudioSource.get());
    lowerMusicWhile(UiAudioSource.get());
}

void SoundManager::lowerMusicWhile(AudioSource* watched)
{
    AudioSource* music = musicAudioSource.get();
    if (!music || !watched)
        return;
    // Only the first of overlapping lowerings knows the music's own volume.
    if (lowered_.empty())
        musicVolumeBefore_ = music->volume;
    // Silent music stays silent; writing the lowered volume here would make it heard.
    if (music->volume != 0.0f)
        music->volume = MusicVolumeSfxPlaying;
    lowered_.emplace_back(watched);
    // Checked at once, so a source that did not start, as after an unknown name, gives the music
    // its volume back within this call.
    restoreFinished();
}

void SoundManager::restoreFinished()
{
    // Without this exit the second test below would hold on every idle frame and keep overwriting
    // the music's volume with the saved one.
    if (lowered_.empty())
        return;
    // With the music at 0.7 and an effect and an interface sound overlapping, the first to stop
    // only loses its entry; 0.7 returns when the second stops too. A source that no longer exists
    // is dropped as well, so it cannot hold the music down.
    std::erase_if(lowered_, [](const Ref<AudioSource>& s) { return !s || !s->isPlaying(); });
    if (lowered_.empty())
        if (AudioSource* music = musicAudioSource.get())
            music->volume = musicVolumeBefore_;
}

void SoundManager::onUpdate()
{
    restoreFinished();
}

void SoundManager::UpdateVolume(const std::string& audioType, float volume)
{
    if (audioType == MusicSliderKey) {
        AudioSource* music = musicAudioSource.get();
        if (!music)
            return;
        // While the music is lowered the slider sets what it comes back to, and never raises it meanwhile.
        if (MusicLowered()) {
            musicVolumeBefore_ = volume;
            // Lowered to 0.2, a slider at 0.6 leaves 0.2 for now and returns to 0.6 later; a
            // slider at 0.1 takes effect at once.
            music->volume = std::min(music->volume, volume);
        } else {
            music->volume = volume;
        }
    } else if (audioType == SoundSliderKey) {
        if (AudioSource* sfx = sfxAudioSource.get())
            sfx->volume = volume;
    } else if (audioType == UISliderKey) {
        if (AudioSource* ui = UiAudioSource.get())
            ui->volume = volume;
    } else {
        Log::warning("Unknown audio type: " + audioType);
    }
}

void SoundManager1::onCreate()
{
    if (!keepFirstCopy(*this, instance))
        return;
    // The stored setting is read only here, since PlayAudioClip does not look at it again. With
    // nothing stored it counts as 0, full volume.
    if (AudioSource* source = effects.get())
        source->volume = StoredSettings::current().getInt(UISoundKey, 0) == 1 ? 0.0f : 1.0f;
}

void SoundManager1::onDestroy()
{
    forgetCopy(*this, instance);
}

void SoundManager1::PlayAudioClip(AudioClp clp)
{
    // The order must follow the values of AudioClp, which serve as the index. The table ends at
    // CamChange, 10, so PayToll, 11, and those after it fail the range test.
    const std::shared_ptr<AudioClip>* clips[] = {&levelComplete, &levelFail,  &uiClick,  &purchased,
                                                 &letsGo,        &checkPoint, &coin,     &parked,
                                                 &noMoney,       &carChange,  &camchange};
    const auto index = static_cast<size_t>(clp);
    AudioSource* source = effects.get();
    if (index >= std::size(clips) || !source)
        return;
    source->setClip(*clips[index]);
    source->play();
}

void BGMusic::onCreate()
{
    // The result can be ignored because no set-up follows that a surplus copy would have to skip.
    keepFirstCopy(*this, instance);
}

void BGMusic::onDestroy()
{
    forgetCopy(*this, instance);
}
