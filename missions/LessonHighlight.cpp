/*
 * Scales a HUD button, or each child of a button row, up and back down while playing. Stopping by
 * Play or by disabling puts the targets back to scale one, so a pulse cut off midway leaves
 * nothing enlarged.
 */
#include "missions/LessonHighlight.h"

#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <numbers>

using namespace engine;

ENGINE_CALLABLE(LessonHighlight, "Play", &LessonHighlight::Play);

void LessonHighlight::Play(const std::string& state)
{
    playing = state == "Play";
    if (!playing)
        rest();
}

void LessonHighlight::onEnable()
{
    phase_ = 0.0f;
}

void LessonHighlight::onDisable()
{
    rest();
}

// A button swells itself; a row of buttons swells each of them about its own pivot, so the row keeps its place.
std::vector<Transform*> LessonHighlight::swelling() const
{
    if (gameObject()->getComponent<Button>())
        return {transform()};
    std::vector<Transform*> buttons;
    for (int i = 0; i < transform()->childCount(); ++i)
        buttons.push_back(transform()->child(i));
    return buttons;
}

void LessonHighlight::rest()
{
    for (Transform* t : swelling())
        t->setLocalScale(Vector3::one());
}

void LessonHighlight::onUpdate()
{
    if (!playing)
        return;
    phase_ = std::fmod(phase_ + Time::unscaledFrameTime() / Period, 1.0f);
    // The cosine starts and ends the cycle at scale 1, so the wrap of the phase shows no jump:
    // phase 0 gives 1.0, 0.25 gives 1.06 and 0.5 the peak of 1.12.
    const float s = 1.0f + Swell * 0.5f * (1.0f - std::cos(phase_ * 2.0f * std::numbers::pi_v<float>));
    for (Transform* t : swelling())
        t->setLocalScale({s, s, 1.0f});
}
