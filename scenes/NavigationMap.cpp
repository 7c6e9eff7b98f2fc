/*
 * Runs the minimap and also produces its pictures. At run time start() picks the terrain and loads
 * the scene's two layers, after which onUpdate() places the markers through GetTexCoords(), the
 * one conversion from world to map coordinates. BakeElements() uses the same conversion to draw
 * the routes, so lines and markers agree as long as terrain and terrainSide are set first.
 * paintGround() stands apart: it is static and works from terrain data and water rectangles alone.
 */
#include "scenes/NavigationMap.h"

#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/RoutesAndRacesServices.h"

#include <cstdlib>
#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Loads a picture and shows the whole of it on the image, with the pivot in the middle. If the
// asset is missing, the image keeps the sprite it had.
void showLayer(Image* image, const std::string& path)
{
    if (!image)
        return;
    if (std::shared_ptr<Texture2D> texture = Content::loadAsset<Texture2D>(path)) {
        const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        image->sprite = Sprite::create(texture, whole, {0.5f, 0.5f});
    }
}

constexpr Color WaterColor(0.16f, 0.38f, 0.62f, 1.0f);

// Estimates a texture's mean colour from every fourth pixel in both directions: a 512 by 512
// texture gives 128 * 128 = 16384 samples. A texture that is missing or has no width gives a fixed
// olive green instead.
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

// Finds water by its material's shader and reduces each renderer to its world bounding box. The
// top of the box serves as the surface level, and a sheet that is turned or not rectangular counts
// as its full box.
std::vector<NavigationMap::WaterSheet> waterSheets()
{
    std::vector<NavigationMap::WaterSheet> sheets;
    for (MeshRenderer* r : GameObject::findObjectsOfType<MeshRenderer>()) {
        const std::shared_ptr<Material> m = r->sharedMaterial();
        if (!m || m->shader != ShaderKind::Water)
            continue;
        const Bounds b = r->bounds();
        sheets.push_back({b.min().x, b.min().z, b.max().x, b.max().z, b.max().y});
    }
    return sheets;
}

} // namespace

std::shared_ptr<Texture2D> NavigationMap::paintGround(const Terrain& terrain, int side)
{
    // Terrain without data has no size or layers to draw from, so the result is a plain black
    // picture.
    if (!terrain.terrainData())
        return std::make_shared<Texture2D>(side, side, Color::black());
    return paintGround(*terrain.terrainData(), terrain.getPosition(), waterSheets(), side);
}

std::shared_ptr<Texture2D> NavigationMap::paintGround(const TerrainData& ground, const Vector3& corner,
                                                      const std::vector<WaterSheet>& water, int side)
{
    auto picture = std::make_shared<Texture2D>(side, side, Color::black());
    const TerrainData* data = &ground;
    std::vector<Color> layerColours;
    // A null layer still gets a grey entry, because the position in this list must match the layer
    // index used to read the weights.
    for (const auto& layer : data->terrainLayers())
        layerColours.push_back(layer ? averageOf(layer->diffuseTexture) : Color(0.5f, 0.5f, 0.5f));
    const int alphaSide = data->alphamapResolution();
    const Array3D<float> weights = data->getAlphamaps(0, 0, alphaSide, alphaSide);
    const Vector3 size = data->size();
    const Vector3 light = Vector3(-1.0f, 2.0f, 1.0f).normalized();

    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            // Samples at pixel centres: with side 4 the first pixel reads u = 0.125 and the last
            // 0.875, so no sample falls on the terrain's border.
            const float u = (static_cast<float>(px) + 0.5f) / static_cast<float>(side);
            const float v = (static_cast<float>(py) + 0.5f) / static_cast<float>(side);
            // Starts from clear because the layers are summed onto it; with no layers the fixed
            // colour stands in for the ground.
            Color ground = layerColours.empty() ? Color(0.4f, 0.45f, 0.3f) : Color::clear();
            if (!layerColours.empty()) {
                // Picks the weight cell containing the sample: u = 0.125 on a 512-cell map gives
                // cell 64. The clamp keeps the index within the array.
                const int ax = std::clamp(static_cast<int>(u * static_cast<float>(alphaSide)), 0, alphaSide - 1);
                const int az = std::clamp(static_cast<int>(v * static_cast<float>(alphaSide)), 0, alphaSide - 1);
                // The weights are indexed with z before x, then by layer.
                for (size_t l = 0; l < layerColours.size(); ++l)
                    ground = ground + layerColours[l] * weights(az, ax, static_cast<int>(l));
            }
            // Flat ground has a dot product of about 0.82 with the light and gets a shade of about
            // 0.98, close to its own colour. Slopes turned well away stop at 0.35, so they keep
            // some colour.
            const float shade =
                std::clamp(0.45f + 0.65f * Vector3::dot(data->getInterpolatedNormal(u, v), light), 0.35f, 1.15f);
            Color c = ground * shade;
            const float wx = corner.x + u * size.x;
            const float wz = corner.z + v * size.z;
            // The terrain's heights are relative to its corner, so corner.y is added before
            // comparing with the water's world level.
            const float height = corner.y + data->getInterpolatedHeight(u, v);
            for (const WaterSheet& w : water)
                if (wx >= w.minX && wx <= w.maxX && wz >= w.minZ && wz <= w.maxZ && height < w.level) {
                    // Deeper water is darker.
                    const float depth = std::clamp((w.level - height) / 3.0f, 0.0f, 1.0f);
                    // At 1.5 below the surface depth is 0.5: the water colour is scaled by 0.825
                    // and covers 87.5% of the ground. From 3 down the ground no longer shows.
                    // Where sheets overlap, each is blended over the result of the one before it.
                    c = Color::lerp(c, WaterColor * (1.0f - 0.35f * depth), 0.75f + 0.25f * depth);
                }
            // The sums and products above also changed alpha, so it is set back to opaque before
            // the pixel is stored.
            c.a = 1.0f;
            picture->setPixel(px, py, c);
        }
    picture->apply();
    return picture;
}

