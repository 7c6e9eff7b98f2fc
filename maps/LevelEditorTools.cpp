/*
 * Builds and edits a map's terrain from its seed, stamps and paths, and keeps the player's
 * favourite, voted and own map lists in stored settings. A terrain edit copies a grid of heights
 * or layer weights out of TerrainData, changes the copy and writes it back. Raising and lowering
 * are measured from base heights through CombineOffsets, while smoothing and painting work on what
 * is there. Random placement draws from one shared generator that each seeded operation restarts,
 * so the number and order of draws are part of the resulting map. Long work is wrapped in passes
 * that a caller runs in bounded parts, and the matching plain functions run the same pass to its
 * end in one call. Water has to be set before trees and objects are scattered, because the scatter
 * reads the plane's height and active state.
 */
#include "maps/LevelEditorTools.h"

#include "core/MudStamp.h"
#include "maps/PlacementSettings.h"
#include "maps/Prop.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

using namespace engine;

namespace LevelEditorTools {

namespace {

// Two generators are kept apart so that making a random name does not use up a draw of the seeded
// sequence, which would shift whatever a map places after it.
struct ToolkitState
{
    // Shared by the seeded operations below, which restart it with their own seed before drawing.
    Random generator{0};
    Random names = Random::fromEntropy();
};

constexpr float Deg2Rad = 3.14159265358979f / 180.0f;

// Finds the named object or makes an empty one. Callers rely on this after destroying a container:
// the next call gives a fresh, empty one, so a pointer from before the destruction must not be
// kept.
Transform* container(const char* name)
{
    if (GameObject* found = GameObject::find(name))
        return found->transform();
    return GameObject::create(name)->transform();
}

bool indexOk(int index, std::size_t size, const char* what)
{
    // The sign is tested before the cast, since -1 converted to an unsigned size would become a
    // huge number and make the second comparison meaningless.
    if (index >= 0 && static_cast<std::size_t>(index) < size)
        return true;
    Log::error(std::string(what) + " " + std::to_string(index) + " is not in its list of " + std::to_string(size) +
               "; the edit is skipped");
    return false;
}

// What a terrain operation needs of the grid, read once.
struct Grid
{
    // Keeps a reference to the terrain's data, so a Grid must not outlive the terrain. S is the x
    // size and serves both axes, which takes the terrain to be square.
    explicit Grid(const Terrain& terrain)
        : data(*terrain.terrainData()), T(terrain.getPosition()), S(data.size().x), R(data.heightmapResolution()),
          A(data.alphamapResolution())
    {
    }
    Vector3 heightCell(int r, int c) const
    {
        // Cells are spaced S / R apart starting at the terrain's corner. With R = 5 and S = 500
        // the columns stand at 0, 100, 200, 300 and 400, so the last one stops a cell short of the
        // far edge. cellSpan inverts this same formula.
        return {T.x + static_cast<float>(c) / R * S, 0.0f, T.z + static_cast<float>(r) / R * S};
    }
    Vector3 splatCell(int r, int c) const
    {
        return {T.x + static_cast<float>(c) / A * S, 0.0f, T.z + static_cast<float>(r) / A * S};
    }
    const TerrainData& data;
    Vector3 T;
    float S;
    int R;
    int A;
};

Array2D<float> allHeights(const Terrain& terrain)
{
    const TerrainData& d = *terrain.terrainData();
    return d.getHeights(0, 0, d.heightmapResolution(), d.heightmapResolution());
}

Array3D<float> allWeights(const Terrain& terrain)
{
    const TerrainData& d = *terrain.terrainData();
    return d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight());
}

// A stamp's square, its axes and its mask pixels, for many lookups.
struct StampFrame
{
    // Rotation 0 gives forward (0, 0, 1) and right (1, 0, 0); 90 degrees gives forward (1, 0, 0)
    // and right (0, 0, -1). Members are initialised in declaration order, so f must stay declared
    // before r, which is computed from it.
    StampFrame(float rotation, float cx, float cz, float size, const Texture2D& mask)
        : f(std::sin(rotation * Deg2Rad), 0.0f, std::cos(rotation * Deg2Rad)), r(Vector3::cross(Vector3::up(), f)),
          centre(cx, 0.0f, cz), size(size), pixels(MaskPixels::of(mask))
    {
    }
    float at(const Vector3& p) const
    {
        return GetStampStrengthFast(f, r, centre, size, {p.x, 0.0f, p.z}, pixels.width, pixels.pixels);
    }
    // Whether the point can be inside the square at all (a cheap test before the exact one).
    bool near(const Vector3& p) const
    {
        // A turned square reaches its half-diagonal, size × √2, along an axis. The factor is
        // rounded up so that no corner is lost: size 10 gives 14.15 where the corner lies at about
        // 14.14.
        const float reach = size * 1.415f;
        return std::fabs(p.x - centre.x) <= reach && std::fabs(p.z - centre.z) <= reach;
    }
    Vector3 f, r, centre;
    float size;
    MaskPixels pixels;
};

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float waterHeightOf(const GameObject* waterPlane)
{
    return waterPlane ? waterPlane->transform()->position().y : 0.0f;
}

bool waterShown(const GameObject* waterPlane)
{
    return waterPlane && waterPlane->activeSelf();
}

// Adds one tree the way the scatter and the adding stamp and path do: prototype, angle and scale drawn in order.
void addTree(std::vector<TreeInstance>& trees, const Vector3& normalised, int placedBefore, int prototypes)
{
    // Each draw has a statement of its own, which fixes their order. Reordering them, or adding
    // one, changes this tree and whatever is drawn after it under the same seed.
    Random& rng = random();
    TreeInstance tree;
    tree.prototypeIndex = rng.range(0, prototypes);
    const float angle = rng.range(0.0f, 360.0f);
    const float scale = rng.range(0.5f, 1.5f);
    tree.position = normalised;
    tree.widthScale = tree.heightScale = scale;
    // The turn is the drawn angle times the number of trees before this one, in radians. The first
    // tree therefore stays at 0, and the third with a drawn angle of 90 turns by 2 × 90 = 180
    // degrees, about 3.14.
    tree.rotation = static_cast<float>(placedBefore) * angle * 3.14159265358979f / 180.0f;
    tree.color = {255, 255, 255, 255};
    tree.lightmapColor = {0, 0, 0, 0};
    trees.push_back(tree);
}

// Places one extra object of a set at p under "ExtraObjects", numbered `id`.
GameObject* placeExtraObject(const ExtraObjectArray& set, const Vector3& p, int id)
{
    // Returns null for an empty set or an empty template slot, and callers end their loop on it.
    // The caller advances the id itself, and does so just after a success, so a failure leaves no
    // gap in the numbering.
    if (set.templates.empty()) {
        Log::error("Extra-object set \"" + set.displayedName + "\" has no templates");
        return nullptr;
    }
    // Drawn before the slot is checked, so an empty slot still uses up one draw.
    const int index = random().range(0, static_cast<int>(set.templates.size()));
    const GameObject* original = set.templates[static_cast<std::size_t>(index)].get();
    if (!original)
        return nullptr;
    GameObject* object = GameObject::instantiate(*original, p, original->transform()->rotation(), ExtraObjectsParent());
    object->addComponent<ExtraObject>()->ID = id;
    if (Prop* prop = object->getComponent<Prop>()) {
        const std::shared_ptr<LevelEditorResources> resources = editorResources();
        // The id is looked up with the template's address, because the new instance is not itself
        // in the table. Without the asset table the prop gets -1.
        prop->propID = resources ? resources->propIndexOf(original) : -1;
        prop->Highlight(false);
    }
    if (PlacementSettings* settings = object->getComponent<PlacementSettings>())
        settings->ApplyRandomRotation();
    return object;
}

bool tooClose(const std::vector<Vector3>& placed, const Vector3& p, float spacing)
{
    // Compares full 3D distances, so a height difference counts towards the spacing. A distance
    // exactly equal to the spacing is accepted, and an empty list never blocks a point.
    return std::any_of(placed.begin(), placed.end(),
                       [&](const Vector3& q) { return Vector3::distance(p, q) < spacing; });
}

// Paints one layer by a weight per splat cell: the layer gains the weight, the others lose it, and the cell is
// renormalised. `cell` gives a splat cell's world point.
template <class Cell, class Weight>
void paintCells(Array3D<float>& splat, int layer, Cell cell, Weight weight, int c0 = 0, int c1 = -1, int r0 = 0,
                int r1 = -1)
{
    const int layers = splat.layers();
    // Leaving out the window asks for the whole map. A caller with a computed window must rule out
    // an empty one first, because that can also end at -1 on both axes and would be taken for this
    // case.
    if (c1 < 0 && r1 < 0) {
        c1 = splat.columns() - 1;
        r1 = splat.rows() - 1;
    }
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            const float m = weight(r, c, cell(r, c));
            if (m == 0.0f)
                continue;
            // Takes the same amount from each other layer, then rescales. Weights (0.5, 0.5, 0)
            // with m = 0.2 on layer 2 become (0.3, 0.3, 0.2), which sum to 0.8, and end as (0.375,
            // 0.375, 0.25).
            splat(r, c, layer) += m;
            float sum = 0.0f;
            for (int k = 0; k < layers; ++k) {
                float& w = splat(r, c, k);
                w = k == layer ? clamp01(w) : clamp01(w - m);
                sum += w;
            }
            // A cell whose weights all came to 0 is left at 0 rather than divided by zero.
            if (sum > 0.0f)
                for (int k = 0; k < layers; ++k)
                    splat(r, c, k) /= sum;
        }
}

void writeHeights(Terrain& terrain, const Array2D<float>& heights)
{
    terrain.terrainData()->setHeights(0, 0, heights);
}

// The columns or rows of a grid of n cells across S whose points (T + i / n × S) can lie within [lo, hi], with a
// cell to spare on each side for rounding; empty (first > last) when none can.
std::pair<int, int> cellSpan(float T, float S, int n, float lo, float hi)
{
    // For T = 0, S = 500 and n = 50, a cell is 10 units wide, so the range 120 to 280 gives 12 - 1
    // = 11 and 28 + 1 = 29.
    const float first = std::floor((lo - T) / S * static_cast<float>(n)) - 1.0f;
    const float last = std::ceil((hi - T) / S * static_cast<float>(n)) + 1.0f;
    const float top = static_cast<float>(n - 1);
    // Clamping happens in float because converting an out-of-range float to int is undefined. The
    // uneven limits keep a miss empty: a range far to the left gives (0, -1) and one far to the
    // right gives (n, n - 1), so loops from first to last do nothing.
    return {static_cast<int>(std::clamp(first, 0.0f, top + 1.0f)), static_cast<int>(std::clamp(last, -1.0f, top))};
}

// A height edit moves a cell by its offset n from the base heights, never stacking on what earlier edits did.
void offsetHeight(Array2D<float>& H, const Array2D<float>& base, int r, int c, float n)
{
    // With base 0.50 and a current height of 0.53, an offset of 0.02 leaves 0.53, since the larger
    // rise wins. An offset of -0.02 has the opposite sign and is added, giving 0.51.
    H[r][c] = base[r][c] + CombineOffsets(H[r][c] - base[r][c], n);
}

} // namespace

// Returns the current Runtime's generator by reference. Seeding it affects whoever draws next, so
// an operation that needs a repeatable result has to seed it and finish drawing before another one
// starts.
Random& random()
{
    return Runtime::current().state<ToolkitState>().generator;
}

Transform* PropsParent()
{
    return container("PropsParent");
}
// PlaceExtraObjects destroys this container before it scatters, so fetch it again after that call
// instead of holding on to the pointer.
Transform* ExtraObjectsParent()
{
    return container("ExtraObjects");
}
Transform* RoutesParent()
{
    return container("Routes");
}
Transform* CliffsParent()
{
    return container("CliffsParent");
}
Transform* MudStampsParent()
{
    return container("MudStamps");
}

// Ten letters from the unseeded generator, so names differ between runs even for the same map.
// Nothing here checks whether a name is already taken.
std::string RandomName()
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    Random& names = Runtime::current().state<ToolkitState>().names;
    std::string name;
    for (int i = 0; i < 10; ++i)
        name += letters[static_cast<std::size_t>(names.range(0, static_cast<int>(letters.size())))];
    return name;
}

