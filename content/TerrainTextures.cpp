/*
 * Generates eight small ground textures in code and describes the terrain layers that use them.
 * add() registers a factory under each texture path, and each factory calls speckled() with its
 * own colour, strength and seed. layer() refers to a texture by that same path, so the two sides
 * meet only through the path constants.
 */
#include "content/TerrainTextures.h"

#include "platform/core/Content.h"
#include "platform/core/Random.h"
#include "platform/render/Texture2D.h"

#include <memory>

using namespace engine;

namespace {

// A tileable texture: the base colour with per-pixel brightness noise of the given strength, from a fixed seed
// so every run draws the same ground.
std::shared_ptr<Texture2D> speckled(const char* name, const Color& base, float strength, int seed)
{
    constexpr int size = 64;
    Random random(seed);
    auto texture = std::make_shared<Texture2D>(size, size);
    texture->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // One draw scales all three channels, so a pixel gets lighter or darker without
            // changing hue. With strength 0.18 the shade runs from 0.82 to 1.18.
            const float shade = 1.0f + random.range(-strength, strength);
            texture->setPixel(x, y, Color(base.r * shade, base.g * shade, base.b * shade));
        }
    texture->apply();
    return texture;
}

} // namespace

namespace TerrainTextures {

void add()
{
    Content::registerAsset<Texture2D>(grass, [] { return speckled(grass, Color(0.33f, 0.55f, 0.21f), 0.18f, 11); });
    Content::registerAsset<Texture2D>(mud, [] { return speckled(mud, Color(0.36f, 0.26f, 0.16f), 0.12f, 12); });
    Content::registerAsset<Texture2D>(rock, [] { return speckled(rock, Color(0.56f, 0.54f, 0.5f), 0.25f, 13); });
    Content::registerAsset<Texture2D>(dirt, [] { return speckled(dirt, Color(0.55f, 0.42f, 0.28f), 0.15f, 14); });
    Content::registerAsset<Texture2D>(sand, [] { return speckled(sand, Color(0.86f, 0.76f, 0.52f), 0.08f, 15); });
    Content::registerAsset<Texture2D>(gravel, [] { return speckled(gravel, Color(0.47f, 0.45f, 0.43f), 0.45f, 16); });
    Content::registerAsset<Texture2D>(snow, [] { return speckled(snow, Color(0.93f, 0.95f, 0.98f), 0.04f, 17); });
    Content::registerAsset<Texture2D>(ice, [] { return speckled(ice, Color(0.62f, 0.8f, 0.92f), 0.06f, 18); });
}

std::shared_ptr<TerrainLayer> layer(const char* name, const char* texture, float tile)
{
    // The size sets how coarse the speckle looks: 64 pixels over a 10 m tile is 6.4 pixels per
    // metre.
    auto l = std::make_shared<TerrainLayer>();
    l->name = name;
    l->diffuseTexture = texture;
    l->tileSize = {tile, tile};
    return l;
}

std::vector<std::shared_ptr<TerrainLayer>> grassMudRock()
{
    return {layer("Grass", grass, 10.0f), layer("Mud", mud, 8.0f), layer("Rock", rock, 12.0f)};
}

std::vector<std::shared_ptr<TerrainLayer>> allGrounds()
{
    // Positions differ from grassMudRock(): Rock is index 5 here and 2 there, so layer indices
    // don't carry over between the two lists.
    return {layer("Grass", grass, 10.0f), layer("Dirt", dirt, 9.0f),     layer("Mud", mud, 8.0f),
            layer("Sand", sand, 12.0f),   layer("Gravel", gravel, 6.0f), layer("Rock", rock, 12.0f),
            layer("Snow", snow, 14.0f),   layer("Ice", ice, 16.0f)};
}

} // namespace TerrainTextures