Terrain* NavigationMap::FindMapTerrain()
{
    Terrain* chosen = nullptr;
    for (Terrain* t : Terrain::activeTerrains()) {
        // Terrains without data are passed over, so callers may use terrainData() on a non-null
        // result without checking it.
        if (!t->terrainData())
            continue;
        if (!chosen || t->terrainData()->size().x > chosen->terrainData()->size().x)
            chosen = t;
    }
    return chosen;
}

// Measures the point from the terrain's corner and scales it to picture pixels. With a terrain
// 2000 wide, its corner at x = -1000 and 400 pixels, world x = 0 gives 1000 * 0.2 = 200. The width
// along x scales both axes, so the map treats the terrain as square. Before a terrain is known the
// result is (0, 0).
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
    // Kept in the member even before success, since GetTexCoords() reads it there. A failed search
    // changes nothing else, so the call can be repeated each frame.
    terrain = FindMapTerrain();
    if (!terrain)
        return false;
    terrainSide = terrain->terrainData()->size().x;
    if (RectTransform* marker = PlayerMarker.get())
        if (Image* image = marker->gameObject()->getComponent<Image>())
            image->color = PlayerMarkerColor;
    const std::string& scene = SceneManager::activeSceneName();
    // The layers are found by the active scene's name; the elements name must match the file that
    // BakeMap() writes.
    showLayer(MapBackgroundImage.get(), "Map/" + scene + "_MapBackground");
    showLayer(MapElementsImage.get(), "Map/" + scene + "_MapElements");
    started_ = true;
    return true;
}

// Uses map pixels directly as the marker's anchored position, so the map's rectangle has to be
// laid out in the same units. A yaw of 0 turns the marker to 90 degrees and a yaw of 90 to 0,
// because yaw and the screen's z rotation run in opposite directions.
void NavigationMap::place(RectTransform& marker, const Transform& vehicle) const
{
    const TexCoords at = GetTexCoords(vehicle.position());
    marker.setAnchoredPosition({static_cast<float>(at.x), static_cast<float>(at.y)});
    marker.transform()->setLocalEulerAngles({0.0f, 0.0f, 90.0f - vehicle.eulerAngles().y});
}

// Retries start() until it succeeds, and again if the terrain later goes away, then updates the
// player's marker and those of the others.
void NavigationMap::onUpdate()
{
    // Without a terrain there are no map coordinates: the map stays as it is.
    if ((!started_ || !terrain) && !start())
        return;
    RectTransform* marker = PlayerMarker.get();
    // While no vehicle is known the marker stays hidden and the loader is asked again each frame.
    // A vehicle found here is placed on the next frame.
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

    // Markers and vehicles are paired by index, and a difference in count is what triggers a
    // rebuild. Replacing a vehicle without changing the count reuses the marker at that index. Two
    // empty lists also go to the rebuild, which then has nothing to do.
    if (!OtherCarsMarkers.empty() && OtherCarsMarkers.size() == OtherCars.size()) {
        for (size_t i = 0; i < OtherCars.size(); ++i)
            if (OtherCars[i] && OtherCarsMarkers[i])
                place(*OtherCarsMarkers[i], *OtherCars[i]);
    } else {
        rebuildOtherMarkers();
    }
}

// Discards the old markers and clones the player's marker once per vehicle, under the same parent.
// The clones get their positions in the next onUpdate(), when the counts match. An empty vehicle
// list ends with no markers.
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
        // The player's marker may be hidden when it is cloned, so the copy is switched on
        // explicitly.
        copy->setActive(true);
        OtherCarsMarkers.push_back(copy->getComponent<RectTransform>());
    }
}