// The ids are stored joined by '#', so an id must not contain that character. An empty stored text
// reads as no list, which means that a list emptied by RemoveFromFavs and one never written look
// the same to callers.
std::optional<std::vector<std::string>> FavMapsList()
{
    const std::string stored = StoredSettings::current().getString(FavMapsKey);
    if (stored.empty())
        return std::nullopt;
    return text::split(stored, '#');
}

void WriteFavMaps(const std::vector<std::string>& maps)
{
    std::string stored;
    // The separator goes between ids and not after the last: "a1" and "b2" are stored as "a1#b2".
    for (std::size_t i = 0; i < maps.size(); ++i)
        stored += (i ? "#" : "") + maps[i];
    StoredSettings::current().setString(FavMapsKey, stored);
}

// A map already in the list keeps its place and is not added twice; a new one goes to the end. The
// missing list counts as empty here.
void AddMapToFavs(const std::string& mapID)
{
    std::vector<std::string> maps = FavMapsList().value_or(std::vector<std::string>{});
    if (std::find(maps.begin(), maps.end(), mapID) == maps.end())
        maps.push_back(mapID);
    WriteFavMaps(maps);
}

void RemoveFromFavs(const std::string& mapID)
{
    std::optional<std::vector<std::string>> maps = FavMapsList();
    if (!maps)
        return;
    // Removes the first match. If the id is absent, the list is written back unchanged.
    if (auto it = std::find(maps->begin(), maps->end(), mapID); it != maps->end())
        maps->erase(it);
    WriteFavMaps(*maps);
}

bool IsMapInFavs(const std::string& mapID)
{
    const std::optional<std::vector<std::string>> maps = FavMapsList();
    return maps && std::find(maps->begin(), maps->end(), mapID) != maps->end();
}

// Fills two parallel lists, where amounts[i] is the vote for maps[i]; both are cleared first and
// grow together. Reading "m7/1#m9/-1#" gives m7 with 1 and m9 with -1.
void GetVotedMaps(std::vector<std::string>& maps, std::vector<int>& amounts)
{
    maps.clear();
    amounts.clear();
    for (const std::string& entry : text::split(StoredSettings::current().getString(VotedMapsKey), '#')) {
        if (entry.empty())
            continue;
        const std::vector<std::string> parts = text::split(entry, '/');
        int amount = 0;
        // An entry without exactly two parts, or with an amount that is not a number, is dropped
        // silently. As AddMapToVoted rewrites the text from these lists, such an entry disappears
        // from storage at the next vote.
        if (parts.size() != 2 || !text::parseInt(parts[1], amount))
            continue;
        maps.push_back(parts[0]);
        amounts.push_back(amount);
    }
}

void WriteVotedMaps(const std::vector<std::string>& maps, const std::vector<int>& amounts)
{
    std::string stored;
    // Stops at the shorter list, so an id without an amount is not written. Each entry ends in
    // '#', and the empty piece that this can leave after the last one is skipped by GetVotedMaps.
    for (std::size_t i = 0; i < maps.size() && i < amounts.size(); ++i)
        stored += maps[i] + "/" + std::to_string(amounts[i]) + "#";
    StoredSettings::current().setString(VotedMapsKey, stored);
}

bool DidIVoteForMap(const std::string& mapID, int& amount)
{
    std::vector<std::string> maps;
    std::vector<int> amounts;
    GetVotedMaps(maps, amounts);
    // The amount is set to 0 before the search, so callers get a defined value even when the
    // result is false.
    amount = 0;
    const auto it = std::find(maps.begin(), maps.end(), mapID);
    if (it == maps.end())
        return false;
    amount = amounts[static_cast<std::size_t>(it - maps.begin())];
    return true;
}

// A map holds one vote. A second vote overwrites the first instead of adding to it, so "m7/1#"
// followed by a vote down becomes "m7/-1#".
void AddMapToVoted(const std::string& mapID, bool up)
{
    std::vector<std::string> maps;
    std::vector<int> amounts;
    GetVotedMaps(maps, amounts);
    const int amount = up ? 1 : -1;
    if (auto it = std::find(maps.begin(), maps.end(), mapID); it != maps.end())
        amounts[static_cast<std::size_t>(it - maps.begin())] = amount;
    else {
        maps.push_back(mapID);
        amounts.push_back(amount);
    }
    WriteVotedMaps(maps, amounts);
}

std::optional<std::vector<std::string>> MyMapsList()
{
    const std::string stored = StoredSettings::current().getString(MyMapsKey);
    if (stored.empty())
        return std::nullopt;
    return text::split(stored, '#');
}

// Unlike the favourites, each id here is followed by '#', so splitting may yield an empty entry at
// the end. Skipping empties on writing keeps a read and rewrite from storing one more '#' each
// time.
void WriteMyMaps(const std::vector<std::string>& maps)
{
    std::string stored;
    for (const std::string& id : maps)
        if (!id.empty())
            stored += id + "#";
    StoredSettings::current().setString(MyMapsKey, stored);
}

// Reads the list, appends the id if it is new, and writes everything back; that write also sheds
// empty entries left by the split.
void AddMapToMyMaps(const std::string& mapID)
{
    std::vector<std::string> maps = MyMapsList().value_or(std::vector<std::string>{});
    if (std::find(maps.begin(), maps.end(), mapID) == maps.end())
        maps.push_back(mapID);
    WriteMyMaps(maps);
}

void RemoveFromMyMaps(const std::string& mapID)
{
    std::optional<std::vector<std::string>> maps = MyMapsList();
    if (!maps)
        return;
    if (auto it = std::find(maps->begin(), maps->end(), mapID); it != maps->end())
        maps->erase(it);
    WriteMyMaps(*maps);
}

bool IsMapMadeMyMe(const std::string& mapID)
{
    const std::optional<std::vector<std::string>> maps = MyMapsList();
    return maps && std::find(maps->begin(), maps->end(), mapID) != maps->end();
}

// The result can be null when the asset is not available, and the callers in this code test for
// that before using it.
std::shared_ptr<LevelEditorResources> editorResources()
{
    return Content::loadAsset<LevelEditorResources>(LevelEditorResources::assetPath);
}

// Brings the terrain back to its starting state: ground at half its height, the first layer
// everywhere, and no trees. The middle height leaves equal room for raising and lowering. The
// terrain's size is not touched.
void ResetTerrain(Terrain& terrain)
{
    TerrainData& d = *terrain.terrainData();
    Array3D<float> splat(d.alphamapHeight(), d.alphamapWidth(), d.alphamapLayers(), 0.0f);
    // Without layers there is no layer 0 to write to, so the weights stay an empty array.
    if (d.alphamapLayers() > 0)
        for (int r = 0; r < splat.rows(); ++r)
            for (int c = 0; c < splat.columns(); ++c)
                splat(r, c, 0) = 1.0f;
    d.setAlphamaps(0, 0, splat);
    d.setHeights(0, 0, Array2D<float>(d.heightmapResolution(), d.heightmapResolution(), 0.5f));
    d.setTreeInstances({});
}

MaskPixels MaskPixels::of(const Texture2D& texture)
{
    return {texture.width(), texture.getPixels()};
}

// Works from an angle and the texture itself, so it computes the axes anew for one lookup. The
// stamp is a square with half-side stampSize, and points beyond it weigh 0.
float GetStampStrength(float stampRot, const Vector3& stampPos, float stampSize, const Vector3& worldPos,
                       const Texture2D& stampTexture)
{
    const float a = stampRot * Deg2Rad;
    const Vector3 f(std::sin(a), 0.0f, std::cos(a));
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    // A stamp's position is two-dimensional: its second component is the world z. The same reading
    // applies wherever stampPosition.y is used as a z here.
    const float dx = worldPos.x - stampPos.x, dz = worldPos.z - stampPos.y;
    const float fc = dx * f.x + dz * f.z;
    if (std::fabs(fc) > stampSize)
        return 0.0f;
    const float rc = dx * r.x + dz * r.z;
    if (std::fabs(rc) > stampSize)
        return 0.0f;
    const int w = stampTexture.width();
    // Maps -stampSize..stampSize onto 0..width. With size 10 and width 64, a point 5 units forward
    // and 0 to the right reads column 32 and row (0.25 + 0.5) × 64 = 48. Both directions use the
    // width, so masks are read as square.
    const int column = static_cast<int>((rc / stampSize * 0.5f + 0.5f) * w);
    const int row = static_cast<int>((fc / stampSize * 0.5f + 0.5f) * w);
    return stampTexture.getPixel(column, row).r;
}

// The version for many points: axes and pixels are prepared once by the caller. Here stampWorldPos
// is a real world point with its z in z. The axes built in this code have no y part, so the height
// of worldPos does not influence the result.
float GetStampStrengthFast(const Vector3& forward, const Vector3& right, const Vector3& stampWorldPos, float stampSize,
                           const Vector3& worldPos, int stampTexWidth, const std::vector<Color>& stampPixels)
{
    const Vector3 d = worldPos - stampWorldPos;
    const float fc = Vector3::dot(d, forward);
    if (std::fabs(fc) > stampSize)
        return 0.0f;
    const float rc = Vector3::dot(d, right);
    if (std::fabs(rc) > stampSize)
        return 0.0f;
    const int column = static_cast<int>((rc / stampSize * 0.5f + 0.5f) * stampTexWidth);
    const int row = static_cast<int>((fc / stampSize * 0.5f + 0.5f) * stampTexWidth);
    // A point exactly on the far forward edge gives a row equal to the width, which for a square
    // mask lies beyond the last pixel. The range test turns that into weight 0 instead of a read
    // past the array.
    const long long index = static_cast<long long>(row) * stampTexWidth + column;
    return index >= 0 && index < static_cast<long long>(stampPixels.size())
               ? stampPixels[static_cast<std::size_t>(index)].r
               : 0.0f;
}

// Offsets of the same sign do not add up: the stronger one wins. Opposite signs, or a zero, are
// summed. The result depends on order: 0.2, 0.3, -0.1 ends at 0.2, while 0.2, -0.1, 0.3 ends at
// 0.3. Edits must therefore be folded in list order.
float CombineOffsets(float d, float n)
{
    if (d < 0.0f && n < 0.0f)
        return std::min(d, n);
    if (d > 0.0f && n > 0.0f)
        return std::max(d, n);
    return d + n;
}

// Takes height grid indices and divides by half the grid, giving 0 in the centre, about 1 in the
// middle of a side and about 1.41 in a corner.
float DistanceFromCenter(const Terrain& terrain, int x, int y)
{
    const float half = terrain.terrainData()->heightmapResolution() / 2.0f;
    const float dx = x - half, dy = y - half;
    return std::sqrt(dx * dx + dy * dy) / half;
}

// Takes coordinates from 0 to 1 and does not divide by the half width, so the middle of a side is
// 0.5 and a corner about 0.71. The other two overloads give twice that for the same place, so a
// limit such as 0.4 covers a different area with each.
float DistanceFromCenter(float x, float y)
{
    const float dx = x - 0.5f, dy = y - 0.5f;
    return std::sqrt(dx * dx + dy * dy);
}

float DistanceFromCenter(const Terrain& terrain, const Vector3& worldPos)
{
    const Vector3 T = terrain.getPosition();
    const Vector3 S = terrain.terrainData()->size();
    const float dx = worldPos.x - (T.x + S.x / 2.0f), dz = worldPos.z - (T.z + S.z / 2.0f);
    return std::sqrt(dx * dx + dz * dz) / (S.x / 2.0f);
}

// Makes two draws in a fixed order, x and then z. They are separate statements because C++ leaves
// the order of evaluating function arguments open, and swapping them would move the point.
Vector3 GetRandomPointOnTerrain(const Terrain& terrain)
{
    const Vector3 T = terrain.getPosition();
    const Vector3 S = terrain.terrainData()->size();
    const float u = random().range(0.0f, S.x);
    const float v = random().range(0.0f, S.z);
    const Vector3 p(T.x + u, 0.0f, T.z + v);
    return {p.x, terrain.sampleHeight(p), p.z};
}

Vector3 GetNormalAtPosition(const Terrain& terrain, const Vector3& pos)
{
    const Vector3 T = terrain.getPosition();
    const Vector3 S = terrain.terrainData()->size();
    // The lookup takes positions as fractions of the terrain's width and depth, hence the shift by
    // the corner and the division.
    return terrain.terrainData()->getInterpolatedNormal((pos.x - T.x) / S.x, (pos.z - T.z) / S.z);
}

