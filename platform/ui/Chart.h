#pragma once

#include "platform/core/Vector2.h"
#include "platform/ui/Graphic.h"

#include <vector>

namespace engine {

// A line chart in its rectangle (the dyno graph): series of points drawn from x 0 at the left to the largest x of
// any series at the right, and from 0 at the bottom to yAxisMax at the top; points beyond the top are clipped to
// it. Axis lines are drawn along the left and bottom edges.
class Chart : public Graphic
{
public:
    struct Series
    {
        Color color = Color::white();
        float thickness = 2.0f;
        std::vector<Vector2> points;
    };

    float yAxisMax = 1.0f;
    std::vector<Series> series;
    Color axisColor{1.0f, 1.0f, 1.0f, 0.6f};
    float axisThickness = 1.0f;

    // Empties every series, keeping their looks.
    void restart();
    void addPoint(int seriesIndex, const Vector2& point);
    float xAxisMax() const;

    void draw(UiPainter& painter) override;
};

} // namespace engine
