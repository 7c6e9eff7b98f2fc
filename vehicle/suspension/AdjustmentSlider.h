#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace engine {
class Image;
class Slider;
class Text;
} // namespace engine

// The garage's slider for one tuning value. The track covers the value's whole range, but a float value is held
// inside the band the bought stage opens (the two shaded ends of the track), snapped to Interval when asked, and
// labelled with a precision that suits the band. Whole-number sliders show their band nowhere and never enforce it.
class AdjustmentSlider : public engine::Component
{
public:
    engine::Ref<engine::Text> ValueNameText;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> MinClampImage;
    engine::Ref<engine::Image> MaxClampImage;
    bool SnapToInterval = false;
    float Interval = 0.1f;
    std::string ValueName;
    bool SliderInitialized = false;
    float minClamp = 0.0f;
    float maxClamp = 1.0f;

    void SetupFloatValue(const std::string& valueName, float MinValue, float MaxValue, float MinClamp, float MaxClamp,
                         float CurrentValue);
    void SetupIntValue(const std::string& valueName, int MinValue, int MaxValue, int MinClamp, int MaxClamp,
                       int CurrentValue);
    void SliderValueChanged();
    // "F0" for whole numbers and wide bands, "F1" up to 10, "F2" up to 1.
    std::string GetDecimalPlaces() const;

    void onEnable() override { bind(); }

private:
    void bind();
    void updateLabel();

    // The slider the change event is bound to: a copied widget binds its own slider anew.
    engine::Ref<engine::Slider> bound_;
};