// Returns a list of its own rather than walking the live children, so that callers can destroy the
// objects while they loop. A null parent gives an empty list.
std::vector<GameObject*> GetAllChildren(Transform* parent)
{
    std::vector<GameObject*> children;
    if (parent)
        for (int i = 0; i < parent->childCount(); ++i)
            children.push_back(parent->child(i)->gameObject());
    return children;
}

Vector3 HeightCellPosition(const Terrain& terrain, int row, int column)
{
    return Grid(terrain).heightCell(row, column);
}

Vector3 SplatCellPosition(const Terrain& terrain, int row, int column)
{
    return Grid(terrain).splatCell(row, column);
}

// ---- generation

namespace {

// The generation stamps one by one: each samples its centre on the ground the ones before it left.
class StampGeneration : public TerrainPass
{
public:
    // Seeds the generator and draws the stamp count; the draws for the stamps follow in run.
    // Another operation that seeds or draws from the shared generator between the parts would
    // change the terrain, so the pass has to finish first.
    StampGeneration(Terrain& terrain, const Masks& masks, int seed, float terrainSize, bool flatCenter,
                    float bumpsStrength)
        : terrain_(&terrain), masks_(masks), terrainSize_(terrainSize), bumpsStrength_(bumpsStrength)
    {
        // Without masks the count stays 0, so run reports completion at once and the terrain keeps
        // its size and heights.
        if (masks.empty()) {
            Log::error("Terrain generation needs at least one generation mask");
            return;
        }
        Random& rng = random();
        rng.seed(seed);
        // Set before the Grid is made, since Grid reads the size once and would otherwise place
        // the cells by the old one.
        terrain.terrainData()->setSize({terrainSize, 500.0f, terrainSize});
        const Grid g(terrain);
        // The heights before the first stamp stay the reference for the whole generation; each
        // stamp's offsets are combined relative to them.
        B_ = allHeights(terrain);
        // The upper limit is exclusive, as in the index draws elsewhere, so there are 3 to 9
        // stamps.
        count_ = rng.range(3, 10);
        // The flat-centre factor depends on the cell only.
        F_ = Array2D<float>(g.R, g.R, 1.0f);
        if (flatCenter)
            for (int r = 0; r < g.R; ++r)
                for (int c = 0; c < g.R; ++c) {
                    const float d = DistanceFromCenter(terrain, c, r);
                    // Squaring keeps a broad middle nearly flat: the factor is 0 in the centre,
                    // 0.25 halfway to a side, about 1 at the side and about 2 in a corner, where
                    // bumps come out stronger than without the flat centre.
                    F_[r][c] = d * d;
                }
    }

    bool run(std::int64_t work) override
    {
        std::int64_t spent = 0;
        // A stamp is not split, so a call with any positive budget completes at least one. A
        // terrain destroyed between calls ends the pass, because the reference then tests false.
        while (done_ < count_ && terrain_ && spent < work) {
            spent += stamp();
            ++done_;
        }
        return done_ >= count_ || !terrain_;
    }

private:
    std::int64_t stamp()
    {
        Terrain& terrain = *terrain_;
        Random& rng = random();
        const Grid g(terrain);
        // The draws run in this order for each stamp: two positions, rotation, size, strength and
        // mask. Keep them as single statements in this sequence, or an existing seed yields a
        // different landscape.
        const float u1 = rng.value();
        const float x = g.T.x + g.S * u1;
        const float u2 = rng.value();
        // The stamp's centre z is the ground height sampled there: the mask lookup reads its second component as z.
        const float h = terrain.sampleHeight({x, 0.0f, g.T.z + g.S * u2});
        const int rotation = rng.range(0, 360);
        const float size = rng.range(100.0f, 500.0f);
        const float k = rng.range(0.1f, 0.3f);
        const Texture2D& mask = *masks_[static_cast<std::size_t>(rng.range(0, static_cast<int>(masks_.size())))];
        const StampFrame frame(static_cast<float>(rotation), x, h, size, mask);
        Array2D<float> C = allHeights(terrain);
        // The terrain size cancels out, leaving k × size / 500 × bumpsStrength. With k = 0.2, size
        // 250 and strength 1, a terrain of 1000 gives 0.2 / 4 / 0.5 = 0.1 and one of 500 gives 0.2
        // / 2 / 1 = 0.1.
        const float scale = k / (terrainSize_ / size) / (500.0f / terrainSize_) * bumpsStrength_;
        const float reach = size * 1.415f;
        // Restricts the loops to cells near the stamp's square. The window is axis-aligned and a
        // little too large, so the near test and the mask lookup still decide for each cell.
        const auto [c0, c1] = cellSpan(g.T.x, g.S, g.R, x - reach, x + reach);
        const auto [r0, r1] = cellSpan(g.T.z, g.S, g.R, h - reach, h + reach);
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                const Vector3 p = g.heightCell(r, c);
                if (!frame.near(p))
                    continue;
                const float m = frame.at(p);
                if (m == 0.0f)
                    continue;
                const float n = m * scale * F_[r][c];
                // The same rule as offsetHeight, measured from the heights at the start of
                // generation: overlapping bumps keep the higher one instead of piling up.
                C[r][c] = B_[r][c] + CombineOffsets(C[r][c] - B_[r][c], n);
            }
        // Smooths the entire grid and not just the stamped cells, so the first stamp is smoothed
        // once for every stamp of the map. The next stamp then samples its height on this smoothed
        // ground.
        SmoothTerrain(C);
        writeHeights(terrain, C);
        // The smoothing pass reads nine cells for each.
        return static_cast<std::int64_t>(g.R) * g.R * 10;
    }

    Ref<Terrain> terrain_;
    Masks masks_;
    float terrainSize_;
    float bumpsStrength_;
    Array2D<float> B_;
    Array2D<float> F_;
    int count_ = 0;
    int done_ = 0;
};

} // namespace

std::unique_ptr<TerrainPass> StampBasedTerrainPass(Terrain& terrain, const Masks& masks, int seed, float terrainSize,
                                                   bool flatCenter, float bumpsStrength)
{
    return std::make_unique<StampGeneration>(terrain, masks, seed, terrainSize, flatCenter, bumpsStrength);
}

void GenerateStampBasedTerrain(Terrain& terrain, const Masks& masks, int seed, float terrainSize, bool flatCenter,
                               float bumpsStrength)
{
    StampBasedTerrainPass(terrain, masks, seed, terrainSize, flatCenter, bumpsStrength)->run(TerrainPass::All);
}

// Replaces the heights altogether and does not read the old ones. The seed decides two offsets
// into the noise field, and the terrain then spans 10 noise units along each side whatever its
// size.
void GeneratePerlinTerrain(Terrain& terrain, int seed, float terrainSize, bool flatCenter, float bumpsStrength)
{
    Random& rng = random();
    rng.seed(seed);
    terrain.terrainData()->setSize({terrainSize, 500.0f, terrainSize});
    const int R = terrain.terrainData()->heightmapResolution();
    const float ox = rng.range(0.0f, 10.0f);
    const float oz = rng.range(0.0f, 10.0f);
    Array2D<float> H(R, R, 0.5f);
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < R; ++c) {
            const float d = DistanceFromCenter(terrain, c, r);
            const float F = flatCenter ? d * d : 1.0f;
            const float p =
                math::perlinNoise(ox + static_cast<float>(r) / R * 10.0f, oz + static_cast<float>(c) / R * 10.0f);
            // Here the relief does grow with the terrain: noise 0.5 at strength 0.1 gives 0.05 / 1
            // + 0.5 = 0.55 at size 500 and 0.05 / 0.5 + 0.5 = 0.6 at size 1000. With a flat centre
            // F is 0 in the middle, which leaves exactly 0.5.
            H[r][c] = F * (p * bumpsStrength) / (500.0f / terrainSize) + 0.5f;
        }
    writeHeights(terrain, H);
}

// Averages in place, so a cell sees neighbours that were already smoothed in this same call. The
// order of the loops, columns outside and rows inside, is thus part of the result; swapping them
// or working in parallel would change the terrain.
void SmoothTerrain(Array2D<float>& h)
{
    const int R = h.rows(), C = h.columns();
    for (int c = 0; c + 1 < C; ++c)
        for (int r = 0; r + 1 < R; ++r) {
            // The limit of R - 2 leaves the last row and column out, both as targets and as
            // neighbours. An inner cell averages 9 values, and one in the first corner 4.
            const int r0 = std::max(0, r - 1), r1 = std::min(R - 2, r + 1);
            const int c0 = std::max(0, c - 1), c1 = std::min(C - 2, c + 1);
            float sum = 0.0f;
            int n = 0;
            for (int rr = r0; rr <= r1; ++rr)
                for (int cc = c0; cc <= c1; ++cc) {
                    sum += h[rr][cc];
                    ++n;
                }
            h[r][c] = sum / static_cast<float>(n);
        }
}

// Positions the plane and sets its active state, both of which tree and object placement read back
// later to keep off flooded ground. With water disabled the plane is hidden and its old position
// and material stay.
void ApplyWater(Terrain& terrain, GameObject* waterPlane, bool waterEnabled, float terrainSize, float waterHeight,
                bool frozenWater, const std::shared_ptr<Material>& frozenWaterMaterial,
                const std::shared_ptr<Material>& baseWaterMaterial)
{
    if (!waterPlane)
        return;
    waterPlane->setActive(waterEnabled);
    if (!waterEnabled)
        return;
    const Vector3 T = terrain.getPosition();
    const Vector3 S = terrain.terrainData()->size();
    waterPlane->transform()->setLocalScale(Vector3::one() * (terrainSize / 10.0f));
    // The water height is a fraction of the terrain's height: 0.5 on a terrain 500 high puts the
    // surface 250 above the terrain's base.
    waterPlane->transform()->setPosition({T.x + S.x / 2.0f, T.y + S.y * waterHeight, T.z + S.z / 2.0f});
    if (MeshRenderer* r = waterPlane->getComponent<MeshRenderer>())
        r->setSharedMaterial(frozenWater ? frozenWaterMaterial : baseWaterMaterial);
}

// Discards all earlier weights, so it has to come before the rock, water, stamp and path painting.
// An unknown layer id leaves the terrain as it was.
void PaintBaseTexture(Terrain& terrain, int mainTextureID)
{
    TerrainData& d = *terrain.terrainData();
    if (!indexOk(mainTextureID, static_cast<std::size_t>(d.alphamapLayers()), "Main layer"))
        return;
    Array3D<float> splat(d.alphamapHeight(), d.alphamapWidth(), d.alphamapLayers(), 0.0f);
    for (int r = 0; r < splat.rows(); ++r)
        for (int c = 0; c < splat.columns(); ++c)
            splat(r, c, mainTextureID) = 1.0f;
    d.setAlphamaps(0, 0, splat);
}

namespace {

// Every splat cell takes its own weights from its own height and slope, so the map is painted a band of columns at
// a time, read before the first band and written after the last.
class RockAndWaterPainting : public TerrainPass
{
public:
    RockAndWaterPainting(Terrain& terrain, GameObject* waterPlane, bool waterEnabled, bool frozenWater,
                         int underwaterTextureID, int rockTextureID, float minRockAngle, float maxRockAngle,
                         int mainTextureID)
        : terrain_(&terrain), waterEnabled_(waterEnabled), frozenWater_(frozenWater), underwater_(underwaterTextureID),
          rock_(rockTextureID), main_(mainTextureID), minRockAngle_(minRockAngle), maxRockAngle_(maxRockAngle)
    {
        const auto layers = static_cast<std::size_t>(terrain.terrainData()->alphamapLayers());
        // With a bad layer id the terrain reference is cleared, which makes run report completion
        // without painting. The test stops at the first bad id, so just that one is logged.
        if (!indexOk(underwaterTextureID, layers, "Underwater layer") ||
            !indexOk(rockTextureID, layers, "Rock layer") || !indexOk(mainTextureID, layers, "Main layer")) {
            terrain_ = nullptr;
            return;
        }
        // The weights are copied here and written back at the end of the last part. Painting done
        // by something else in between would be overwritten, so other painting must wait until
        // this pass is done.
        splat_ = allWeights(terrain);
        water_ = waterHeightOf(waterPlane);
    }

