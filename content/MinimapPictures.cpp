#include "content/MinimapPictures.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"
#include "scenes/NavigationMap.h"
#include "scenes/NavmeshPathDraw.h"
#include "scenes/SceneNames.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int Side = 280;
constexpr Color WaterColor(0.16f, 0.38f, 0.62f, 1.0f);

Color averageOf(const std::string& texturePath)
{
    const std::shared_ptr<Texture2D> texture = Content::loadAsset<Texture2D>(texturePath);
    if (!texture || texture->width() == 0)
        return Color(0.4f, 0.45f, 0.3f);
    Color sum = Color::clear();
    int n = 0;
    for (int y = 0; y < texture->height(); y += 4)
        for (int x = 0; x < texture->width(); x += 4) {
            sum = sum + texture->getPixel(x, y);
            ++n;
        }
    return sum * (1.0f / static_cast<float>(n));
}

struct WaterSheet
{
    float minX, minZ, maxX, maxZ, level;
};

std::vector<WaterSheet> waterSheets()
{
    std::vector<WaterSheet> sheets;
    for (MeshRenderer* r : GameObject::findObjectsOfType<MeshRenderer>()) {
        const std::shared_ptr<Material> m = r->sharedMaterial();
        if (!m || m->shader != ShaderKind::Water)
            continue;
        const Bounds b = r->bounds();
        sheets.push_back({b.min().x, b.min().z, b.max().x, b.max().z, b.max().y});
    }
    return sheets;
}

std::shared_ptr<Texture2D> groundOfActiveScene()
{
    if (const Terrain* terrain = NavigationMap::FindMapTerrain())
        return MinimapPictures::paintGround(*terrain, Side);
    return std::make_shared<Texture2D>(Side, Side, Color(0.3f, 0.32f, 0.28f));
}

} // namespace

namespace MinimapPictures {

std::shared_ptr<Texture2D> paintGround(const Terrain& terrain, int side)
{
    auto picture = std::make_shared<Texture2D>(side, side, Color::black());
    const TerrainData* data = terrain.terrainData().get();
    if (!data)
        return picture;
    std::vector<Color> layerColours;
    for (const auto& layer : data->terrainLayers())
        layerColours.push_back(layer ? averageOf(layer->diffuseTexture) : Color(0.5f, 0.5f, 0.5f));
    const int alphaSide = data->alphamapResolution();
    const Array3D<float> weights = data->getAlphamaps(0, 0, alphaSide, alphaSide);
    const Vector3 corner = terrain.getPosition();
    const Vector3 size = data->size();
    const std::vector<WaterSheet> water = waterSheets();
    const Vector3 light = Vector3(-1.0f, 2.0f, 1.0f).normalized();

    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            const float u = (static_cast<float>(px) + 0.5f) / static_cast<float>(side);
            const float v = (static_cast<float>(py) + 0.5f) / static_cast<float>(side);
            Color ground = layerColours.empty() ? Color(0.4f, 0.45f, 0.3f) : Color::clear();
            if (!layerColours.empty()) {
                const int ax = std::clamp(static_cast<int>(u * static_cast<float>(alphaSide)), 0, alphaSide - 1);
                const int az = std::clamp(static_cast<int>(v * static_cast<float>(alphaSide)), 0, alphaSide - 1);
                for (size_t l = 0; l < layerColours.size(); ++l)
                    ground = ground + layerColours[l] * weights(az, ax, static_cast<int>(l));
            }
            const float shade =
                std::clamp(0.45f + 0.65f * Vector3::dot(data->getInterpolatedNormal(u, v), light), 0.35f, 1.15f);
            Color c = ground * shade;
            const float wx = corner.x + u * size.x;
            const float wz = corner.z + v * size.z;
            const float height = corner.y + data->getInterpolatedHeight(u, v);
            for (const WaterSheet& w : water)
                if (wx >= w.minX && wx <= w.maxX && wz >= w.minZ && wz <= w.maxZ && height < w.level) {
                    // Deeper water is darker.
                    const float depth = std::clamp((w.level - height) / 3.0f, 0.0f, 1.0f);
                    c = Color::lerp(c, WaterColor * (1.0f - 0.35f * depth), 0.75f + 0.25f * depth);
                }
            c.a = 1.0f;
            picture->setPixel(px, py, c);
        }
    picture->apply();
    return picture;
}

void add()
{
    for (const char* scene : {SceneNames::FreeMode, SceneNames::FreemodeJungle, SceneNames::JungleBaked,
                              SceneNames::RiverBaked, SceneNames::Sand, SceneNames::CustomMap}) {
        const std::string map = std::string("Map/") + scene;
        Content::registerAsset<Texture2D>(map + "_MapBackground", groundOfActiveScene);
        // The routes' starts, finishes and lines are baked into this layer; until a map has routes it is clear.
        Content::registerAsset<Texture2D>(map + "_MapElements",
                                          [] { return std::make_shared<Texture2D>(Side, Side, Color::clear()); });
    }
    Content::registerAsset<Material>(NavmeshPathDraw::PathMaterial, [] {
        auto m = std::make_shared<Material>("path_mat", ShaderKind::Lines);
        m->setColor(Color(0.2f, 0.85f, 1.0f, 0.9f));
        return m;
    });
}

} // namespace MinimapPictures
