/*
 * Moves a material's mask amount down while playAnim is set and back up otherwise, writing it to
 * the material each frame. Reaching 0 clears playAnim, so the amount starts growing again on the
 * next frame with the renderer off.
 */
#include "scenes/MaskTransition.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

void MaskTransition::onUpdate()
{
    auto* renderer = gameObject()->getComponent<MeshRenderer>();
    if (playAnim) {
        if (renderer)
            renderer->setEnabled(true);
        targetValue = -0.1f;
    } else
        targetValue = 1.0f;
    const float step = Rate * Time::frameTime();
    // The clamp makes the fall land on exactly 0, which the equality test below relies on.
    maskAmount = math::clamp(maskAmount + (targetValue > maskAmount ? step : -step), 0.0f, 1.0f);
    if (material)
        material->setFloat(MaskAmountProperty, maskAmount);
    if (maskAmount == 0.0f) {
        if (renderer)
            renderer->setEnabled(false);
        playAnim = false;
    }
}