    bool run(std::int64_t work) override
    {
        if (!terrain_)
            return true;
        Terrain& terrain = *terrain_;
        TerrainData& d = *terrain.terrainData();
        const Grid g(terrain);
        // A cell costs a height and a normal sampled and its layers shared out twice.
        const std::int64_t perColumn = std::max<std::int64_t>(1, static_cast<std::int64_t>(splat_.rows()) * 20);
        // At least one column is painted per call, so a tiny budget still makes progress. For 512
        // rows a column costs 10,240, so a budget of 1,500,000 paints 146 columns and a map 512
        // wide needs four calls.
        const int columns = static_cast<int>(std::clamp<std::int64_t>(work / perColumn, 1, splat_.columns()));
        const int end = std::min(splat_.columns(), next_ + columns);
        for (int c = next_; c < end; ++c)
            for (int r = 0; r < splat_.rows(); ++r) {
                const Vector3 p = g.splatCell(r, c);
                const float h = terrain.sampleHeight(p);
                // Ground up to 0.3 above the surface still counts as under water, so for water at
                // 100 the limit is 100.3. Frozen water paints nothing. A weight of 0 is still
                // passed on, which clears the layer from dry cells.
                const float u = waterEnabled_ && !frozenWater_ && h - 0.3f < water_ ? 0.9f : 0.0f;
                give(r, c, underwater_, u);
                const Vector3 n = d.getInterpolatedNormal(static_cast<float>(c) / g.A, static_cast<float>(r) / g.A);
                const float angle = Vector3::angle(n, Vector3::up());
                // Rises linearly between the two angles: with 30 and 45, a slope of 37.5 degrees
                // gives 0.5. Equal angles would divide by zero and are taken as no rock.
                const float rock = minRockAngle_ == maxRockAngle_
                                       ? 0.0f
                                       : clamp01((angle - minRockAngle_) / (maxRockAngle_ - minRockAngle_));
                // With nothing on the other layers there is no mix to share the rest, so it goes
                // to the main layer; a cell entirely of rock with a new rock weight of 0.25 gets
                // 0.75 of main. This also refills a dry cell that held just the underwater layer
                // and was emptied above. If rock is the main layer, this would overwrite the
                // weight just set.
                if (!give(r, c, rock_, rock) && rock_ != main_)
                    splat_(r, c, main_) = 1.0f - rock;
            }
        next_ = end;
        if (next_ < splat_.columns())
            return false;
        d.setAlphamaps(0, 0, splat_);
        // Clearing the reference marks the pass as finished, so a further call returns true
        // without writing the weights again.
        terrain_ = nullptr;
        return true;
    }

private:
    // Moves weight to one layer, scaling the others to share the rest; false when the others had none.
    bool give(int r, int c, int layer, float amount)
    {
        const int L = splat_.layers();
        float others = 0.0f;
        for (int k = 0; k < L; ++k)
            if (k != layer)
                others += splat_(r, c, k);
        // Keeps the proportions of the other layers: (0.6, 0.2, 0.2) with 0.5 for the last one
        // becomes (0.375, 0.125, 0.5). When the others sum to 0 they are set to 0 to avoid the
        // division, and the caller has to fill the cell.
        for (int k = 0; k < L; ++k)
            if (k != layer)
                splat_(r, c, k) = others > 0.0f ? (1.0f - amount) * splat_(r, c, k) / others : 0.0f;
        splat_(r, c, layer) = amount;
        return others > 0.0f;
    }

    Ref<Terrain> terrain_;
    Array3D<float> splat_;
    float water_ = 0.0f;
    bool waterEnabled_, frozenWater_;
    int underwater_, rock_, main_;
    float minRockAngle_, maxRockAngle_;
    int next_ = 0;
};

} // namespace

std::unique_ptr<TerrainPass> RockAndWaterPass(Terrain& terrain, GameObject* waterPlane, bool waterEnabled,
                                              bool frozenWater, int underwaterTextureID, int rockTextureID,
                                              float minRockAngle, float maxRockAngle, int mainTextureID)
{
    return std::make_unique<RockAndWaterPainting>(terrain, waterPlane, waterEnabled, frozenWater, underwaterTextureID,
                                                  rockTextureID, minRockAngle, maxRockAngle, mainTextureID);
}

void PaintRockAndWaterTextures(Terrain& terrain, GameObject* waterPlane, bool waterEnabled, bool frozenWater,
                               int underwaterTextureID, int rockTextureID, float minRockAngle, float maxRockAngle,
                               int mainTextureID)
{
    RockAndWaterPass(terrain, waterPlane, waterEnabled, frozenWater, underwaterTextureID, rockTextureID, minRockAngle,
                     maxRockAngle, mainTextureID)
        ->run(TerrainPass::All);
}

// ---- trees, extra objects, cliffs

void PlaceTrees(Terrain& terrain, GameObject* waterPlane, int seed, float terrainSize, int maxTreesCount,
                float treesDensity, bool treesByEdgesOnly)
{
    // Replaces the existing trees. The old ones are removed before the checks below, so a density
    // of 0 or a terrain without prototypes ends with no trees at all.
    Random& rng = random();
    rng.seed(seed);
    TerrainData& d = *terrain.terrainData();
    d.setTreeInstances({});
    // The cap comes before the density: at size 500 the area would allow 12,500 trees, the default
    // cap makes that 2000, and density 0.5 leaves 1000. With that cap, terrains from 200 units
    // upwards no longer gain trees from their size.
    const float target = std::min(terrainSize * terrainSize * 0.05f, static_cast<float>(maxTreesCount)) * treesDensity;
    if (target <= 0.0f)
        return;
    const int prototypes = static_cast<int>(d.treePrototypes().size());
    if (prototypes == 0) {
        Log::error("The terrain has no tree prototypes; no trees are placed");
        return;
    }
    const Grid g(terrain);
    const bool water = waterShown(waterPlane);
    const float waterY = waterHeightOf(waterPlane);
    std::vector<TreeInstance> trees;
    // The limit on tries ends the loop where water or the edge rule refuses most points; the
    // terrain then simply has fewer trees than the target.
    for (int tries = 0; tries < 100000 && static_cast<float>(trees.size()) < target; ++tries) {
        // Three draws are made for each try, in this order, before anything is rejected.
        const float u = rng.value(), v = rng.value(), q = rng.value();
        float dist = DistanceFromCenter(u, v);
        // Distances here are fractions of the full width. When trees are kept to the edges, the
        // middle up to 0.4 gets a threshold of 0 and stays bare, the middle of a side accepts
        // about 0.25 of the tries and a corner about 0.5.
        if (dist < 0.4f)
            dist = 0.0f;
        const float threshold = treesByEdgesOnly ? dist * dist : 1.0f;
        if (water && terrain.sampleHeight({g.T.x + u * g.S, 0.0f, g.T.z + v * g.S}) < waterY)
            continue;
        if (q < threshold)
            addTree(trees, {u, 1.0f, v}, static_cast<int>(trees.size()), prototypes);
    }
    d.setTreeInstances(std::move(trees));
}

// Returns the next free id. Ids follow placement order from 0, and maps name removed objects by
// them, so any change to the draws, checks or slot order would make stored ids point at different
// objects.
int PlaceExtraObjects(Terrain& terrain, GameObject* waterPlane, int seed,
                      const std::array<ExtraObjectReference, 3>& usedExtraObjects,
                      const std::vector<ExtraObjectArray>& dictionary, float terrainSize)
{
    Random& rng = random();
    rng.seed(seed);
    // Destroyed at once, so the next fetch of the container makes an empty one and old objects do
    // not mix with the new numbering.
    GameObject::destroyImmediate(ExtraObjectsParent()->gameObject());
    int next = 0;
    const bool water = waterShown(waterPlane);
    const float waterY = waterHeightOf(waterPlane);
    for (const ExtraObjectReference& slot : usedExtraObjects) {
        // A slot of -1 is unused and skipped, while an id outside the dictionary stops the loop
        // and drops the slots after it too.
        if (slot.arrayID == -1)
            continue;
        if (!indexOk(slot.arrayID, dictionary.size(), "Extra-object set"))
            break;
        const ExtraObjectArray& set = dictionary[static_cast<std::size_t>(slot.arrayID)];
        // Starts empty for each slot, so the spacing holds between objects of one slot and not
        // towards those of another.
        std::vector<Vector3> placed;
        // The count grows with the terrain's width, not its area: 40 objects at density 0.5 on a
        // terrain of 1000 give 0.5 × (40 / 0.5) = 40, and at 500 they give 20.
        const float target = slot.density * (static_cast<float>(set.baseObjectsCount) / (500.0f / terrainSize));
        if (target <= 0.0f)
            continue;
        for (int tries = 0; tries < 1000 && static_cast<float>(placed.size()) < target; ++tries) {
            const Vector3 p = GetRandomPointOnTerrain(terrain);
            float dist = DistanceFromCenter(terrain, p);
            // This distance is measured in half widths, so the bare middle is half as wide as the
            // one PlaceTrees leaves. From about 1, at a side's middle, the threshold no longer
            // rejects anything.
            if (dist < 0.4f)
                dist = 0.0f;
            const float threshold = slot.onlyByEdges ? dist * dist : 1.0f;
            // Drawn even if the point will fail on spacing or water, so those checks do not shift
            // the following points of the sequence by themselves.
            const float q = rng.value();
            const bool good = q < threshold && !tooClose(placed, p, set.minDistanceInterval);
            if ((water && p.y < waterY) || !good)
                continue;
            // A failed placement ends this slot, and the loop goes on with the next one.
            if (!placeExtraObject(set, p, next))
                break;
            ++next;
            placed.push_back(p);
        }
    }
    CorrectExtraObjectsTransforms(terrain, seed);
    return next;
}

void PlaceCliffs(Terrain& terrain, const std::vector<Ref<GameObject>>& cliffTemplates, float terrainSize, int seed,
                 int baseCliffsCount, float minHillAngle)
{
    // Leaves before the old cliffs are destroyed, so an empty template list keeps whatever cliffs
    // are there.
    if (cliffTemplates.empty())
        return;
    Random& rng = random();
    rng.seed(seed);
    GameObject::destroyImmediate(CliffsParent()->gameObject());
    // Rounded down: 10 cliffs on a terrain of 320 give 10 / 1.5625 = 6.4, so 6 are wanted. Fewer
    // are placed when the ground has too few steep spots.
    const int count = static_cast<int>(static_cast<float>(baseCliffsCount) / (500.0f / terrainSize));
    std::vector<Vector3> placed;
    for (int tries = 0; tries < 10000 && static_cast<int>(placed.size()) < count; ++tries) {
        const Vector3 p = GetRandomPointOnTerrain(terrain);
        const float angle = Vector3::angle(GetNormalAtPosition(terrain, p), Vector3::up());
        // Written as a negated comparison so that an angle that is not a number is rejected as
        // well. The template and yaw are drawn after this test, so a rejected point costs just the
        // two draws of its position.
        if (!(angle > minHillAngle) || tooClose(placed, p, 20.0f))
            continue;
        const int index = rng.range(0, static_cast<int>(cliffTemplates.size()));
        const int yaw = rng.range(0, 360);
        const GameObject* original = cliffTemplates[static_cast<std::size_t>(index)].get();
        if (!original)
            break;
        const Quaternion rotation =
            original->transform()->rotation() * Quaternion::angleAxis(static_cast<float>(yaw), Vector3::up());
        GameObject* cliff = GameObject::instantiate(*original, p, rotation, CliffsParent());
        if (PlacementSettings* settings = cliff->getComponent<PlacementSettings>()) {
            settings->ApplyRandomRotation();
            settings->Align();
        }
        placed.push_back(p);
    }
}

namespace {
// Puts the children back on the ground after the heights have changed. An object with placement
// settings is aligned by them; any other keeps its x, z and rotation and takes the sampled height.
void setOntoGround(Terrain& terrain, Transform* parent)
{
    for (GameObject* o : GetAllChildren(parent)) {
        if (PlacementSettings* settings = o->getComponent<PlacementSettings>())
            settings->Align();
        else {
            Vector3 p = o->transform()->position();
            p.y = terrain.sampleHeight(p);
            o->transform()->setPosition(p);
        }
    }
}
} // namespace

void CorrectExtraObjectsTransforms(Terrain& terrain, int seed)
{
    // Restarting the sequence makes this step independent of what was drawn before it. It also
    // means that a caller that draws afterwards continues from this seed and not from its own
    // earlier position.
    random().seed(seed);
    setOntoGround(terrain, ExtraObjectsParent());
}

void CorrectCliffsPositions(Terrain& terrain)
{
    setOntoGround(terrain, CliffsParent());
}

