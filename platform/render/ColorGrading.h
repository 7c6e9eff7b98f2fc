#pragma once

#include "platform/core/Component.h"
#include "platform/render/Texture2D.h"

#include <memory>

namespace engine {

// Colour grading of the camera on the same object: the picture's colours are looked up in a 16 x 16 x 16 table
// and blended with the originals by `amount`, then scaled by `brightness`. The table is a 256 x 16 strip: blue
// picks one of sixteen 16-pixel blocks from the left, red runs across the block, green up it. Without a table
// only the brightness applies.
class ColorGrading : public Component
{
public:
    std::shared_ptr<Texture2D> lookupTable;
    float amount = 1.0f;
    float brightness = 1.0f;

    // The first enabled one on an active object, or none.
    static ColorGrading* instance();
};

} // namespace engine
