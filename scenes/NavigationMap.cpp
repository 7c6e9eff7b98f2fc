#include "scenes/NavigationMap.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

namespace {

void showLayer(Image* image, const std::string& path)
{
    if (!image)
        return;
    if (std::shared_ptr<Texture2D> texture = Content::loadAsset<Texture2D>(path)) {
        const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        image->sprite = Sprite::create(texture, whole, {0.5f, 0.5f});
    }
}

} // namespace

Terrain* NavigationMap::FindMapTerrain()
{
    Terrain* chosen = nullptr;
    for (Terrain* t : Terrain::activeTerrains()) {
        if (!t->terrainData())
            continue;
        if (!chosen || t->terrainData()->size().x > chosen->terrainData()->size().x)
            chosen = t;
    }
    return chosen;
}

NavigationMap::TexCoords NavigationMap::GetTexCoords(const Vector3& p) const
{
    const Terrain* t = terrain.get();
    if (!t || terrainSide <= 0.0f)
        return {0, 0};
    const Vector3 corner = t->getPosition();
    const float scale = static_cast<float>(imageResolution) / terrainSide;
    return {static_cast<int>((p.x - corner.x) * scale), static_cast<int>((p.z - corner.z) * scale)};
}

void NavigationMap::onStart()
{
    if (!start())
        Log::error("Terrain is not found");
}

// A story scene's ground arrives a few frames after its HUD: until a terrain is there the map keeps looking for one,
// and starts when it comes.
bool NavigationMap::start()
{
    terrain = FindMapTerrain();
    if (!terrain)
        return false;
    terrainSide = terrain->terrainData()->size().x;
    if (RectTransform* marker = PlayerMarker.get())
        if (Image* image = marker->gameObject()->getComponent<Image>())
            image->color = PlayerMarkerColor;
    const std::string& scene = SceneManager::activeSceneName();
    showLayer(MapBackgroundImage.get(), "Map/" + scene + "_MapBackground");
    showLayer(MapElementsImage.get(), "Map/" + scene + "_MapElements");
    started_ = true;
    return true;
}

void NavigationMap::place(RectTransform& marker, const Transform& vehicle) const
{
    const TexCoords at = GetTexCoords(vehicle.position());
    marker.setAnchoredPosition({static_cast<float>(at.x), static_cast<float>(at.y)});
    marker.transform()->setLocalEulerAngles({0.0f, 0.0f, 90.0f - vehicle.eulerAngles().y});
}

void NavigationMap::onUpdate()
{
    // Without a terrain there are no map coordinates: the map stays as it is.
    if ((!started_ || !terrain) && !start())
        return;
    RectTransform* marker = PlayerMarker.get();
    if (!PlayerCar) {
        if (marker)
            marker->gameObject()->setActive(false);
        if (VehicleLoader* loader = VehicleLoader::Instance.get())
            if (GameObject* vehicle = loader->playerVehicle.get())
                PlayerCar = vehicle->transform();
    } else if (marker) {
        marker->gameObject()->setActive(true);
        place(*marker, *PlayerCar);
    }

    if (!OtherCarsMarkers.empty() && OtherCarsMarkers.size() == OtherCars.size()) {
        for (size_t i = 0; i < OtherCars.size(); ++i)
            if (OtherCars[i] && OtherCarsMarkers[i])
                place(*OtherCarsMarkers[i], *OtherCars[i]);
    } else {
        rebuildOtherMarkers();
    }
}

void NavigationMap::rebuildOtherMarkers()
{
    for (const Ref<RectTransform>& old : OtherCarsMarkers)
        if (old)
            GameObject::destroyImmediate(old->gameObject());
    OtherCarsMarkers.clear();
    RectTransform* marker = PlayerMarker.get();
    if (OtherCars.empty() || !marker)
        return;
    for (size_t i = 0; i < OtherCars.size(); ++i) {
        GameObject* copy = GameObject::instantiate(*marker->gameObject(), marker->transform()->parent());
        if (Image* image = copy->getComponent<Image>())
            image->color = OtherCarsMarkerColor;
        copy->setActive(true);
        OtherCarsMarkers.push_back(copy->getComponent<RectTransform>());
    }
}
