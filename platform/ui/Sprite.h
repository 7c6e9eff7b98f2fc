#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"

#include <memory>
#include <string>

namespace engine {

class Texture2D;

// A part of a texture that an image shows: a pixel rectangle and a pivot.
struct Sprite
{
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};

    // The whole texture, pivot in the middle.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture);
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot);
};

} // namespace engine
