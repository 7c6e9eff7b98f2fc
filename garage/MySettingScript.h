#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Slider;
class Text;
} // namespace engine

// The settings panel: the music and effects volumes, the control scheme buttons and the graphics quality buttons.
// The volumes and the quality level are plain settings of this device, not backed up; the quality level chosen
// here applies when the player confirms it, or at the next start.
class MySettingScript : public engine::Component
{
public:
    static inline engine::RuntimeRef<MySettingScript> _instance;
    static constexpr const char* kMusicKey = "MusicSlider";
    static constexpr const char* kSoundKey = "SoundSlider";

    engine::Ref<engine::Slider> MusicSlider, SoundSlider;
    engine::Ref<engine::Text> MusicText, SoundmusicText;
    float percentage = 100.0f;
    // One button per control scheme (arrows, tilt, wheel) and per quality level 0..4.
    std::vector<engine::Ref<engine::Image>> controller_Btn, setting_Btn;
    engine::Color selectedColor{0.93f, 0.45f, 0.12f, 1.0f};
    engine::Color unselectedColor{0.17f, 0.19f, 0.22f, 0.95f};
    // The volumes a device starts with, before the player moves a slider.
    float defaultMusicVolume = 1.0f;
    float defaultSoundVolume = 1.0f;

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void GetPrefValues();
    void ChangeValueOfMusicThroughSlider();
    void ChangeValueOfSoundThroughSlider();
    void ChangeControllerSetting(int index);
    void ChangeQualitySettings(int index);
    void DoneMethod();
    void UpdateUIValues();

    // "50 % " for a slider at 0.5.
    std::string percentText(float value) const;

private:
    void applySlider(const engine::Ref<engine::Slider>& slider, const char* key, const engine::Ref<engine::Text>& text);
    static void mark(std::vector<engine::Ref<engine::Image>>& buttons, int index, const engine::Color& on,
                     const engine::Color& off);
};
