/*
 * Sets up a slider for one tuning value, holds float values inside the allowed band and writes the
 * label. A Setup call stores the band, loads the range and value into the slider and shades the
 * closed ends of the track. After that each change event reaches SliderValueChanged, which either
 * corrects the value, causing another event, or accepts it and refreshes the label.
 * SliderInitialized keeps events out while a setup is under way.
 */
#include "vehicle/suspension/AdjustmentSlider.h"

#include "platform/core/TextFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Where a band end lies along the track, as a share of it; 0 for an empty range.
float shareOf(float value, float min, float max)
{
    // Guards the division. For a range of 0 to 10, a band end at 2 gives 0.2.
    if (max - min == 0.0f)
        return 0.0f;
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

} // namespace

void AdjustmentSlider::bind()
{
    // Called from onEnable and from both setups, whichever comes first; the check stops a second
    // listener on the same slider, which would handle each change twice.
    if (!slider || bound_ == slider)
        return;
    bound_ = slider;
    slider->onValueChanged.addListener([this](float) { SliderValueChanged(); });
}

void AdjustmentSlider::SetupFloatValue(const std::string& valueName, float MinValue, float MaxValue, float MinClamp,
                                       float MaxClamp, float CurrentValue)
{
    bind();
    // Setting the range can raise change events while the old value is still in place; with the
    // flag down they cannot clamp it against the new band.
    SliderInitialized = false;
    ValueName = valueName;
    minClamp = MinClamp;
    maxClamp = MaxClamp;
    if (slider) {
        slider->setWholeNumbers(false);
        slider->setMinValue(MinValue);
        slider->setMaxValue(MaxValue);
        // The value goes in as given, after the range; the band is first enforced at the next
        // change.
        slider->setValue(CurrentValue);
    }
    if (MinClampImage)
        MinClampImage->setFillAmount(shareOf(MinClamp, MinValue, MaxValue));
    // This shade covers what lies above the band: for a range of 0 to 10 and a band up to 6 it
    // fills 0.4.
    if (MaxClampImage)
        MaxClampImage->setFillAmount(1.0f - shareOf(MaxClamp, MinValue, MaxValue));
    // Events were ignored during setup, so the label has to be written here.
    updateLabel();
    SliderInitialized = true;
}

void AdjustmentSlider::SetupIntValue(const std::string& valueName, int MinValue, int MaxValue, int MinClamp,
                                     int MaxClamp, int CurrentValue)
{
    bind();
    SliderInitialized = false;
    ValueName = valueName;
    minClamp = static_cast<float>(MinClamp);
    maxClamp = static_cast<float>(MaxClamp);
    if (slider) {
        slider->setWholeNumbers(true);
        slider->setMinValue(static_cast<float>(MinValue));
        slider->setMaxValue(static_cast<float>(MaxValue));
        slider->setValue(static_cast<float>(CurrentValue));
    }
    // Clears shading left over from a float value shown earlier on the same widget.
    if (MinClampImage)
        MinClampImage->setFillAmount(0.0f);
    if (MaxClampImage)
        MaxClampImage->setFillAmount(0.0f);
    updateLabel();
    SliderInitialized = true;
}

void AdjustmentSlider::SliderValueChanged()
{
    if (!SliderInitialized || !slider)
        return;
    if (!slider->wholeNumbers()) {
        const float value = slider->value();
        // Setting the value raises the change event again, which labels the clamped value.
        if (value > maxClamp) {
            slider->setValue(maxClamp);
            return;
        }
        if (value < minClamp) {
            slider->setValue(minClamp);
            return;
        }
        if (SnapToInterval && Interval > 0.0f) {
            // Halves go to the even multiple, as the default rounding mode does. A multiple outside the band would
            // be pushed back and snapped out again for ever, so the band wins.
            const float snapped = std::clamp(std::nearbyint(value / Interval) * Interval, minClamp, maxClamp);
            // An unchanged value ends the chain of events. With interval 0.5 and a band up to 1.3,
            // the value 1.3 rounds to 1.5, is clamped back to 1.3 and stays.
            if (snapped != value) {
                slider->setValue(snapped);
                return;
            }
        }
    }
    updateLabel();
}

std::string AdjustmentSlider::GetDecimalPlaces() const
{
    if (slider && slider->wholeNumbers())
        return "F0";
    // The band's upper end decides, not its width: a band from 9 to 10 gets one decimal.
    if (maxClamp <= 1.0f)
        return "F2";
    return maxClamp <= 10.0f ? "F1" : "F0";
}

void AdjustmentSlider::updateLabel()
{
    if (!ValueNameText || !slider)
        return;
    // Reads the single digit after the F, so "F2" gives 2; a format of another shape would break
    // this.
    const int decimals = GetDecimalPlaces()[1] - '0';
    ValueNameText->text = ValueName + ": " + text::formatFixed(slider->value(), decimals);
}