// Matches by the number on each object, so it has to run after the objects are placed and
// numbered. Removing some leaves the ids of the others as they are.
void RemoveIgnoredExtraObjects(const std::vector<int>& ignored)
{
    for (GameObject* o : GetAllChildren(ExtraObjectsParent()))
        if (const ExtraObject* tag = o->getComponent<ExtraObject>())
            if (std::find(ignored.begin(), ignored.end(), tag->ID) != ignored.end())
                GameObject::destroyImmediate(o);
}

// ---- stamps

namespace {

// Lowering turns the value negative; any other action passes it unchanged, so callers must filter
// out actions that do not change heights.
float signedStrength(ModAction action, float value)
{
    return action == ModAction::LandscapeLowering ? -value : value;
}

// Returns null for an id outside the list, which is logged, and for an empty slot, which is not.
// The pointer belongs to the list and is valid no longer than its entry.
const Texture2D* maskOf(const Masks& masks, int id, const char* what)
{
    if (!indexOk(id, masks.size(), what) || !masks[static_cast<std::size_t>(id)])
        return nullptr;
    return masks[static_cast<std::size_t>(id)].get();
}

StampFrame frameOf(const TerrainStamp& s, const Texture2D& mask)
{
    return StampFrame(s.stampRotation, s.stampPosition.x, s.stampPosition.y, s.stampSize, mask);
}

} // namespace

void ApplyHeightStamp(Terrain& terrain, const TerrainStamp& stamp, const Array2D<float>& defHeights,
                      const Masks& stampTextures)
{
    const Texture2D* mask = maskOf(stampTextures, stamp.stampTextureID, "Stamp mask");
    if (!mask)
        return;
    const Grid g(terrain);
    Array2D<float> H = allHeights(terrain);
    // The base is indexed with the terrain's rows and columns, so a grid of another resolution
    // would be read out of bounds or against the wrong places.
    if (defHeights.rows() != H.rows() || defHeights.columns() != H.columns()) {
        Log::error("Base heights do not match the terrain; the stamp is skipped");
        return;
    }
    const StampFrame frame = frameOf(stamp, *mask);
    for (int c = 0; c < g.R; ++c)
        for (int r = 0; r < g.R; ++r) {
            const Vector3 p = g.heightCell(r, c);
            if (!frame.near(p))
                continue;
            const float m = frame.at(p);
            if (m == 0.0f)
                continue;
            // A full mask at strength 1 moves the ground by 0.05 of the terrain's height. With a
            // height of 500 that is 25 units, and a mask value of 0.5 gives 12.5.
            offsetHeight(H, defHeights, r, c, signedStrength(stamp.stampAction, m * stamp.stampStrength * 0.05f));
        }
    writeHeights(terrain, H);
}

namespace {
// Raising and lowering stamps with their masks fetched once.
struct HeightStampSet
{
    // Keeps the stamps in list order, since the fold depends on it. Stamps with another action or
    // without a mask are left out.
    HeightStampSet(const std::vector<TerrainStamp>& stamps, const Masks& masks)
    {
        for (const TerrainStamp& s : stamps) {
            if (s.stampAction != ModAction::LandscapeRaising && s.stampAction != ModAction::LandscapeLowering)
                continue;
            if (const Texture2D* mask = maskOf(masks, s.stampTextureID, "Stamp mask"))
                frames.push_back({frameOf(s, *mask), s.stampAction, s.stampStrength});
        }
    }
    // Gives for one point the weight that HeightStampsPass folds for a cell. The two must stay in
    // step, including the clamp to -1..1 that follows the last stamp and is not applied in
    // between.
    float weight(const Vector3& p) const
    {
        float acc = 0.0f;
        for (const Entry& e : frames)
            if (e.frame.near(p))
                acc = CombineOffsets(acc, signedStrength(e.action, e.frame.at(p) * e.strength));
        return std::clamp(acc, -1.0f, 1.0f);
    }
    struct Entry
    {
        StampFrame frame;
        ModAction action;
        float strength;
    };
    std::vector<Entry> frames;
};
} // namespace

namespace {

// The raising and lowering edits of a map in one pass: each edit in list order folds its signed weight into every
// cell it covers, visiting only the cells near its square or band; the folded weights then move the heights once.
// The same cells see the same weights in the same order as a pass over every cell for every edit.
class HeightEditPass : public TerrainPass
{
public:
    // Takes its own copy of the base heights, because the pass may live over several frames. On a
    // size mismatch it clears the terrain reference, and run then ends without an edit.
    HeightEditPass(Terrain& terrain, const Array2D<float>& defHeights, int edits, bool clampWeights)
        : terrain_(&terrain), base_(defHeights), edits_(edits), clamp_(clampWeights)
    {
        const int R = terrain.terrainData()->heightmapResolution();
        if (base_.rows() != R || base_.columns() != R) {
            Log::error("Base heights do not match the terrain; the edits are skipped");
            terrain_ = nullptr;
            return;
        }
        acc_ = Array2D<float>(R, R, 0.0f);
    }

    bool run(std::int64_t work) override
    {
        if (!terrain_)
            return true;
        std::int64_t spent = 0;
        // Folding changes just the weights, so the terrain shows no partial state until the last
        // call. Each fold must return at least 1, or edits that do nothing would not count against
        // the budget.
        while (next_ < edits_ && spent < work)
            spent += fold(next_++, acc_, Grid(*terrain_));
        if (next_ < edits_)
            return false;
        // The heights are read after the last fold, so changes made to the ground during the pass
        // are kept and combined with.
        Array2D<float> H = allHeights(*terrain_);
        for (int c = 0; c < H.columns(); ++c)
            for (int r = 0; r < H.rows(); ++r) {
                // Stamps are clamped and paths are not, so a path of strength 2 can move the
                // ground by 0.1, while stamps stop at 0.05 in either direction.
                const float w = clamp_ ? std::clamp(acc_[r][c], -1.0f, 1.0f) : acc_[r][c];
                // Cells with no weight are left alone and keep what earlier edits gave them. In
                // the others the new offset is combined with the existing one, which is how paths
                // run after stamps meet their result.
                if (w != 0.0f)
                    offsetHeight(H, base_, r, c, w * 0.05f);
            }
        writeHeights(*terrain_, H);
        terrain_ = nullptr;
        return true;
    }

protected:
    // Folds edit i into the weights; returns the cells it visited.
    virtual std::int64_t fold(int i, Array2D<float>& acc, const Grid& g) = 0;

private:
    Ref<Terrain> terrain_;
    Array2D<float> base_;
    Array2D<float> acc_;
    int edits_;
    bool clamp_;
    int next_ = 0;
};

bool changesHeight(ModAction action)
{
    return action == ModAction::LandscapeRaising || action == ModAction::LandscapeLowering;
}

class HeightStampsPass : public HeightEditPass
{
public:
    // The stamps are copied so that the pass does not depend on the caller's list, which could
    // change between frames. The last argument turns on the clamp of the summed weights.
    HeightStampsPass(Terrain& terrain, const std::vector<TerrainStamp>& stamps, const Array2D<float>& defHeights,
                     const Masks& masks)
        : HeightEditPass(terrain, defHeights, static_cast<int>(stamps.size()), true), stamps_(stamps), masks_(masks)
    {
    }

private:
    std::int64_t fold(int i, Array2D<float>& acc, const Grid& g) override
    {
        const TerrainStamp& s = stamps_[static_cast<std::size_t>(i)];
        // Smoothing, painting and object stamps share the list with the height stamps. They are
        // passed over at a cost of 1, which keeps the indices equal to list positions.
        if (!changesHeight(s.stampAction))
            return 1;
        const Texture2D* mask = maskOf(masks_, s.stampTextureID, "Stamp mask");
        if (!mask)
            return 1;
        const StampFrame frame = frameOf(s, *mask);
        const float reach = s.stampSize * 1.415f;
        const auto [c0, c1] = cellSpan(g.T.x, g.S, g.R, frame.centre.x - reach, frame.centre.x + reach);
        const auto [r0, r1] = cellSpan(g.T.z, g.S, g.R, frame.centre.z - reach, frame.centre.z + reach);
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                const Vector3 p = g.heightCell(r, c);
                if (frame.near(p))
                    acc[r][c] = CombineOffsets(acc[r][c], signedStrength(s.stampAction, frame.at(p) * s.stampStrength));
            }
        // The size of the visited window, plus one so that a stamp lying off the terrain still
        // costs something.
        return 1 + static_cast<std::int64_t>(std::max(0, c1 - c0 + 1)) * std::max(0, r1 - r0 + 1);
    }

    std::vector<TerrainStamp> stamps_;
    Masks masks_;
};

} // namespace

std::unique_ptr<TerrainPass> AllHeightStampsPass(Terrain& terrain, const std::vector<TerrainStamp>& stamps,
                                                 const Array2D<float>& defHeights, const Masks& stampTextures)
{
    return std::make_unique<HeightStampsPass>(terrain, stamps, defHeights, stampTextures);
}

void ApplyAllHeightStamps(Terrain& terrain, const std::vector<TerrainStamp>& stamps, const Array2D<float>& defHeights,
                          const Masks& stampTextures)
{
    AllHeightStampsPass(terrain, stamps, defHeights, stampTextures)->run(TerrainPass::All);
}

float GetAllHeightStampsWeight(const std::vector<TerrainStamp>& stamps, const Vector3& worldPos,
                               const Masks& stampTextures)
{
    // Prepares every mask again on each call, which suits a single point. For a whole grid use the
    // pass, which prepares each stamp once.
    return HeightStampSet(stamps, stampTextures).weight(worldPos);
}

namespace {
// Columns c0..c1 and rows r0..r1 of the height grid; a span of -1 means the whole grid.
struct CellWindow
{
    int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
    static CellWindow all(int columns, int rows) { return {0, columns - 1, 0, rows - 1}; }
    std::int64_t cells() const
    {
        // An empty span on either axis gives 0 instead of a negative product. Columns 11 to 29
        // with rows 11 to 29 count 19 × 19 = 361.
        return static_cast<std::int64_t>(std::max(0, c1 - c0 + 1)) * std::max(0, r1 - r0 + 1);
    }
};

// The cells a square of half-side `size` about (cx, cz), turned any way, can cover.
CellWindow squareWindow(const Vector3& T, float S, int n, float cx, float cz, float size)
{
    const float reach = size * 1.415f;
    const auto [c0, c1] = cellSpan(T.x, S, n, cx - reach, cx + reach);
    const auto [r0, r1] = cellSpan(T.z, S, n, cz - reach, cz + reach);
    return {c0, c1, r0, r1};
}

template <class Weight>
std::int64_t smoothCells(Array2D<float>& H, const Grid& g, float strength, const CellWindow& w, Weight weight)
{
    // Two passes are needed, since the mean must come from heights that this call has not yet
    // moved. The sum is a double so that adding many small heights loses little precision.
    double sum = 0.0;
    int n = 0;
    std::vector<std::pair<int, float>> cells;
    for (int c = w.c0; c <= w.c1; ++c)
        for (int r = w.r0; r <= w.r1; ++r) {
            const float m = weight(r, c, g.heightCell(r, c));
            if (m == 0.0f)
                continue;
            sum += H[r][c];
            ++n;
            // Row and column are packed into one number and unpacked below with the same grid
            // width. Storing the weight saves computing it a second time.
            cells.emplace_back(r * g.R + c, m);
        }
    if (n > 0) {
        // A plain mean over the covered cells; the mask decides who takes part and how far they
        // move, not how much they count. Heights 0.4 and 0.6 with masks 1 and 0.5 at strength 0.5
        // give the mean 0.5 and end at 0.45 and 0.575.
        const float M = static_cast<float>(sum / n);
        for (const auto& [index, m] : cells) {
            float& h = H[index / g.R][index % g.R];
            h = h + (M - h) * clamp01(m * strength);
        }
    }
    return 1 + w.cells();
}
} // namespace

// Works on the present heights and not on the base, so repeating the stamp flattens further.
// Raising and lowering should therefore be in place before it is applied.
void ApplySmoothStamp(Terrain& terrain, const TerrainStamp& stamp, const Masks& stampTextures)
{
    const Texture2D* mask = maskOf(stampTextures, stamp.stampTextureID, "Stamp mask");
    if (!mask)
        return;
    Array2D<float> H = allHeights(terrain);
    const MaskPixels pixels = MaskPixels::of(*mask);
    ApplySmoothStampFast(terrain, H, stamp, pixels.width, pixels.pixels);
    writeHeights(terrain, H);
}

