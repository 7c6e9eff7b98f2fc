/*
 * Registers factories under path names, so add itself paints nothing and a picture is made when
 * its factory is called. Neither picture factory is told its scene: both work on whatever terrain
 * and NavigationMap are found at that moment, so the wanted scene has to be loaded by then.
 */
#include "content/MinimapPictures.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"
#include "scenes/NavigationMap.h"
#include "scenes/NavmeshPathDraw.h"
#include "scenes/SceneNames.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int Side = 280;

std::shared_ptr<Texture2D> groundOfActiveScene()
{
    // A scene without a map terrain still gets a picture, in one flat colour.
    if (const Terrain* terrain = NavigationMap::FindMapTerrain())
        return NavigationMap::paintGround(*terrain, Side);
    return std::make_shared<Texture2D>(Side, Side, Color(0.3f, 0.32f, 0.28f));
}

} // namespace

namespace MinimapPictures {

void add()
{
    for (const char* scene : {SceneNames::FreeMode, SceneNames::FreemodeJungle, SceneNames::JungleBaked,
                              SceneNames::RiverBaked, SceneNames::Sand, SceneNames::CustomMap}) {
        const std::string map = std::string("Map/") + scene;
        Content::registerAsset<Texture2D>(map + "_MapBackground", groundOfActiveScene);
        // The routes' starts, finishes and lines, baked by the scene's map from its routes; clear without any.
        Content::registerAsset<Texture2D>(map + "_MapElements", [] {
            NavigationMap* minimap = GameObject::findObjectOfType<NavigationMap>(true);
            // A missing map and a null bake both end in a clear picture, so the elements layer is
            // never null.
            std::shared_ptr<Texture2D> baked = minimap ? minimap->BakeElements() : nullptr;
            return baked ? baked : std::make_shared<Texture2D>(Side, Side, Color::clear());
        });
    }
    Content::registerAsset<Material>(NavmeshPathDraw::PathMaterial, [] {
        auto m = std::make_shared<Material>("path_mat", ShaderKind::Lines);
        m->setColor(Color(0.2f, 0.85f, 1.0f, 0.9f));
        return m;
    });
}

} // namespace MinimapPictures
