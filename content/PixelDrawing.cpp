/*
 * Paints filled shapes pixel by pixel, overwriting what was there without blending.
 */
#include "content/PixelDrawing.h"

#include "platform/render/Texture2D.h"

#include <algorithm>

namespace content::pixels {

void fill(engine::Texture2D& t, int x0, int y0, int x1, int y1, const engine::Color& c)
{
    for (int y = std::max(0, y0); y < std::min(t.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(t.width(), x1); ++x)
            t.setPixel(x, y, c);
}

void disc(engine::Texture2D& t, float cx, float cy, float r, const engine::Color& c)
{
    // Casting drops the fraction, so the upper bound gets one extra pixel and the distance test
    // decides. Centre (2, 2) with r = 1 tries 1 to 4 and paints pixels 1 and 2 each way.
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x)
            if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r)
                t.setPixel(x, y, c);
}

} // namespace content::pixels