// Changes the caller's array and does not touch the terrain, so a series of stamps can share one
// read and one write. The caller has to write the heights back. Returns the work done for a pass
// to count.
std::int64_t ApplySmoothStampFast(Terrain& terrain, Array2D<float>& heights, const TerrainStamp& stamp,
                                  int stampTexWidth, const std::vector<Color>& stampColors)
{
    const Grid g(terrain);
    // A grid of the wrong resolution is left unchanged and no message is logged.
    if (heights.rows() != g.R || heights.columns() != g.R)
        return 1;
    const float a = stamp.stampRotation * Deg2Rad;
    const Vector3 f(std::sin(a), 0.0f, std::cos(a));
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    const Vector3 centre(stamp.stampPosition.x, 0.0f, stamp.stampPosition.y);
    // Cells away from the square have a mask of 0 and take no part.
    return smoothCells(heights, g, stamp.stampStrength,
                       squareWindow(g.T, g.S, g.R, centre.x, centre.z, stamp.stampSize),
                       [&](int, int, const Vector3& p) {
                           return GetStampStrengthFast(f, r, centre, stamp.stampSize, p, stampTexWidth, stampColors);
                       });
}

void ApplyPaintStamp(Terrain& terrain, const Texture2D& stampTex, float stampRotation, const Vector3& stampPosition,
                     float stampSize, int paintTextureID)
{
    TerrainData& d = *terrain.terrainData();
    Array3D<float> splat = allWeights(terrain);
    const MaskPixels pixels = MaskPixels::of(stampTex);
    ApplyPaintStampFast(d, terrain.getPosition(), splat, pixels.pixels, pixels.width, stampRotation, stampPosition,
                        stampSize, paintTextureID);
    d.setAlphamaps(0, 0, splat);
}

// Changes the caller's weights and leaves writing them to the terrain to the caller. Several
// stamps can thus be painted on one copy, with the later ones covering the earlier.
std::int64_t ApplyPaintStampFast(const TerrainData& terData, const Vector3& terrainPos, Array3D<float>& splatMap,
                                 const std::vector<Color>& stampColors, int stampWidth, float stampRotation,
                                 const Vector3& stampPosition, float stampSize, int paintTextureID)
{
    if (!indexOk(paintTextureID, static_cast<std::size_t>(splatMap.layers()), "Paint layer"))
        return 1;
    const float a = stampRotation * Deg2Rad;
    const Vector3 f(std::sin(a), 0.0f, std::cos(a));
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    const Vector3 centre(stampPosition.x, 0.0f, stampPosition.y);
    const float S = terData.size().x;
    // The row count serves for both directions, so the weight map is taken to be square.
    const int A = splatMap.rows();
    auto cell = [&](int row, int column) {
        return Vector3(terrainPos.x + static_cast<float>(column) / A * S, 0.0f,
                       terrainPos.z + static_cast<float>(row) / A * S);
    };
    // Cells away from the square have a mask of 0 and are left as they are.
    const CellWindow w = squareWindow(terrainPos, S, A, centre.x, centre.z, stampSize);
    // Needed before paintCells: a stamp beyond the low corner gives a window ending at -1 on both
    // axes, which paintCells would take as the whole map.
    if (w.cells() == 0)
        return 1;
    paintCells(
        splatMap, paintTextureID, cell,
        [&](int, int, const Vector3& p) {
            return GetStampStrengthFast(f, r, centre, stampSize, p, stampWidth, stampColors);
        },
        w.c0, w.c1, w.r0, w.r1);
    return 1 + w.cells() * splatMap.layers();
}

namespace {
template <class Weight>
void removeUnder(Terrain& terrain, int seed, std::vector<TreeInstance>& removedTrees,
                 std::vector<GameObject*>& removedExtraObjects, bool previewOnly, Weight weight)
{
    // Each tree or object under the edit is removed with a probability equal to its weight: at
    // 0.25 about one in four goes, at 1 practically all. The same seed repeats the choice as long
    // as the trees, objects and their order are the same.
    Random& rng = random();
    rng.seed(seed);
    removedTrees.clear();
    removedExtraObjects.clear();
    TerrainData& d = *terrain.terrainData();
    const Vector3 T = terrain.getPosition();
    const float S = d.size().x;
    std::vector<TreeInstance> kept;
    for (const TreeInstance& tree : d.treeInstances()) {
        // Tree positions are fractions of the terrain, so they are scaled back to world units. The
        // y that results is not a real height, which does no harm because stamp and path weights
        // ignore it.
        const float m = weight(T + tree.position * S);
        // The draw happens just for trees with a weight, as && stops at the first false. Trees
        // outside the edit therefore do not affect which ones inside it are removed.
        if (m != 0.0f && rng.value() < m) {
            // A preview hands the removed trees back so that they can be restored later. They
            // leave the terrain in both modes.
            if (previewOnly)
                removedTrees.push_back(tree);
            continue;
        }
        kept.push_back(tree);
    }
    d.setTreeInstances(std::move(kept));
    for (GameObject* o : GetAllChildren(ExtraObjectsParent())) {
        const float m = weight(o->transform()->position());
        if (m == 0.0f || !(rng.value() < m))
            continue;
        // For a preview the objects are hidden and listed, so they can be shown again; otherwise
        // they are destroyed and the list stays empty.
        if (previewOnly) {
            removedExtraObjects.push_back(o);
            o->setActive(false);
        } else
            GameObject::destroyImmediate(o);
    }
}

// The adding stamp and path share this: trees or objects at random points where the weight lets them.
template <class Point, class Weight>
int addUnder(Terrain& terrain, GameObject* waterPlane, int seed, int extraInt, int count,
             const std::vector<ExtraObjectArray>& dictionary, bool waterEnabled, std::vector<TreeInstance>& addedTrees,
             std::vector<GameObject*>& addedExtraObjects, int lastPlacedExtraObjectID, Point point, Weight weight,
             const std::function<int(const ExtraObjectArray&)>& objectCount)
{
    // The value extraInt selects the kind: -1 adds trees up to count, any other value names an
    // extra-object set. Both branches accept a random point with a probability equal to its
    // weight, and both return the next free object id.
    Random& rng = random();
    rng.seed(seed);
    addedTrees.clear();
    addedExtraObjects.clear();
    const bool water = waterShown(waterPlane);
    const float waterY = waterHeightOf(waterPlane);
    TerrainData& d = *terrain.terrainData();
    if (extraInt == -1) {
        if (count <= 0)
            return lastPlacedExtraObjectID;
        const int prototypes = static_cast<int>(d.treePrototypes().size());
        if (prototypes == 0) {
            Log::error("The terrain has no tree prototypes; no trees are added");
            return lastPlacedExtraObjectID;
        }
        const Vector3 T = terrain.getPosition();
        const float S = d.size().x;
        std::vector<TreeInstance> trees = d.treeInstances();
        // At most 1000 tries are made, so no more than 1000 trees come from one edit, and fewer
        // where the mask is faint or the ground is flooded.
        for (int tries = 0; tries < 1000 && static_cast<int>(addedTrees.size()) < count; ++tries) {
            const Vector3 p = point();
            const float m = weight(p);
            // Points without weight are dropped before the acceptance draw, while the object
            // branch below draws first. Making the two alike would change the maps built from
            // existing seeds.
            if (m == 0.0f)
                continue;
            const float q = rng.value();
            if ((water && p.y < waterY) || q >= m)
                continue;
            std::vector<TreeInstance> one;
            // The index passed on counts the trees of this edit alone, so the first tree of each
            // edit gets rotation 0. The position is stored as a fraction of the terrain's width.
            addTree(one, (p - T) / S, static_cast<int>(addedTrees.size()), prototypes);
            addedTrees.push_back(one.front());
            trees.push_back(one.front());
        }
        d.setTreeInstances(std::move(trees));
        return lastPlacedExtraObjectID;
    }
    if (!indexOk(extraInt, dictionary.size(), "Extra-object set"))
        return lastPlacedExtraObjectID;
    const ExtraObjectArray& set = dictionary[static_cast<std::size_t>(extraInt)];
    // Counts are rounded down, so a small or weak edit may ask for 0 objects. It then places none
    // but still goes through the correction below.
    const int objects = objectCount(set);
    int next = lastPlacedExtraObjectID;
    std::vector<Vector3> placed;
    if (objects > 0)
        for (int tries = 0; tries < 1000 && static_cast<int>(placed.size()) < objects; ++tries) {
            const Vector3 p = point();
            const float m = weight(p);
            const float q = rng.value();
            if (!(q < m) || tooClose(placed, p, set.minDistanceInterval) || (waterEnabled && p.y < waterY))
                continue;
            // Numbering continues from the id handed in. The caller must keep the returned value
            // for its next adding edit, or two objects would carry the same number.
            GameObject* o = placeExtraObject(set, p, next);
            if (!o)
                break;
            ++next;
            placed.push_back(p);
            addedExtraObjects.push_back(o);
        }
    // Sets every extra object on the ground, not just the new ones, and restarts the generator
    // with the seed.
    CorrectExtraObjectsTransforms(terrain, seed);
    return next;
}
} // namespace

void ApplyRemoveExtraObjectsStamp(Terrain& terrain, const TerrainStamp& stamp, int seed, const Masks& stampTextures,
                                  std::vector<TreeInstance>& removedTrees,
                                  std::vector<GameObject*>& removedExtraObjects, bool previewOnly)
{
    const Texture2D* mask = maskOf(stampTextures, stamp.stampTextureID, "Stamp mask");
    if (!mask)
        return;
    // Cells are not involved here: the mask is read at the exact position of each tree and object.
    const StampFrame frame = frameOf(stamp, *mask);
    removeUnder(terrain, seed, removedTrees, removedExtraObjects, previewOnly,
                [&](const Vector3& p) { return frame.at(p); });
}

int ApplyAddExtraObjectsStamp(Terrain& terrain, GameObject* waterPlane, const TerrainStamp& stamp,
                              const Masks& stampTextures, int seed, const std::vector<ExtraObjectArray>& dictionary,
                              float terrainSize, bool waterEnabled, std::vector<TreeInstance>& addedTrees,
                              std::vector<GameObject*>& addedExtraObjects, int lastPlacedExtraObjectID)
{
    const Texture2D* mask = maskOf(stampTextures, stamp.stampTextureID, "Stamp mask");
    if (!mask)
        return lastPlacedExtraObjectID;
    const StampFrame frame = frameOf(stamp, *mask);
    // A stamp of size 40 at strength 0.5 asks for 40 × 0.5 × 0.5 = 10 trees.
    const int trees = static_cast<int>(stamp.stampSize * 0.5f * stamp.stampStrength);
    return addUnder(
        terrain, waterPlane, seed, stamp.extraInt, trees, dictionary, waterEnabled, addedTrees, addedExtraObjects,
        lastPlacedExtraObjectID, [&] { return GetRandomPointWithinStamp(terrain, stamp); },
        [&](const Vector3& p) { return frame.at(p); },
        [&](const ExtraObjectArray& set) {
            // Scales the set's base count by the stamp's share of the terrain's width. With 40
            // objects, size 50, terrain 500 and strength 0.5 this is 0.5 × (40 / 10) = 2.
            return static_cast<int>(stamp.stampStrength *
                                    (static_cast<float>(set.baseObjectsCount) / (terrainSize / stamp.stampSize)));
        });
}

Vector3 GetRandomPointWithinStamp(const Terrain& terrain, const TerrainStamp& stamp)
{
    // A random direction on the sphere is flattened and brought back to length 1, which gives an
    // even choice of heading. Without normalising again, the points would be pulled inwards.
    Vector3 v = random().onUnitSphere();
    v.y = 0.0f;
    v = v.normalized();
    // The radius is drawn evenly, so points are denser near the centre. They lie within a circle
    // of radius stampSize, and the corners of the square stamp get none.
    const float r = random().value();
    const Vector3 p(stamp.stampPosition.x + v.x * stamp.stampSize * r, 0.0f,
                    stamp.stampPosition.y + v.z * stamp.stampSize * r);
    return {p.x, terrain.sampleHeight(p), p.z};
}

void ApplyMudStamps(const std::vector<CustomVP::MudStamp>& mudStamps, Terrain& terrain)
{
    const std::shared_ptr<LevelEditorResources> resources = editorResources();
    if (!resources)
        return;
    for (const CustomVP::MudStamp& s : mudStamps) {
        const Texture2D* mask = maskOf(resources->mudStampTextures, s.stampTextureID, "Mud mask");
        if (!mask)
            continue;
        // A mud stamp holds a full world position, while the paint stamp expects z in the second
        // component, so z is moved there. Each stamp reads and writes the whole weight map.
        ApplyPaintStamp(terrain, *mask, s.stampRotation, {s.stampPosition.x, s.stampPosition.z, 0.0f}, s.stampSize,
                        resources->mudTextureID);
    }
}

