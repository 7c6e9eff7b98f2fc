/*
 * Builds sprites from a texture, either whole or a given pixel rectangle; without a texture the
 * sprite has an empty name and, in the short form, a default rectangle.
 */
#include "platform/ui/Sprite.h"

#include "platform/render/Texture2D.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture)
{
    const Rect full =
        texture ? Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                : Rect();
    return create(std::move(texture), full, {0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot)
{
    auto sprite = std::make_shared<Sprite>();
    // Read before the texture pointer is moved away below.
    sprite->name = texture ? texture->name : std::string();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    return sprite;
}

} // namespace engine
