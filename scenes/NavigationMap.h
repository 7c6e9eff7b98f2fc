#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Terrain;
class TerrainData;
class Texture2D;
class Transform;
} // namespace engine

// The driving HUD's minimap: the map's two picture layers with the player's marker and one marker per other vehicle,
// placed by their positions over the largest terrain of the scene.
class NavigationMap : public engine::Component
{
public:
    // Other players' vehicles; the HUD keeps the list in a room of players.
    std::vector<engine::Ref<engine::Transform>> OtherCars;
    // Drawn at route starts and finishes when the elements layer is baked.
    std::shared_ptr<engine::Texture2D> EventStamp;
    engine::Ref<engine::RectTransform> PlayerMarker;
    engine::Ref<engine::Image> MapBackgroundImage;
    engine::Ref<engine::Image> MapElementsImage;
    engine::Color StartStampColor = engine::Color(0.15f, 0.85f, 0.25f, 1.0f);
    engine::Color FinishStampColor = engine::Color(0.95f, 0.15f, 0.15f, 1.0f);
    engine::Color PlayerMarkerColor = engine::Color::white();
    engine::Color OtherCarsMarkerColor = engine::Color(1.0f, 0.6f, 0.1f, 1.0f);

    engine::Ref<engine::Terrain> terrain;
    int imageResolution = 400;
    std::shared_ptr<engine::Texture2D> texture;
    engine::Ref<engine::Transform> PlayerCar;
    std::vector<engine::Ref<engine::RectTransform>> OtherCarsMarkers;
    float terrainSide = 0.0f;

    // Map coordinates of a world point: truncated toward zero, and unchanged outside the terrain.
    struct TexCoords
    {
        int x;
        int y;
    };
    TexCoords GetTexCoords(const engine::Vector3& p) const;

    // The first active terrain, or a later one strictly wider along x.
    static engine::Terrain* FindMapTerrain();
    // The map's ground from above, side x side pixels: the terrain layers' colours by their weights, shaded by the
    // slopes under a light from the north-west, with the scene's water drawn where it covers the ground.
    static std::shared_ptr<engine::Texture2D> paintGround(const engine::Terrain& terrain, int side);
    // A stretch of water from above: its rectangle on the ground and its surface height.
    struct WaterSheet
    {
        float minX, minZ, maxX, maxZ, level;
    };
    // The same from terrain data standing at `corner`, with the given water, for a picture of a map that is not
    // loaded (the map screen's tiles).
    static std::shared_ptr<engine::Texture2D> paintGround(const engine::TerrainData& ground,
                                                          const engine::Vector3& corner,
                                                          const std::vector<WaterSheet>& water, int side);

    // The elements layer of the scene's routes (their starts, finishes and courses), imageResolution pixels a side
    // over the map's terrain; clear where no route runs. None without a terrain ("Terrain is not found").
    std::shared_ptr<engine::Texture2D> BakeElements();
    // Authoring: bakes the elements layer, shows it and writes it to the data folder's
    // Resources/Map/<scene>_MapElements.png.
    void BakeMap();
    // The stamp, tinted, with its centre at map coordinates (a, b); it replaces what was there.
    void DrawIcon(engine::Texture2D& onto, int a, int b, const engine::Color& c) const;
    // Bresenham's line between two map points, both ends included.
    static void DrawLine(engine::Texture2D& onto, TexCoords from, TexCoords to, const engine::Color& c);

    void onStart() override;
    void onUpdate() override;

private:
    bool start();
    void place(engine::RectTransform& marker, const engine::Transform& vehicle) const;
    void rebuildOtherMarkers();

    bool started_ = false;
};