// Returns null when the asset table, the indicator template or the stamp's mask is missing. The
// mask check also guarantees that the texture index used further down is within its list.
GameObject* CreateMudIndicator(const CustomVP::MudStamp& stamp, const Terrain& terrain)
{
    const std::shared_ptr<LevelEditorResources> resources = editorResources();
    if (!resources || !resources->mudIndicatorTemplate)
        return nullptr;
    const Texture2D* mask = maskOf(resources->mudStampTextures, stamp.stampTextureID, "Mud mask");
    if (!mask)
        return nullptr;
    const Vector3 p(stamp.stampPosition.x, terrain.sampleHeight(stamp.stampPosition), stamp.stampPosition.z);
    GameObject* indicator =
        GameObject::instantiate(*resources->mudIndicatorTemplate, p,
                                Quaternion::angleAxis(stamp.stampRotation, Vector3::up()), MudStampsParent());
    if (MeshRenderer* r = indicator->getComponentInChildren<MeshRenderer>(true))
        if (std::shared_ptr<Material> m = r->material())
            m->setTexture(MaterialProperty::MainTexture,
                          resources->mudStampTextures[static_cast<std::size_t>(stamp.stampTextureID)]);
    // The template is scaled in proportion to the stamp: size 10 gives a scale of 2.
    indicator->transform()->setLocalScale(Vector3::one() * (stamp.stampSize / 5.0f));
    return indicator;
}

void ToggleMudIndicators(bool enable)
{
    for (MeshRenderer* r : MudStampsParent()->gameObject()->getComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject() != MudStampsParent()->gameObject())
            r->gameObject()->setActive(enable);
}

// ---- paths

namespace {

// A path's segments and pattern column fetched once.
struct PathFrame
{
    // Copies the points and the pattern, so it does not depend on the path or texture afterwards.
    // The half width h is the band's reach to either side of the centre line.
    PathFrame(const TerrainPath& path, const Texture2D& pattern) : points(path.pathPositions), h(path.pathWidth / 2.0f)
    {
        const int H = pattern.height();
        column.resize(static_cast<std::size_t>(std::max(H, 1)));
        // Reads the alpha of the first pixel column, whereas stamp masks use red. The pattern
        // varies across the band and not along it, so one column is enough.
        for (int y = 0; y < H; ++y)
            column[static_cast<std::size_t>(y)] = pattern.getPixel(0, y).a;
        rows = H;
        // The bounding box of the points lets lookups skip cells far from the path. An empty path
        // gets a box at the origin, and callers test for that case separately.
        lo = hi = points.empty() ? Vector3::zero() : points.front();
        for (const Vector3& p : points) {
            lo = Vector3::min(lo, p);
            hi = Vector3::max(hi, p);
        }
    }
    // One segment's closeness to a point: 1 on its centre line falling to 0 at the band's edge, and a round end at
    // its first point.
    struct Segment
    {
        // A is the first point, R the unit direction across the band, M the midpoint and rho the
        // distance from M to a corner of the band. For A = (0, 0, 0), B = (8, 0, 0) and width 6, h
        // is 3, halfLength 4 and rho 5.
        Vector3 A, R, M;
        float h, rho, halfLength;
        float closeness(const Vector3& q) const
        {
            const Vector3 p(q.x, 0.0f, q.z);
            // Squared distances with a little slack rule out most points before the exact tests.
            constexpr float slack = 1.001f;
            float seg = 0.0f;
            const Vector3 fromM = p - M;
            // The band is cut off by a circle about M through its corners, so on the centre line
            // it runs slightly beyond both ends: with rho 5 and halfLength 4, by one unit.
            if (fromM.sqrMagnitude() <= rho * rho * slack + 1e-6f && fromM.magnitude() <= rho) {
                const float e = std::fabs(Vector3::dot(fromM, R));
                // With h = 3, a point 1.5 to the side of the centre line gives (3 - 1.5) / 3 =
                // 0.5.
                seg = e > h ? 0.0f : (h - e) / h;
            }
            float disc = 0.0f;
            const Vector3 toA = A - p;
            if (toA.sqrMagnitude() < h * h * slack + 1e-6f) {
                const float d = toA.magnitude();
                // The round end fills the outside of a bend, where two bands leave a wedge open.
                // There is one at the start of each segment, so the path's last point gets none.
                disc = d < h ? 1.0f - d / h : 0.0f;
            }
            return std::max(seg, disc);
        }
    };
    // Needs i + 1 to be a valid point index. Heights are dropped, so a path over hills has the
    // same width as one on flat ground.
    Segment segment(std::size_t i) const
    {
        const Vector3 A(points[i].x, 0.0f, points[i].z), B(points[i + 1].x, 0.0f, points[i + 1].z);
        const Vector3 dir = (B - A).normalized();
        const Vector3 R(-dir.z, 0.0f, dir.x);
        const Vector3 M = (A + B) * 0.5f;
        const Vector3 K = B - R * h;
        return {A, R, M, h, (M - K).magnitude(), (B - A).magnitude() * 0.5f};
    }
    float best(const Vector3& q) const
    {
        // A path of one point has no segment, so its closeness is 0 everywhere.
        float b = 0.0f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            b = std::max(b, segment(i).closeness(q));
        return b;
    }
    // The pattern at a closeness: its lower half runs from the band's edge (row 0) to the centre line.
    float weightAt(float b) const
    {
        // With 64 rows, closeness 0 reads row 0, 0.5 reads row 16 and 1 reads row 32. A pattern
        // without rows fails the range test and weighs 0.
        const int row = static_cast<int>(b * (static_cast<float>(rows) * 0.5f));
        return row >= 0 && row < rows ? column[static_cast<std::size_t>(row)] : 0.0f;
    }
    float weight(const Vector3& q) const
    {
        if (points.empty())
            return 0.0f;
        // Far outside every segment's reach the band weighs as its edge.
        return weightAt(q.x < lo.x - h * 2 || q.x > hi.x + h * 2 || q.z < lo.z - h * 2 || q.z > hi.z + h * 2 ? 0.0f
                                                                                                             : best(q));
    }
    std::vector<Vector3> points;
    float h;
    std::vector<float> column;
    int rows = 0;
    Vector3 lo, hi;
};

const Texture2D* patternOf(const Masks& patterns, int id)
{
    return maskOf(patterns, id, "Path pattern");
}

// A path's weight at every cell of a grid of n × n cells across the terrain, its closeness found segment by segment
// near each segment only, so a path of thousands of points costs the ground it covers, not cells times segments.
// Reads the same weights as PathFrame::weight at the cells' points.
class PathCloseness
{
public:
    // Holds a reference to the frame, which must therefore live as long as this object. The cell
    // function is used during construction and not kept.
    PathCloseness(const PathFrame& frame, const Vector3& T, float S, int n,
                  const std::function<Vector3(int, int)>& cellPoint)
        : frame_(frame), edge_(frame.weightAt(0.0f))
    {
        if (frame.points.empty())
            return;
        const float h = frame.h;
        std::tie(c0_, c1_) = cellSpan(T.x, S, n, frame.lo.x - h * 2, frame.hi.x + h * 2);
        std::tie(r0_, r1_) = cellSpan(T.z, S, n, frame.lo.z - h * 2, frame.hi.z + h * 2);
        if (c1_ < c0_ || r1_ < r0_)
            return;
        rows_ = r1_ - r0_ + 1;
        best_.assign(static_cast<std::size_t>(c1_ - c0_ + 1) * rows_, 0.0f);
        for (std::size_t k = 0; k + 1 < frame.points.size(); ++k) {
            const PathFrame::Segment seg = frame.segment(k);
            // Half the length plus the half width covers both shapes: the circle about the
            // midpoint, whose radius is smaller than this sum, and the round end, which reaches
            // exactly that far. With 4 and 3 this is 7 against a radius of 5.
            const float reach = seg.halfLength + h;
            const auto [sc0, sc1] = cellSpan(T.x, S, n, seg.M.x - reach, seg.M.x + reach);
            const auto [sr0, sr1] = cellSpan(T.z, S, n, seg.M.z - reach, seg.M.z + reach);
            for (int c = std::max(c0_, sc0); c <= std::min(c1_, sc1); ++c)
                for (int r = std::max(r0_, sr0); r <= std::min(r1_, sr1); ++r) {
                    // Values are stored column by column with rows_ entries each. The same index
                    // formula is used when reading in weight, so both must change together.
                    float& b = best_[static_cast<std::size_t>(c - c0_) * rows_ + (r - r0_)];
                    // Overlapping segments keep the greater closeness, so a bend is not counted
                    // twice. The pattern is applied after this, since it need not rise with
                    // closeness.
                    b = std::max(b, seg.closeness(cellPoint(r, c)));
                }
        }
    }
    // The cells that can weigh anything: the path's own when its edge weighs nothing, else all.
    CellWindow window(int n) const
    {
        if (frame_.points.empty())
            return {};
        return edge_ != 0.0f ? CellWindow::all(n, n) : CellWindow{c0_, c1_, r0_, r1_};
    }
    float weight(int r, int c) const
    {
        if (frame_.points.empty())
            return 0.0f;
        // Outside the stored window closeness is 0, so the edge weight found at construction
        // applies.
        if (c < c0_ || c > c1_ || r < r0_ || r > r1_)
            return edge_;
        return frame_.weightAt(best_[static_cast<std::size_t>(c - c0_) * rows_ + (r - r0_)]);
    }

private:
    const PathFrame& frame_;
    float edge_;
    int c0_ = 0, c1_ = -1, r0_ = 0, r1_ = -1, rows_ = 0;
    std::vector<float> best_;
};

struct HeightPathSet
{
    // Prepares the raising and lowering paths in list order and leaves out those without points or
    // pattern.
    HeightPathSet(const std::vector<TerrainPath>& paths, const Masks& patterns)
    {
        for (const TerrainPath& p : paths) {
            if (p.pathPositions.empty() ||
                (p.pathAction != ModAction::LandscapeRaising && p.pathAction != ModAction::LandscapeLowering))
                continue;
            if (const Texture2D* pattern = patternOf(patterns, p.pathPattern))
                frames.push_back({PathFrame(p, *pattern), p.pathAction, p.pathStrength});
        }
    }
    float weight(const Vector3& q) const
    {
        float acc = 0.0f;
        for (const Entry& e : frames)
            acc = CombineOffsets(acc, signedStrength(e.action, e.frame.weight(q) * e.strength));
        // Not clamped, matching HeightPathsPass, which builds its weights without the clamp as
        // well.
        return acc;
    }
    struct Entry
    {
        PathFrame frame;
        ModAction action;
        float strength;
    };
    std::vector<Entry> frames;
};

} // namespace

// Builds the path's frame for each call, reading the pattern and copying the points; for many
// points of one path, make the frame once as ApplyHeightPath does.
float GetPathWeight(const TerrainPath& path, const Vector3& worldPos, const Masks& pathPatterns)
{
    if (path.pathPositions.empty())
        return 0.0f;
    const Texture2D* pattern = patternOf(pathPatterns, path.pathPattern);
    return pattern ? PathFrame(path, *pattern).weight(worldPos) : 0.0f;
}

float GetAllPathWeights(const std::vector<TerrainPath>& paths, const Vector3& worldPos, const Masks& pathPatterns)
{
    return HeightPathSet(paths, pathPatterns).weight(worldPos);
}

void ApplyHeightPath(Terrain& terrain, const TerrainPath& path, const Array2D<float>& defHeights,
                     const Masks& pathPatterns)
{
    const Texture2D* pattern = patternOf(pathPatterns, path.pathPattern);
    if (!pattern)
        return;
    const PathFrame frame(path, *pattern);
    const Grid g(terrain);
    Array2D<float> H = allHeights(terrain);
    // Base heights of another resolution end the call without an edit and without a message.
    if (defHeights.rows() != H.rows() || defHeights.columns() != H.columns())
        return;
    for (int c = 0; c < g.R; ++c)
        for (int r = 0; r < g.R; ++r) {
            // Each cell inside the path's surroundings is tested against all segments.
            // HeightPathsPass gets the same weights by visiting the cells near each segment
            // instead, which is cheaper for long paths.
            const float w = frame.weight(g.heightCell(r, c));
            if (w == 0.0f)
                continue;
            offsetHeight(H, defHeights, r, c, signedStrength(path.pathAction, w * path.pathStrength * 0.05f));
        }
    writeHeights(terrain, H);
}

