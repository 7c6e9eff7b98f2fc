/*
 * Draws a horizontal circle round the object's position with a line component of its own. onCreate
 * adds the line and runs onUpdate once, which rebuilds all points from the public fields, so a
 * changed radius, width or position shows at the next update. Enabling and disabling are passed on
 * to the line.
 */
#include "scenes/CircleDrawer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"

#include <cmath>

using namespace engine;

void CircleDrawer::onCreate()
{
    gameObject()->setName("CircleDrawer");
    LineRenderer* line = gameObject()->addComponent<LineRenderer>();
    line->loop = true;
    line->alignment = LineAlignment::Local;
    lineRenderer = line;
    onUpdate();
}

void CircleDrawer::onUpdate()
{
    LineRenderer* line = lineRenderer.get();
    if (!line)
        return;
    // A ring needs two points at least; fewer would divide by nothing.
    line->setPositionCount(pointsCount >= 2 ? pointsCount : 0);
    line->startWidth = width;
    line->endWidth = width;
    line->material = mat;
    transform()->setEulerAngles({90.0f, 0.0f, 0.0f});
    if (pointsCount < 2)
        return;
    const Vector3 centre = transform()->position();
    // Spread over pointsCount - 1 steps, so the last point lands on the first.
    const float step = 2.0f * 3.14159265358979f / static_cast<float>(pointsCount - 1);
    for (int i = 0; i < pointsCount; ++i) {
        // With 20 points a step is 360 / 19, about 18.9 degrees: i = 0 lies at one step and i = 19
        // at twenty, one full turn further.
        const float a = static_cast<float>(i + 1) * step;
        line->setPosition(i, centre + Vector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
    }
}

void CircleDrawer::onEnable()
{
    if (LineRenderer* line = lineRenderer.get())
        line->setEnabled(true);
}

void CircleDrawer::onDisable()
{
    if (LineRenderer* line = lineRenderer.get())
        line->setEnabled(false);
}
