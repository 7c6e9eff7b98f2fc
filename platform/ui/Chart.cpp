/*
 * Draws line series by mapping data to fractions of the chart's rectangle and those to screen
 * points. The x range is recomputed from the points on every draw, so new points rescale the chart
 * at once, while the y range is fixed by yAxisMax.
 */
#include "platform/ui/Chart.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"

#include <algorithm>

namespace engine {

void Chart::restart()
{
    for (Series& s : series)
        s.points.clear();
}

void Chart::addPoint(int seriesIndex, const Vector2& point)
{
    if (seriesIndex < 0)
        return;
    // An index past the end creates the series up to it with default looks; a negative one is
    // ignored.
    if (seriesIndex >= static_cast<int>(series.size()))
        series.resize(static_cast<size_t>(seriesIndex) + 1);
    series[static_cast<size_t>(seriesIndex)].points.push_back(point);
}

float Chart::xAxisMax() const
{
    float x = 0.0f;
    for (const Series& s : series)
        for (const Vector2& p : s.points)
            x = std::max(x, p.x);
    return x;
}

void Chart::draw(UiPainter& painter)
{
    RectTransform* r = rectTransform();
    if (!r)
        return;
    const auto c = r->worldCorners();
    const float fade = CanvasGroup::alphaOf(*gameObject()) * color.a;
    const Vector3 right = c[3] - c[0], up = c[1] - c[0];
    const auto toScreen = [&](float u, float v) {
        const Vector3 p = c[0] + right * u + up * v;
        return Vector2(p.x, p.y);
    };
    Color axis = axisColor;
    axis.a *= fade;
    painter.polyline({toScreen(0, 1), toScreen(0, 0), toScreen(1, 0)}, axis, axisThickness);
    const float xMax = xAxisMax();
    // Both maxima are divisors below, so without a positive range only the axes are drawn.
    if (xMax <= 0.0f || yAxisMax <= 0.0f)
        return;
    for (const Series& s : series) {
        std::vector<Vector2> line;
        // With xMax 8000 and yAxisMax 500, the point (4000, 600) lands at u 0.5 and v 1.
        line.reserve(s.points.size());
        for (const Vector2& p : s.points)
            line.push_back(toScreen(p.x / xMax, math::clamp(p.y / yAxisMax, 0.0f, 1.0f)));
        Color ink = s.color;
        ink.a *= fade;
        painter.polyline(line, ink, s.thickness);
    }
}

} // namespace engine
