/*
 * Moves water by texture offset and objects by height, both computed from total game time, so the
 * frame rate doesn't change their pace.
 */
#include "scenes/WaterMovement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

using namespace engine;

// A triangle wave that repeats every 200 of `t`: 0 gives 0, 100 gives 100 and 150 gives 50.
float WaterMovement::pingPong(float gameTime, float rate)
{
    const float t = gameTime * rate;
    return 100.0f - std::fabs(std::fmod(t, 200.0f) - 100.0f);
}

void WaterMovement::onStart()
{
    if (!m)
        if (auto* renderer = gameObject()->getComponent<MeshRenderer>())
            m = renderer->material();
}

void WaterMovement::onUpdate()
{
    Material* material = m.get();
    if (!material)
        return;
    const float p = pingPong(Time::gameTime(), speed);
    material->setMainTextureOffset({0.15f * p, 0.15f * p});
    // Read back first, so only the alpha changes.
    Color c = material->getColor(MaterialProperty::Color);
    c.a = alpha;
    material->setColor(MaterialProperty::Color, c);
    material->setTextureScale(MaterialProperty::MainTexture, {waveScale, waveScale});
}

void Waves::onCreate()
{
    startPos = transform()->position();
}

void Waves::onUpdate()
{
    // Measured from the stored start, so no error builds up.
    transform()->setPosition(startPos + Vector3::up() * (std::sin(Time::gameTime() * 0.5f) * scale));
}