// Copies the stamp pixel by pixel, multiplying it by the tint, alpha included. Without a stamp
// nothing is drawn.
void NavigationMap::DrawIcon(Texture2D& onto, int a, int b, const Color& c) const
{
    if (!EventStamp)
        return;
    const int w = EventStamp->width(), h = EventStamp->height();
    // Halves are whole numbers, so an odd size loses its last row or column: a width of 5 covers a
    // - 2 to a + 1, four columns.
    for (int i = a - w / 2; i < a + w / 2; ++i)
        for (int j = -h / 2; j < h / 2; ++j) {
            if (i < 0 || i >= onto.width() || b + j < 0 || b + j >= onto.height())
                continue;
            // Undoes the centring, so the leftmost column drawn, a - w / 2, reads stamp column 0.
            const Color s = EventStamp->getPixel(i + w / 2 - a, j + h / 2);
            onto.setPixel(i, b + j, Color(c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a));
        }
}

// Steps one pixel at a time along the longer axis and lets error decide when to move along the
// shorter one. From (0, 0) to (4, 2) it draws (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2). Equal
// ends draw a single pixel.
void NavigationMap::DrawLine(Texture2D& onto, TexCoords from, TexCoords to, const Color& c)
{
    const int dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
    const int sx = to.x >= from.x ? 1 : -1, sy = to.y >= from.y ? 1 : -1;
    const bool alongX = dy < dx;
    const int major = alongX ? dx : dy, minor = alongX ? dy : dx;
    int x = from.x, y = from.y, error = major / 2;
    for (int step = 0; step <= major; ++step) {
        // Points off the picture are skipped while the stepping goes on, so a line that leaves the
        // map and returns keeps its course.
        if (x >= 0 && x < onto.width() && y >= 0 && y < onto.height())
            onto.setPixel(x, y, c);
        error += minor;
        if (error >= major && major > 0) {
            error -= major;
            if (alongX)
                y += sy;
            else
                x += sx;
        }
        if (alongX)
            x += sx;
        else
            y += sy;
    }
}

std::shared_ptr<Texture2D> NavigationMap::BakeElements()
{
    // Searches for itself rather than relying on start(), so baking also works before the map has
    // started. Both terrain and terrainSide must be set before the first GetTexCoords() below.
    terrain = FindMapTerrain();
    if (!terrain) {
        Log::error("Terrain is not found");
        return nullptr;
    }
    terrainSide = terrain->terrainData()->size().x;
    auto baked = std::make_shared<Texture2D>(imageResolution, imageResolution, Color::clear());
    const RoutesAndRacesServices* races = RoutesAndRacesServices::current();
    for (const RoutesAndRacesServices::MapRoute& route :
         races ? races->MapRoutes() : std::vector<RoutesAndRacesServices::MapRoute>{}) {
        if (route.waypoints.empty())
            continue;
        // Written as i + 1 < size so that a single waypoint gives no segment; such a route still
        // gets its stamps.
        for (size_t i = 0; i + 1 < route.waypoints.size(); ++i)
            DrawLine(*baked, GetTexCoords(route.waypoints[i]), GetTexCoords(route.waypoints[i + 1]), route.color);
        // A circuit's waypoints are joined from last to first to close the loop.
        if (route.circuit)
            DrawLine(*baked, GetTexCoords(route.waypoints.back()), GetTexCoords(route.waypoints.front()), route.color);
        const TexCoords start = GetTexCoords(route.waypoints.front());
        const TexCoords finish = GetTexCoords(route.circuit ? route.waypoints.front() : route.waypoints.back());
        // Stamped after the route's own lines, so the icons lie over them. On a circuit both
        // stamps fall on the first waypoint in the same colour.
        DrawIcon(*baked, start.x, start.y, StartStampColor);
        DrawIcon(*baked, finish.x, finish.y, route.circuit ? StartStampColor : FinishStampColor);
    }
    baked->apply();
    return baked;
}

// Stops before touching the image or the disk if no elements could be baked. The picture is also
// kept in texture.
void NavigationMap::BakeMap()
{
    texture = BakeElements();
    if (!texture)
        return;
    if (Image* image = MapElementsImage.get()) {
        const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        image->sprite = Sprite::create(texture, whole, {0.5f, 0.5f});
    }
    const std::filesystem::path folder = std::filesystem::path(DataFolder::path()) / "Resources" / "Map";
    std::error_code ignored;
    // An error here is dropped; if the folder is unusable, the failed write below is what gets
    // logged.
    std::filesystem::create_directories(folder, ignored);
    const std::string file = (folder / (SceneManager::activeSceneName() + "_MapElements.png")).string();
    if (!texture->writePNG(file))
        Log::error("The minimap's elements could not be written to " + file);
}