namespace {

class HeightPathsPass : public HeightEditPass
{
public:
    HeightPathsPass(Terrain& terrain, const std::vector<TerrainPath>& paths, const Array2D<float>& defHeights,
                    const Masks& patterns)
        : HeightEditPass(terrain, defHeights, static_cast<int>(paths.size()), false), paths_(paths), patterns_(patterns)
    {
    }

private:
    // The band's weight is the pattern at the nearest approach to any segment (the largest of their closeness
    // values), so each segment raises that value only near itself, and the pattern is read once per cell after.
    std::int64_t fold(int i, Array2D<float>& acc, const Grid& g) override
    {
        const TerrainPath& path = paths_[static_cast<std::size_t>(i)];
        if (path.pathPositions.empty() || !changesHeight(path.pathAction))
            return 1;
        const Texture2D* pattern = patternOf(patterns_, path.pathPattern);
        if (!pattern)
            return 1;
        const PathFrame frame(path, *pattern);
        const float h = frame.h;
        // Away from every segment the band weighs as its edge; a pattern whose edge is not 0 weighs everywhere.
        const bool everywhere = frame.weightAt(0.0f) != 0.0f;
        const auto [c0, c1] =
            everywhere ? std::pair{0, g.R - 1} : cellSpan(g.T.x, g.S, g.R, frame.lo.x - h * 2, frame.hi.x + h * 2);
        const auto [r0, r1] =
            everywhere ? std::pair{0, g.R - 1} : cellSpan(g.T.z, g.S, g.R, frame.lo.z - h * 2, frame.hi.z + h * 2);
        if (c1 < c0 || r1 < r0)
            return 1;
        const int rows = r1 - r0 + 1;
        // Holds the greatest closeness per cell, stored column by column. The start value 0 stands
        // for the band's edge and is what a cell keeps when no segment comes near.
        std::vector<float> best(static_cast<std::size_t>(c1 - c0 + 1) * rows, 0.0f);
        // Counts the window once and then each visit by a segment, so that long winding paths use
        // up the frame's budget according to their real cost.
        std::int64_t visited = static_cast<std::int64_t>(best.size());
        for (std::size_t k = 0; k + 1 < frame.points.size(); ++k) {
            const PathFrame::Segment seg = frame.segment(k);
            const float reach = seg.halfLength + h;
            const auto [sc0, sc1] = cellSpan(g.T.x, g.S, g.R, seg.M.x - reach, seg.M.x + reach);
            const auto [sr0, sr1] = cellSpan(g.T.z, g.S, g.R, seg.M.z - reach, seg.M.z + reach);
            for (int c = std::max(c0, sc0); c <= std::min(c1, sc1); ++c)
                for (int r = std::max(r0, sr0); r <= std::min(r1, sr1); ++r) {
                    float& b = best[static_cast<std::size_t>(c - c0) * rows + (r - r0)];
                    b = std::max(b, seg.closeness(g.heightCell(r, c)));
                    ++visited;
                }
        }
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                const float w = frame.weightAt(best[static_cast<std::size_t>(c - c0) * rows + (r - r0)]);
                // The strength is applied before folding, so of two overlapping paths the one with
                // the stronger product wins and not simply the wider or later one.
                acc[r][c] = CombineOffsets(acc[r][c], signedStrength(path.pathAction, w * path.pathStrength));
            }
        return visited;
    }

    std::vector<TerrainPath> paths_;
    Masks patterns_;
};

} // namespace

std::unique_ptr<TerrainPass> AllHeightPathsPass(Terrain& terrain, const std::vector<TerrainPath>& paths,
                                                const Array2D<float>& defHeights, const Masks& pathPatterns)
{
    return std::make_unique<HeightPathsPass>(terrain, paths, defHeights, pathPatterns);
}

void ApplyAllHeightPaths(Terrain& terrain, const std::vector<TerrainPath>& paths, const Array2D<float>& defHeights,
                         const Masks& pathPatterns)
{
    AllHeightPathsPass(terrain, paths, defHeights, pathPatterns)->run(TerrainPass::All);
}

void ApplySmoothPath(Terrain& terrain, const TerrainPath& path, const Masks& pathPatterns)
{
    const Texture2D* pattern = patternOf(pathPatterns, path.pathPattern);
    if (!pattern)
        return;
    const PathFrame frame(path, *pattern);
    Array2D<float> H = allHeights(terrain);
    // The weight only picks the cells; every picked cell moves by the path's strength.
    const Grid g(terrain);
    // The frame is referenced and not copied here, so it must stay declared before this object and
    // unchanged while it is used.
    const PathCloseness near(frame, g.T, g.S, g.R, [&](int r, int c) { return g.heightCell(r, c); });
    // The strength is already in the weight, so 1 is passed for it. With strength 0 each weight is
    // 0, no cell is picked and the heights stay. The whole path shares one mean, so a long path
    // over a slope is drawn towards a single level.
    smoothCells(H, g, 1.0f, near.window(g.R), [&](int r, int c, const Vector3&) {
        return near.weight(r, c) != 0.0f ? clamp01(path.pathStrength) : 0.0f;
    });
    writeHeights(terrain, H);
}

void ApplyPaintPath(Terrain& terrain, const TerrainPath& path, const Masks& pathPatterns)
{
    const Texture2D* pattern = patternOf(pathPatterns, path.pathPattern);
    TerrainData& d = *terrain.terrainData();
    // For a paint path extraInt is the layer to paint; for an adding path the same field names the
    // object set or trees.
    if (!pattern || !indexOk(path.extraInt, static_cast<std::size_t>(d.alphamapLayers()), "Paint layer"))
        return;
    const PathFrame frame(path, *pattern);
    Array3D<float> splat = allWeights(terrain);
    const Grid g(terrain);
    const PathCloseness near(frame, g.T, g.S, g.A, [&](int r, int c) { return g.splatCell(r, c); });
    const CellWindow w = near.window(g.A);
    // An empty window must not reach paintCells, where an end of -1 on both axes stands for the
    // whole map.
    if (w.cells() > 0)
        paintCells(
            splat, path.extraInt, [&](int r, int c) { return g.splatCell(r, c); },
            [&](int r, int c, const Vector3&) { return near.weight(r, c) * path.pathStrength; }, w.c0, w.c1, w.r0,
            w.r1);
    d.setAlphamaps(0, 0, splat);
}

void ApplyRemoveExtraObjectsPath(Terrain& terrain, const TerrainPath& path, int seed, const Masks& pathPatterns,
                                 std::vector<TreeInstance>& removedTrees, std::vector<GameObject*>& removedExtraObjects,
                                 bool previewOnly)
{
    const Texture2D* pattern = patternOf(pathPatterns, path.pathPattern);
    if (!pattern)
        return;
    const PathFrame frame(path, *pattern);
    // Uses the exact weight per position. A pattern whose edge is not 0 therefore affects trees
    // and objects across the whole terrain.
    removeUnder(terrain, seed, removedTrees, removedExtraObjects, previewOnly,
                [&](const Vector3& p) { return frame.weight(p); });
}

int ApplyAddExtraObjectsPath(Terrain& terrain, GameObject* waterPlane, const TerrainPath& path,
                             const Masks& pathTextures, int seed, const std::vector<ExtraObjectArray>& dictionary,
                             float terrainSize, bool waterEnabled, std::vector<TreeInstance>& addedTrees,
                             std::vector<GameObject*>& addedExtraObjects, int lastPlacedExtraObjectID)
{
    const Texture2D* pattern = patternOf(pathTextures, path.pathPattern);
    if (!pattern)
        return lastPlacedExtraObjectID;
    const PathFrame frame(path, *pattern);
    // Plays the part of the stamp's size in the two counts below. For a value of 18 at strength 1
    // the path asks for 18 × 0.5 = 9 trees.
    const float area = GetPathAreaSize(path);
    return addUnder(
        terrain, waterPlane, seed, path.extraInt, static_cast<int>(area * 0.5f * path.pathStrength), dictionary,
        waterEnabled, addedTrees, addedExtraObjects, lastPlacedExtraObjectID,
        [&] { return GetRandomPointWithinPath(terrain, path); }, [&](const Vector3& p) { return frame.weight(p); },
        [&](const ExtraObjectArray& set) {
            return static_cast<int>(path.pathStrength *
                                    (static_cast<float>(set.baseObjectsCount) / (terrainSize / area)));
        });
}

float GetPathAreaSize(const TerrainPath& path)
{
    // Adds up the segment lengths in 3D, so climbs make the path longer. A path of one point has
    // length 0 and yields 0, so nothing is added along it.
    float L = 0.0f;
    for (std::size_t i = 0; i + 1 < path.pathPositions.size(); ++i)
        L += Vector3::distance(path.pathPositions[i], path.pathPositions[i + 1]);
    const float w = path.pathWidth;
    // Twice the product over the sum, a value that stays near the shorter side: length 90 and
    // width 10 give 900 / 50 = 18. The test avoids dividing by zero when both are 0.
    return L + w > 0.0f ? L * w / ((L + w) * 0.5f) : 0.0f;
}

Vector3 GetRandomPointWithinPath(const Terrain& terrain, const TerrainPath& path)
{
    const int n = static_cast<int>(path.pathPositions.size());
    Random& rng = random();
    // Picks a point of the path and not a place along its length, so short segments are filled
    // more densely. The draws come before the check for short paths, which keeps their number the
    // same for any path.
    const int i = rng.range(0, n);
    const float t = rng.value();
    const float s = rng.range(-1.0f, 1.0f);
    if (n < 2)
        return n == 1 ? path.pathPositions.front() : Vector3::zero();
    // The last point has no successor and uses the one before it. With three points, index 0 picks
    // the first segment and indices 1 and 2 the second, which is thus chosen twice as often.
    const int j = i + 1 < n ? i + 1 : i - 1;
    const Vector3 A = path.pathPositions[static_cast<std::size_t>(i)];
    const Vector3 B = path.pathPositions[static_cast<std::size_t>(j)];
    const Vector3 dir = (A - B).normalized();
    // Moves along the segment by t and then sideways by up to half the width. The height of this
    // sum is discarded and sampled from the terrain.
    const Vector3 p = A + (B - A) * t + Vector3::cross(dir, Vector3::up()) * (s * path.pathWidth / 2.0f);
    return {p.x, terrain.sampleHeight(p), p.z};
}

// ---- placement

void AlignByNormal(const Terrain& terrain, Transform* obj, Transform* frontSupport, Transform* rearSupport)
{
    if (!obj)
        return;
    // Without both supports the object takes the ground's normal at its own position and leans
    // with it sideways as well. Building forward from its right axis keeps the heading.
    if (!frontSupport || !rearSupport) {
        const Vector3 n = GetNormalAtPosition(terrain, obj->position());
        const Vector3 forward = Vector3::cross(obj->right(), n);
        obj->setRotation(Quaternion::lookRotation(forward, n));
        return;
    }
    const Vector3 front = frontSupport->position(), rear = rearSupport->position();
    // Just the supports' ground heights are used, not how high they hang now. If the ground is 1
    // higher under the front and they stand 4 apart, the object pitches up by about 14 degrees.
    const float hf = terrain.sampleHeight(front), hr = terrain.sampleHeight(rear);
    const Vector3 dir = Vector3(front.x - rear.x, hf - hr, front.z - rear.z).normalized();
    const Vector3 n = Vector3::cross(dir, obj->right());
    const Vector3 f = Vector3::projectOnPlane(obj->forward(), n);
    // World up is used here instead of n, so the object pitches with the slope but does not roll.
    // Its position is left unchanged in both cases.
    obj->setRotation(Quaternion::lookRotation(f, Vector3::up()));
}

float SignedDistancePlanePoint(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point)
{
    // Positive on the side the normal points to. The normal must have length 1 for this to be a
    // distance, and ProjectPointOnPlane depends on that too: a normal of length 2 would double the
    // value.
    return Vector3::dot(planeNormal, point - planePoint);
}

Vector3 ProjectPointOnPlane(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point)
{
    return point - planeNormal.normalized() * SignedDistancePlanePoint(planeNormal, planePoint, point);
}

} // namespace LevelEditorTools
