/*
 * Shows a slider's value as rounded text and moves the slider by a fixed step; the step methods
 * touch the slider alone, and the text follows when UpdateValueDisplay() runs.
 */
#include "garage/SliderController.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cmath>

using namespace engine;

void SliderController::onStart()
{
    // Replaces whatever the field held with the slider on this same object.
    slider = gameObject()->getComponent<Slider>();
    UpdateValueDisplay();
}

void SliderController::UpdateValueDisplay()
{
    if (!slider || !valueDisplayText)
        return;
    // With one decimal the scale is 10: 0.26 becomes 2.6, rounds to 3 and shows as 0.3.
    const float scale = std::pow(10.0f, static_cast<float>(digitsAfterPoint));
    // Halves go to the even neighbour: 0.125 with two decimals shows 0.12.
    const float rounded = std::nearbyint(slider->value() * scale) / scale;
    valueDisplayText->text = text::formatGeneral(rounded);
}

void SliderController::IncreaseValue()
{
    if (slider)
        slider->setValue(slider->value() + step);
}

void SliderController::DecreaseValue()
{
    if (slider)
        slider->setValue(slider->value() - step);
}
