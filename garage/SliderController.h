#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Slider;
class Text;
} // namespace engine

// Beside a slider: shows its value rounded to digitsAfterPoint decimals, and steps it up or down by `step` from
// buttons.
class SliderController : public engine::Component
{
public:
    engine::Ref<engine::Slider> slider;
    float step = 0.1f;
    engine::Ref<engine::Text> valueDisplayText;
    int digitsAfterPoint = 1;

    void UpdateValueDisplay();
    // The slider keeps the value within its range.
    void IncreaseValue();
    void DecreaseValue();

    void onStart() override;
};
