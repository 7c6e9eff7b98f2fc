/*
 * Keeps the settings panel's widgets, the stored choices and the running game in step. The sliders
 * are filled from storage once at start; after that each slider change goes through one routine
 * that stores the value, passes it to the sound manager and rewrites the percent label. The
 * control scheme goes to DataStore, while volumes and quality go to StoredSettings, which is saved
 * when the panel is disabled. Pressing a quality button stores and marks the level, and DoneMethod
 * then hands it to the device.
 */
#include "garage/MySettingScript.h"

#include "core/DataStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Device.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/SoundManager.h"

#include <cmath>

using namespace engine;

void MySettingScript::onCreate()
{
    if (!_instance)
        _instance = this;
}

void MySettingScript::onDestroy()
{
    // A duplicate that never registered must not clear the pointer to the one that did.
    if (_instance.get() == this)
        _instance = nullptr;
}

void MySettingScript::onStart()
{
    GetPrefValues();
    ChangeControllerSetting(DataStore::GetInt("ControlsType", 0));
    mark(setting_Btn, StoredSettings::current().getInt("QualityLevel", 0), selectedColor, unselectedColor);
}

void MySettingScript::onEnable()
{
    UpdateUIValues();
}

void MySettingScript::onDisable()
{
    StoredSettings::current().save();
}

void MySettingScript::GetPrefValues()
{
    auto& plain = StoredSettings::current();
    // A device that never stored a volume starts from what the sound manager plays at.
    const SoundManager* sound = SoundManager::Instance();
    const float music = sound && sound->musicAudioSource ? sound->musicAudioSource->volume : defaultMusicVolume;
    const float effects = sound && sound->sfxAudioSource ? sound->sfxAudioSource->volume : defaultSoundVolume;
    // Filling the sliders skips their change callbacks; the two calls below then store, apply and
    // label each value explicitly.
    if (MusicSlider)
        MusicSlider->setValueWithoutNotify(plain.getFloat(kMusicKey, music));
    if (SoundSlider)
        SoundSlider->setValueWithoutNotify(plain.getFloat(kSoundKey, effects));
    ChangeValueOfMusicThroughSlider();
    ChangeValueOfSoundThroughSlider();
}

void MySettingScript::ChangeValueOfMusicThroughSlider()
{
    applySlider(MusicSlider, kMusicKey, MusicText);
}

void MySettingScript::ChangeValueOfSoundThroughSlider()
{
    applySlider(SoundSlider, kSoundKey, SoundmusicText);
}

std::string MySettingScript::percentText(float value) const
{
    // Rounds instead of truncating: 0.456 gives 45.6 and reads "46 % ", not 45.
    return std::to_string(static_cast<int>(std::lround(value * percentage))) + " % ";
}

void MySettingScript::applySlider(const Ref<Slider>& slider, const char* key, const Ref<Text>& text)
{
    // With no slider there is no value to take, so the stored volume stays as it was.
    if (!slider)
        return;
    const float value = slider->value();
    StoredSettings::current().setFloat(key, value);
    if (SoundManager* sound = SoundManager::Instance())
        sound->UpdateVolume(key, value);
    if (text)
        text->text = percentText(value);
}

void MySettingScript::UpdateUIValues()
{
    if (MusicSlider && MusicText)
        MusicText->text = percentText(MusicSlider->value());
    if (SoundSlider && SoundmusicText)
        SoundmusicText->text = percentText(SoundSlider->value());
}

void MySettingScript::mark(std::vector<Ref<Image>>& buttons, int index, const Color& on, const Color& off)
{
    // An empty slot is skipped but keeps its position, and an index outside the list leaves every
    // button unselected.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i])
            buttons[i]->color = static_cast<int>(i) == index ? on : off;
}

void MySettingScript::ChangeControllerSetting(int index)
{
    DataStore::SetInt("ControlsType", index);
    mark(controller_Btn, index, selectedColor, unselectedColor);
}

void MySettingScript::ChangeQualitySettings(int index)
{
    StoredSettings::current().setInt("QualityLevel", index);
    mark(setting_Btn, index, selectedColor, unselectedColor);
}

void MySettingScript::DoneMethod()
{
    Device::setQualityLevel(StoredSettings::current().getInt("QualityLevel", 0));
}
