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
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace engine;

namespace LevelEditorTools {

namespace {

struct ToolkitState
{
    Random generator{0};
};

constexpr float Deg2Rad = 3.14159265358979f / 180.0f;

Transform* container(const char* name)
{
    if (GameObject* found = GameObject::find(name))
        return found->transform();
    return GameObject::create(name)->transform();
}

bool indexOk(int index, std::size_t size, const char* what)
{
    if (index >= 0 && static_cast<std::size_t>(index) < size)
        return true;
    Log::error(std::string(what) + " " + std::to_string(index) + " is not in its list of " + std::to_string(size) +
               "; the edit is skipped");
    return false;
}

// What a terrain operation needs of the grid, read once.
struct Grid
{
    explicit Grid(const Terrain& terrain)
        : data(*terrain.terrainData()), T(terrain.getPosition()), S(data.size().x), R(data.heightmapResolution()),
          A(data.alphamapResolution())
    {
    }
    Vector3 heightCell(int r, int c) const
    {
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
    Random& rng = random();
    TreeInstance tree;
    tree.prototypeIndex = rng.range(0, prototypes);
    const float angle = rng.range(0.0f, 360.0f);
    const float scale = rng.range(0.5f, 1.5f);
    tree.position = normalised;
    tree.widthScale = tree.heightScale = scale;
    tree.rotation = static_cast<float>(placedBefore) * angle * 3.14159265358979f / 180.0f;
    tree.color = {255, 255, 255, 255};
    tree.lightmapColor = {0, 0, 0, 0};
    trees.push_back(tree);
}

// Places one extra object of a set at p under "ExtraObjects", numbered `id`.
GameObject* placeExtraObject(const ExtraObjectArray& set, const Vector3& p, int id)
{
    if (set.templates.empty()) {
        Log::error("Extra-object set \"" + set.displayedName + "\" has no templates");
        return nullptr;
    }
    const int index = random().range(0, static_cast<int>(set.templates.size()));
    const GameObject* original = set.templates[static_cast<std::size_t>(index)].get();
    if (!original)
        return nullptr;
    GameObject* object = GameObject::instantiate(*original, p, original->transform()->rotation(), ExtraObjectsParent());
    object->addComponent<ExtraObject>()->ID = id;
    if (Prop* prop = object->getComponent<Prop>()) {
        const std::shared_ptr<LevelEditorResources> resources = editorResources();
        prop->propID = resources ? resources->propIndexOf(original) : -1;
        prop->Highlight(false);
    }
    if (PlacementSettings* settings = object->getComponent<PlacementSettings>())
        settings->ApplyRandomRotation();
    return object;
}

bool tooClose(const std::vector<Vector3>& placed, const Vector3& p, float spacing)
{
    return std::any_of(placed.begin(), placed.end(),
                       [&](const Vector3& q) { return Vector3::distance(p, q) < spacing; });
}

// Paints one layer by a weight per splat cell: the layer gains the weight, the others lose it, and the cell is
// renormalised. `cell` gives a splat cell's world point.
template <class Cell, class Weight> void paintCells(Array3D<float>& splat, int layer, Cell cell, Weight weight)
{
    const int layers = splat.layers();
    for (int c = 0; c < splat.columns(); ++c)
        for (int r = 0; r < splat.rows(); ++r) {
            const float m = weight(cell(r, c));
            if (m == 0.0f)
                continue;
            splat(r, c, layer) += m;
            float sum = 0.0f;
            for (int k = 0; k < layers; ++k) {
                float& w = splat(r, c, k);
                w = k == layer ? clamp01(w) : clamp01(w - m);
                sum += w;
            }
            if (sum > 0.0f)
                for (int k = 0; k < layers; ++k)
                    splat(r, c, k) /= sum;
        }
}

void writeHeights(Terrain& terrain, const Array2D<float>& heights)
{
    terrain.terrainData()->setHeights(0, 0, heights);
}

} // namespace

Random& random()
{
    return Runtime::current().state<ToolkitState>().generator;
}

Transform* PropsParent()
{
    return container("PropsParent");
}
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

std::shared_ptr<LevelEditorResources> editorResources()
{
    return Content::loadAsset<LevelEditorResources>(LevelEditorResources::assetPath);
}

void ResetTerrain(Terrain& terrain)
{
    TerrainData& d = *terrain.terrainData();
    Array3D<float> splat(d.alphamapHeight(), d.alphamapWidth(), d.alphamapLayers(), 0.0f);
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

float GetStampStrength(float stampRot, const Vector3& stampPos, float stampSize, const Vector3& worldPos,
                       const Texture2D& stampTexture)
{
    const float a = stampRot * Deg2Rad;
    const Vector3 f(std::sin(a), 0.0f, std::cos(a));
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    const float dx = worldPos.x - stampPos.x, dz = worldPos.z - stampPos.y;
    const float fc = dx * f.x + dz * f.z;
    if (std::fabs(fc) > stampSize)
        return 0.0f;
    const float rc = dx * r.x + dz * r.z;
    if (std::fabs(rc) > stampSize)
        return 0.0f;
    const int w = stampTexture.width();
    const int column = static_cast<int>((rc / stampSize * 0.5f + 0.5f) * w);
    const int row = static_cast<int>((fc / stampSize * 0.5f + 0.5f) * w);
    return stampTexture.getPixel(column, row).r;
}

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
    const long long index = static_cast<long long>(row) * stampTexWidth + column;
    return index >= 0 && index < static_cast<long long>(stampPixels.size())
               ? stampPixels[static_cast<std::size_t>(index)].r
               : 0.0f;
}

float CombineOffsets(float d, float n)
{
    if (d < 0.0f && n < 0.0f)
        return std::min(d, n);
    if (d > 0.0f && n > 0.0f)
        return std::max(d, n);
    return d + n;
}

float DistanceFromCenter(const Terrain& terrain, int x, int y)
{
    const float half = terrain.terrainData()->heightmapResolution() / 2.0f;
    const float dx = x - half, dy = y - half;
    return std::sqrt(dx * dx + dy * dy) / half;
}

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
    return terrain.terrainData()->getInterpolatedNormal((pos.x - T.x) / S.x, (pos.z - T.z) / S.z);
}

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

void GenerateStampBasedTerrain(Terrain& terrain, const Masks& masks, int seed, float terrainSize, bool flatCenter,
                               float bumpsStrength)
{
    if (masks.empty()) {
        Log::error("Terrain generation needs at least one generation mask");
        return;
    }
    Random& rng = random();
    rng.seed(seed);
    TerrainData& data = *terrain.terrainData();
    data.setSize({terrainSize, 500.0f, terrainSize});
    const Grid g(terrain);
    const Array2D<float> B = allHeights(terrain);
    const int count = rng.range(3, 10);
    // The flat-centre factor depends on the cell only.
    Array2D<float> F(g.R, g.R, 1.0f);
    if (flatCenter)
        for (int r = 0; r < g.R; ++r)
            for (int c = 0; c < g.R; ++c) {
                const float d = DistanceFromCenter(terrain, c, r);
                F[r][c] = d * d;
            }
    for (int i = 0; i < count; ++i) {
        const float u1 = rng.value();
        const float x = g.T.x + g.S * u1;
        const float u2 = rng.value();
        // The stamp's centre z is the ground height sampled there: the mask lookup reads its second component as z.
        const float h = terrain.sampleHeight({x, 0.0f, g.T.z + g.S * u2});
        const int rotation = rng.range(0, 360);
        const float size = rng.range(100.0f, 500.0f);
        const float k = rng.range(0.1f, 0.3f);
        const Texture2D& mask = *masks[static_cast<std::size_t>(rng.range(0, static_cast<int>(masks.size())))];
        const StampFrame frame(static_cast<float>(rotation), x, h, size, mask);
        Array2D<float> C = allHeights(terrain);
        const float scale = k / (terrainSize / size) / (500.0f / terrainSize) * bumpsStrength;
        for (int c = 0; c < g.R; ++c)
            for (int r = 0; r < g.R; ++r) {
                const Vector3 p = g.heightCell(r, c);
                if (!frame.near(p))
                    continue;
                const float m = frame.at(p);
                if (m == 0.0f)
                    continue;
                const float n = m * scale * F[r][c];
                C[r][c] = B[r][c] + CombineOffsets(C[r][c] - B[r][c], n);
            }
        SmoothTerrain(C);
        writeHeights(terrain, C);
    }
}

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
            H[r][c] = F * (p * bumpsStrength) / (500.0f / terrainSize) + 0.5f;
        }
    writeHeights(terrain, H);
}

