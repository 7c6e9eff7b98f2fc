#pragma once

#include "platform/core/Color.h"

namespace engine {
class Texture2D;
}

// Plain shapes painted into small pictures the game draws for itself (the garage's reel, the calendar's day
// pictures). Pixels count from the bottom left, as textures keep them; what falls outside the picture is left out.
namespace content::pixels {

// The rectangle from (x0, y0) up to, not including, (x1, y1).
void fill(engine::Texture2D& t, int x0, int y0, int x1, int y1, const engine::Color& c);
// The pixels whose centres lie within r of (cx, cy).
void disc(engine::Texture2D& t, float cx, float cy, float r, const engine::Color& c);

} // namespace content::pixels