void SmoothTerrain(Array2D<float>& h)
{
    const int R = h.rows(), C = h.columns();
    for (int c = 0; c + 1 < C; ++c)
        for (int r = 0; r + 1 < R; ++r) {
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
    waterPlane->transform()->setPosition({T.x + S.x / 2.0f, T.y + S.y * waterHeight, T.z + S.z / 2.0f});
    if (MeshRenderer* r = waterPlane->getComponent<MeshRenderer>())
        r->setSharedMaterial(frozenWater ? frozenWaterMaterial : baseWaterMaterial);
}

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

void PaintRockAndWaterTextures(Terrain& terrain, GameObject* waterPlane, bool waterEnabled, bool frozenWater,
                               int underwaterTextureID, int rockTextureID, float minRockAngle, float maxRockAngle,
                               int mainTextureID)
{
    TerrainData& d = *terrain.terrainData();
    const auto layers = static_cast<std::size_t>(d.alphamapLayers());
    if (!indexOk(underwaterTextureID, layers, "Underwater layer") || !indexOk(rockTextureID, layers, "Rock layer") ||
        !indexOk(mainTextureID, layers, "Main layer"))
        return;
    const Grid g(terrain);
    Array3D<float> splat = allWeights(terrain);
    const float water = waterHeightOf(waterPlane);
    const int L = splat.layers();
    // Moves weight to one layer, scaling the others to share the rest; false when the others had none.
    auto give = [&](int r, int c, int layer, float amount) {
        float others = 0.0f;
        for (int k = 0; k < L; ++k)
            if (k != layer)
                others += splat(r, c, k);
        for (int k = 0; k < L; ++k)
            if (k != layer)
                splat(r, c, k) = others > 0.0f ? (1.0f - amount) * splat(r, c, k) / others : 0.0f;
        splat(r, c, layer) = amount;
        return others > 0.0f;
    };
    for (int c = 0; c < splat.columns(); ++c)
        for (int r = 0; r < splat.rows(); ++r) {
            const Vector3 p = g.splatCell(r, c);
            const float h = terrain.sampleHeight(p);
            const float u = waterEnabled && !frozenWater && h - 0.3f < water ? 0.9f : 0.0f;
            give(r, c, underwaterTextureID, u);
            const Vector3 n = d.getInterpolatedNormal(static_cast<float>(c) / g.A, static_cast<float>(r) / g.A);
            const float angle = Vector3::angle(n, Vector3::up());
            const float rock =
                minRockAngle == maxRockAngle ? 0.0f : clamp01((angle - minRockAngle) / (maxRockAngle - minRockAngle));
            if (!give(r, c, rockTextureID, rock) && rockTextureID != mainTextureID)
                splat(r, c, mainTextureID) = 1.0f - rock;
        }
    d.setAlphamaps(0, 0, splat);
}

// ---- trees, extra objects, cliffs

void PlaceTrees(Terrain& terrain, GameObject* waterPlane, int seed, float terrainSize, int maxTreesCount,
                float treesDensity, bool treesByEdgesOnly)
{
    Random& rng = random();
    rng.seed(seed);
    TerrainData& d = *terrain.terrainData();
    d.setTreeInstances({});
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
    for (int tries = 0; tries < 100000 && static_cast<float>(trees.size()) < target; ++tries) {
        const float u = rng.value(), v = rng.value(), q = rng.value();
        float dist = DistanceFromCenter(u, v);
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

int PlaceExtraObjects(Terrain& terrain, GameObject* waterPlane, int seed,
                      const std::array<ExtraObjectReference, 3>& usedExtraObjects,
                      const std::vector<ExtraObjectArray>& dictionary, float terrainSize)
{
    Random& rng = random();
    rng.seed(seed);
    GameObject::destroyImmediate(ExtraObjectsParent()->gameObject());
    int next = 0;
    const bool water = waterShown(waterPlane);
    const float waterY = waterHeightOf(waterPlane);
    for (const ExtraObjectReference& slot : usedExtraObjects) {
        if (slot.arrayID == -1)
            continue;
        if (!indexOk(slot.arrayID, dictionary.size(), "Extra-object set"))
            break;
        const ExtraObjectArray& set = dictionary[static_cast<std::size_t>(slot.arrayID)];
        std::vector<Vector3> placed;
        const float target = slot.density * (static_cast<float>(set.baseObjectsCount) / (500.0f / terrainSize));
        if (target <= 0.0f)
            continue;
        for (int tries = 0; tries < 1000 && static_cast<float>(placed.size()) < target; ++tries) {
            const Vector3 p = GetRandomPointOnTerrain(terrain);
            float dist = DistanceFromCenter(terrain, p);
            if (dist < 0.4f)
                dist = 0.0f;
            const float threshold = slot.onlyByEdges ? dist * dist : 1.0f;
            const float q = rng.value();
            const bool good = q < threshold && !tooClose(placed, p, set.minDistanceInterval);
            if ((water && p.y < waterY) || !good)
                continue;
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
    if (cliffTemplates.empty())
        return;
    Random& rng = random();
    rng.seed(seed);
    GameObject::destroyImmediate(CliffsParent()->gameObject());
    const int count = static_cast<int>(static_cast<float>(baseCliffsCount) / (500.0f / terrainSize));
    std::vector<Vector3> placed;
    for (int tries = 0; tries < 10000 && static_cast<int>(placed.size()) < count; ++tries) {
        const Vector3 p = GetRandomPointOnTerrain(terrain);
        const float angle = Vector3::angle(GetNormalAtPosition(terrain, p), Vector3::up());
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
    random().seed(seed);
    setOntoGround(terrain, ExtraObjectsParent());
}

void CorrectCliffsPositions(Terrain& terrain)
{
    setOntoGround(terrain, CliffsParent());
}

void RemoveIgnoredExtraObjects(const std::vector<int>& ignored)
{
    for (GameObject* o : GetAllChildren(ExtraObjectsParent()))
        if (const ExtraObject* tag = o->getComponent<ExtraObject>())
            if (std::find(ignored.begin(), ignored.end(), tag->ID) != ignored.end())
                GameObject::destroyImmediate(o);
}

// ---- stamps

namespace {

float signedStrength(ModAction action, float value)
{
    return action == ModAction::LandscapeLowering ? -value : value;
}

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
            const float n = signedStrength(stamp.stampAction, m * stamp.stampStrength * 0.05f);
            H[r][c] = defHeights[r][c] + CombineOffsets(H[r][c] - defHeights[r][c], n);
        }
    writeHeights(terrain, H);
}

namespace {
// Raising and lowering stamps with their masks fetched once.
struct HeightStampSet
{
    HeightStampSet(const std::vector<TerrainStamp>& stamps, const Masks& masks)
    {
        for (const TerrainStamp& s : stamps) {
            if (s.stampAction != ModAction::LandscapeRaising && s.stampAction != ModAction::LandscapeLowering)
                continue;
            if (const Texture2D* mask = maskOf(masks, s.stampTextureID, "Stamp mask"))
                frames.push_back({frameOf(s, *mask), s.stampAction, s.stampStrength});
        }
    }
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

void ApplyAllHeightStamps(Terrain& terrain, const std::vector<TerrainStamp>& stamps, const Array2D<float>& defHeights,
                          const Masks& stampTextures)
{
    const HeightStampSet set(stamps, stampTextures);
    const Grid g(terrain);
    Array2D<float> H = allHeights(terrain);
    if (defHeights.rows() != H.rows() || defHeights.columns() != H.columns()) {
        Log::error("Base heights do not match the terrain; the stamps are skipped");
        return;
    }
    for (int c = 0; c < g.R; ++c)
        for (int r = 0; r < g.R; ++r) {
            const float w = set.weight(g.heightCell(r, c));
            if (w == 0.0f)
                continue;
            H[r][c] = defHeights[r][c] + CombineOffsets(H[r][c] - defHeights[r][c], w * 0.05f);
        }
    writeHeights(terrain, H);
}

float GetAllHeightStampsWeight(const std::vector<TerrainStamp>& stamps, const Vector3& worldPos,
                               const Masks& stampTextures)
{
    return HeightStampSet(stamps, stampTextures).weight(worldPos);
}

namespace {
template <class Weight> void smoothCells(Array2D<float>& H, const Grid& g, float strength, Weight weight)
{
    double sum = 0.0;
    int n = 0;
    std::vector<std::pair<int, float>> cells;
    for (int c = 0; c < g.R; ++c)
        for (int r = 0; r < g.R; ++r) {
            const float m = weight(g.heightCell(r, c));
            if (m == 0.0f)
                continue;
            sum += H[r][c];
            ++n;
            cells.emplace_back(r * g.R + c, m);
        }
    if (n == 0)
        return;
    const float M = static_cast<float>(sum / n);
    for (const auto& [index, m] : cells) {
        float& h = H[index / g.R][index % g.R];
        h = h + (M - h) * clamp01(m * strength);
    }
}
} // namespace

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

void ApplySmoothStampFast(Terrain& terrain, Array2D<float>& heights, const TerrainStamp& stamp, int stampTexWidth,
                          const std::vector<Color>& stampColors)
{
    const Grid g(terrain);
    if (heights.rows() != g.R || heights.columns() != g.R)
        return;
    const float a = stamp.stampRotation * Deg2Rad;
    const Vector3 f(std::sin(a), 0.0f, std::cos(a));
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    const Vector3 centre(stamp.stampPosition.x, 0.0f, stamp.stampPosition.y);
    smoothCells(heights, g, stamp.stampStrength, [&](const Vector3& p) {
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

void ApplyPaintStampFast(const TerrainData& terData, const Vector3& terrainPos, Array3D<float>& splatMap,
                         const std::vector<Color>& stampColors, int stampWidth, float stampRotation,
                         const Vector3& stampPosition, float stampSize, int paintTextureID)
{
    if (!indexOk(paintTextureID, static_cast<std::size_t>(splatMap.layers()), "Paint layer"))
        return;
    const float a = stampRotation * Deg2Rad;
    const Vector3 f(std::sin(a), 0.0f, std::cos(a));
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    const Vector3 centre(stampPosition.x, 0.0f, stampPosition.y);
    const float S = terData.size().x;
    const int A = splatMap.rows();
    auto cell = [&](int row, int column) {
        return Vector3(terrainPos.x + static_cast<float>(column) / A * S, 0.0f,
                       terrainPos.z + static_cast<float>(row) / A * S);
    };
    paintCells(splatMap, paintTextureID, cell, [&](const Vector3& p) {
        return GetStampStrengthFast(f, r, centre, stampSize, p, stampWidth, stampColors);
    });
}

namespace {
template <class Weight>
void removeUnder(Terrain& terrain, int seed, std::vector<TreeInstance>& removedTrees,
                 std::vector<GameObject*>& removedExtraObjects, bool previewOnly, Weight weight)
{
    Random& rng = random();
    rng.seed(seed);
    removedTrees.clear();
    removedExtraObjects.clear();
    TerrainData& d = *terrain.terrainData();
    const Vector3 T = terrain.getPosition();
    const float S = d.size().x;
    std::vector<TreeInstance> kept;
    for (const TreeInstance& tree : d.treeInstances()) {
        const float m = weight(T + tree.position * S);
        if (m != 0.0f && rng.value() < m) {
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
        for (int tries = 0; tries < 1000 && static_cast<int>(addedTrees.size()) < count; ++tries) {
            const Vector3 p = point();
            const float m = weight(p);
            if (m == 0.0f)
                continue;
            const float q = rng.value();
            if ((water && p.y < waterY) || q >= m)
                continue;
            std::vector<TreeInstance> one;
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
            GameObject* o = placeExtraObject(set, p, next);
            if (!o)
                break;
            ++next;
            placed.push_back(p);
            addedExtraObjects.push_back(o);
        }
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
    const int trees = static_cast<int>(stamp.stampSize * 0.5f * stamp.stampStrength);
    return addUnder(
        terrain, waterPlane, seed, stamp.extraInt, trees, dictionary, waterEnabled, addedTrees, addedExtraObjects,
        lastPlacedExtraObjectID, [&] { return GetRandomPointWithinStamp(terrain, stamp); },
        [&](const Vector3& p) { return frame.at(p); },
        [&](const ExtraObjectArray& set) {
            return static_cast<int>(stamp.stampStrength *
                                    (static_cast<float>(set.baseObjectsCount) / (terrainSize / stamp.stampSize)));
        });
}

Vector3 GetRandomPointWithinStamp(const Terrain& terrain, const TerrainStamp& stamp)
{
    Vector3 v = random().onUnitSphere();
    v.y = 0.0f;
    v = v.normalized();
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
        ApplyPaintStamp(terrain, *mask, s.stampRotation, {s.stampPosition.x, s.stampPosition.z, 0.0f}, s.stampSize,
                        resources->mudTextureID);
    }
}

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
    PathFrame(const TerrainPath& path, const Texture2D& pattern) : points(path.pathPositions), h(path.pathWidth / 2.0f)
    {
        const int H = pattern.height();
        column.resize(static_cast<std::size_t>(std::max(H, 1)));
        for (int y = 0; y < H; ++y)
            column[static_cast<std::size_t>(y)] = pattern.getPixel(0, y).a;
        rows = H;
        lo = hi = points.empty() ? Vector3::zero() : points.front();
        for (const Vector3& p : points) {
            lo = Vector3::min(lo, p);
            hi = Vector3::max(hi, p);
        }
    }
    float best(const Vector3& q) const
    {
        float b = 0.0f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 A(points[i].x, 0.0f, points[i].z), B(points[i + 1].x, 0.0f, points[i + 1].z);
            const Vector3 p(q.x, 0.0f, q.z);
            const Vector3 dir = (B - A).normalized();
            const Vector3 R(-dir.z, 0.0f, dir.x);
            const Vector3 M = (A + B) * 0.5f;
            const Vector3 K = B - R * h;
            const float rho = (M - K).magnitude();
            float seg = 0.0f;
            if ((p - M).magnitude() <= rho) {
                const float e = std::fabs(Vector3::dot(p - M, R));
                seg = e > h ? 0.0f : (h - e) / h;
            }
            const float toA = (A - p).magnitude();
            const float disc = toA < h ? 1.0f - toA / h : 0.0f;
            b = std::max({b, seg, disc});
        }
        return b;
    }
    float weight(const Vector3& q) const
    {
        if (points.empty())
            return 0.0f;
        // Far outside every segment's reach the band weighs as its edge.
        const float b =
            q.x < lo.x - h * 2 || q.x > hi.x + h * 2 || q.z < lo.z - h * 2 || q.z > hi.z + h * 2 ? 0.0f : best(q);
        const int row = static_cast<int>(b * (static_cast<float>(rows) * 0.5f));
        return row >= 0 && row < rows ? column[static_cast<std::size_t>(row)] : 0.0f;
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

struct HeightPathSet
{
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
    if (defHeights.rows() != H.rows() || defHeights.columns() != H.columns())
        return;
    for (int c = 0; c < g.R; ++c)
        for (int r = 0; r < g.R; ++r) {
            const float w = frame.weight(g.heightCell(r, c));
            if (w == 0.0f)
                continue;
            const float n = signedStrength(path.pathAction, w * path.pathStrength * 0.05f);
            H[r][c] = defHeights[r][c] + CombineOffsets(H[r][c] - defHeights[r][c], n);
        }
    writeHeights(terrain, H);
}

void ApplyAllHeightPaths(Terrain& terrain, const std::vector<TerrainPath>& paths, const Array2D<float>& defHeights,
                         const Masks& pathPatterns)
{
    const HeightPathSet set(paths, pathPatterns);
    const Grid g(terrain);
    Array2D<float> H = allHeights(terrain);
    if (defHeights.rows() != H.rows() || defHeights.columns() != H.columns())
        return;
    for (int c = 0; c < g.R; ++c)
        for (int r = 0; r < g.R; ++r) {
            const float W = set.weight(g.heightCell(r, c));
            if (W == 0.0f)
                continue;
            H[r][c] = defHeights[r][c] + CombineOffsets(H[r][c] - defHeights[r][c], W * 0.05f);
        }
    writeHeights(terrain, H);
}

void ApplySmoothPath(Terrain& terrain, const TerrainPath& path, const Masks& pathPatterns)
{
    const Texture2D* pattern = patternOf(pathPatterns, path.pathPattern);
    if (!pattern)
        return;
    const PathFrame frame(path, *pattern);
    Array2D<float> H = allHeights(terrain);
    // The weight only picks the cells; every picked cell moves by the path's strength.
    smoothCells(H, Grid(terrain), 1.0f,
                [&](const Vector3& p) { return frame.weight(p) != 0.0f ? clamp01(path.pathStrength) : 0.0f; });
    writeHeights(terrain, H);
}

void ApplyPaintPath(Terrain& terrain, const TerrainPath& path, const Masks& pathPatterns)
{
    const Texture2D* pattern = patternOf(pathPatterns, path.pathPattern);
    TerrainData& d = *terrain.terrainData();
    if (!pattern || !indexOk(path.extraInt, static_cast<std::size_t>(d.alphamapLayers()), "Paint layer"))
        return;
    const PathFrame frame(path, *pattern);
    Array3D<float> splat = allWeights(terrain);
    const Grid g(terrain);
    paintCells(
        splat, path.extraInt, [&](int r, int c) { return g.splatCell(r, c); },
        [&](const Vector3& p) { return frame.weight(p) * path.pathStrength; });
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
    float L = 0.0f;
    for (std::size_t i = 0; i + 1 < path.pathPositions.size(); ++i)
        L += Vector3::distance(path.pathPositions[i], path.pathPositions[i + 1]);
    const float w = path.pathWidth;
    return L + w > 0.0f ? L * w / ((L + w) * 0.5f) : 0.0f;
}

Vector3 GetRandomPointWithinPath(const Terrain& terrain, const TerrainPath& path)
{
    const int n = static_cast<int>(path.pathPositions.size());
    Random& rng = random();
    const int i = rng.range(0, n);
    const float t = rng.value();
    const float s = rng.range(-1.0f, 1.0f);
    if (n < 2)
        return n == 1 ? path.pathPositions.front() : Vector3::zero();
    const int j = i + 1 < n ? i + 1 : i - 1;
    const Vector3 A = path.pathPositions[static_cast<std::size_t>(i)];
    const Vector3 B = path.pathPositions[static_cast<std::size_t>(j)];
    const Vector3 dir = (A - B).normalized();
    const Vector3 p = A + (B - A) * t + Vector3::cross(dir, Vector3::up()) * (s * path.pathWidth / 2.0f);
    return {p.x, terrain.sampleHeight(p), p.z};
}

// ---- placement

void AlignByNormal(const Terrain& terrain, Transform* obj, Transform* frontSupport, Transform* rearSupport)
{
    if (!obj)
        return;
    if (!frontSupport || !rearSupport) {
        const Vector3 n = GetNormalAtPosition(terrain, obj->position());
        const Vector3 forward = Vector3::cross(obj->right(), n);
        obj->setRotation(Quaternion::lookRotation(forward, n));
        return;
    }
    const Vector3 front = frontSupport->position(), rear = rearSupport->position();
    const float hf = terrain.sampleHeight(front), hr = terrain.sampleHeight(rear);
    const Vector3 dir = Vector3(front.x - rear.x, hf - hr, front.z - rear.z).normalized();
    const Vector3 n = Vector3::cross(dir, obj->right());
    const Vector3 f = Vector3::projectOnPlane(obj->forward(), n);
    obj->setRotation(Quaternion::lookRotation(f, Vector3::up()));
}

float SignedDistancePlanePoint(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point)
{
    return Vector3::dot(planeNormal, point - planePoint);
}

Vector3 ProjectPointOnPlane(const Vector3& planeNormal, const Vector3& planePoint, const Vector3& point)
{
    return point - planeNormal.normalized() * SignedDistancePlanePoint(planeNormal, planePoint, point);
}

} // namespace LevelEditorTools
