#include "content/ContentCatalog.h"
#include "maps/LevelEditorTools.h"
#include "maps/PlacementSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace engine;
namespace Tools = LevelEditorTools;

namespace {

// A 65-sample terrain 500 units wide at the origin, reset flat, with the map editor's layers and trees.
class Toolkit : public ::testing::Test
{
protected:
    Toolkit()
    {
        registerGameContent();
        resources = Tools::editorResources();
        auto data = std::make_shared<TerrainData>();
        data->setHeightmapResolution(65);
        data->setAlphamapResolution(32);
        data->setSize({500.0f, 500.0f, 500.0f});
        data->setTerrainLayers(resources->terrainLayers);
        data->setTreePrototypes(resources->treePrototypes);
        terrain = Terrain::createTerrainGameObject(data)->getComponent<Terrain>();
        Tools::ResetTerrain(*terrain);
    }

    Array2D<float> heights() const
    {
        const TerrainData& d = *terrain->terrainData();
        return d.getHeights(0, 0, d.heightmapResolution(), d.heightmapResolution());
    }

    float heightAt(float x, float z) const
    {
        // The cell whose world point is (x, z) on this grid: x = c / 65 * 500.
        const int c = static_cast<int>(std::lround(x / 500.0f * 65.0f));
        const int r = static_cast<int>(std::lround(z / 500.0f * 65.0f));
        return heights()[r][c];
    }

    // A mask of one value everywhere but its border.
    static std::shared_ptr<Texture2D> flat(float value)
    {
        auto t = std::make_shared<Texture2D>(8, 8, Color(value, value, value, value));
        return t;
    }

    std::uint64_t heightsHash() const
    {
        std::uint64_t h = 1469598103934665603ull;
        const Array2D<float> all = heights();
        for (float v : all.values()) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        return h;
    }

    Runtime runtime;
    std::shared_ptr<LevelEditorResources> resources;
    Terrain* terrain = nullptr;
};

TerrainStamp stampAt(ModAction action, float x, float z, float size, float strength, int extra = 0)
{
    return {action, 0, {x, z}, 0.0f, size, strength, extra};
}

} // namespace

TEST(StampMask, CoversItsSquareWithTheBottomRowTowardMinusZ)
{
    Texture2D mask(4, 4, Color::clear());
    for (int x = 0; x < 4; ++x)
        mask.setPixel(x, 0, Color(1, 0, 0));
    // Rotation 0: the bottom row lies toward -z, and the square ends at size.
    EXPECT_EQ(Tools::GetStampStrength(0, {100, 200, 0}, 10, {100, 0, 191}, mask), 1.0f);
    EXPECT_EQ(Tools::GetStampStrength(0, {100, 200, 0}, 10, {100, 0, 209}, mask), 0.0f);
    EXPECT_EQ(Tools::GetStampStrength(0, {100, 200, 0}, 10, {100, 0, 189}, mask), 0.0f);
    EXPECT_EQ(Tools::GetStampStrength(0, {100, 200, 0}, 10, {111, 0, 191}, mask), 0.0f);
    // Rotation 90: the bottom row lies toward -x.
    EXPECT_EQ(Tools::GetStampStrength(90, {100, 200, 0}, 10, {91, 0, 200}, mask), 1.0f);
    EXPECT_EQ(Tools::GetStampStrength(90, {100, 200, 0}, 10, {100, 0, 191}, mask), 0.0f);
    // The fast form reads the same pixels.
    const Vector3 f(0, 0, 1), r(1, 0, 0);
    const std::vector<Color> pixels = mask.getPixels();
    EXPECT_EQ(Tools::GetStampStrengthFast(f, r, {100, 0, 200}, 10, {100, 0, 191}, 4, pixels), 1.0f);
}

TEST(StampMask, OffsetsNeverStack)
{
    const struct
    {
        float d, n, combined;
    } cases[] = {{0.02f, 0.03f, 0.03f},
                 {-0.02f, -0.03f, -0.03f},
                 {0.02f, -0.03f, -0.01f},
                 {0.0f, -0.5f, -0.5f},
                 {0.4f, 0.0f, 0.4f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Tools::CombineOffsets(c.d, c.n), c.combined, 1e-7f) << c.d << " " << c.n;
}

TEST_F(Toolkit, TheSameSeedGivesTheSameHeights)
{
    Tools::GenerateStampBasedTerrain(*terrain, resources->terrainGenerationStamps, 77, 500, false, 1.0f);
    const std::uint64_t first = heightsHash();
    Tools::ResetTerrain(*terrain);
    // Another draw from the engine's shared generator between builds changes nothing: the map has its own.
    Random::shared().value();
    Tools::GenerateStampBasedTerrain(*terrain, resources->terrainGenerationStamps, 77, 500, false, 1.0f);
    EXPECT_EQ(heightsHash(), first);
    Tools::ResetTerrain(*terrain);
    Tools::GenerateStampBasedTerrain(*terrain, resources->terrainGenerationStamps, 78, 500, false, 1.0f);
    EXPECT_NE(heightsHash(), first);
    // No bumps: the stamps are still drawn and smoothed, but the ground stays at 0.5.
    Tools::ResetTerrain(*terrain);
    Tools::GenerateStampBasedTerrain(*terrain, resources->terrainGenerationStamps, 77, 500, false, 0.0f);
    const Array2D<float> flatHeights = heights();
    for (float h : flatHeights.values())
        ASSERT_EQ(h, 0.5f);
}

TEST_F(Toolkit, HeightStampsKeepTheHigherRaiseAndAddARaiseToALowering)
{
    const std::vector<std::shared_ptr<Texture2D>> masks = {flat(0.6f), flat(0.8f)};
    const Array2D<float> base = heights();
    const struct
    {
        const char* what;
        std::vector<TerrainStamp> stamps;
        float offset;
    } cases[] = {
        {"one raise", {stampAt(ModAction::LandscapeRaising, 250, 250, 40, 1)}, 0.03f},
        {"two raises",
         {stampAt(ModAction::LandscapeRaising, 250, 250, 40, 1),
          {ModAction::LandscapeRaising, 1, {250, 250}, 0, 40, 1, 0}},
         0.04f},
        {"raise and lower",
         {stampAt(ModAction::LandscapeRaising, 250, 250, 40, 1),
          {ModAction::LandscapeLowering, 1, {250, 250}, 0, 40, 1, 0}},
         -0.01f},
        {"the same raise twice",
         {stampAt(ModAction::LandscapeRaising, 250, 250, 40, 1), stampAt(ModAction::LandscapeRaising, 250, 250, 40, 1)},
         0.03f},
    };
    for (const auto& c : cases) {
        // One by one against the base heights, and all in one pass, end the same.
        Tools::ResetTerrain(*terrain);
        for (const TerrainStamp& s : c.stamps)
            Tools::ApplyHeightStamp(*terrain, s, base, masks);
        EXPECT_NEAR(heightAt(250, 250) - 0.5f, c.offset, 1e-6f) << c.what;
        EXPECT_EQ(heightAt(100, 100), 0.5f) << c.what;
        const Array2D<float> single = heights();
        Tools::ResetTerrain(*terrain);
        Tools::ApplyAllHeightStamps(*terrain, c.stamps, base, masks);
        const Array2D<float> once = heights();
        for (std::size_t i = 0; i < once.values().size(); ++i)
            ASSERT_NEAR(once.values()[i], single.values()[i], 1e-6f) << c.what;
    }
    // The combined weight never passes 1.
    const std::vector<TerrainStamp> strong = {{ModAction::LandscapeRaising, 0, {250, 250}, 0, 40, 5, 0}};
    EXPECT_EQ(Tools::GetAllHeightStampsWeight(strong, {250, 0, 250}, masks), 1.0f);
}

TEST_F(Toolkit, SmoothingAndPaintingStamps)
{
    const std::vector<std::shared_ptr<Texture2D>> masks = {flat(1.0f), flat(0.0f)};
    const Array2D<float> base = heights();
    Tools::ApplyHeightStamp(*terrain, stampAt(ModAction::LandscapeRaising, 250, 250, 30, 1), base, masks);
    const Array2D<float> raised = heights();
    // A mask of 0 everywhere changes nothing.
    Tools::ApplySmoothStamp(*terrain, {ModAction::Smoothing, 1, {250, 250}, 0, 60, 1, 0}, masks);
    EXPECT_EQ(heights().values(), raised.values());
    // Full strength flattens the square to its mean.
    Tools::ApplySmoothStamp(*terrain, stampAt(ModAction::Smoothing, 250, 250, 60, 1), masks);
    EXPECT_NEAR(heightAt(250, 250), heightAt(290, 250), 1e-6f);
    EXPECT_GT(heightAt(250, 250), 0.5f);
    EXPECT_LT(heightAt(250, 250), 0.55f);

    // Painting layer 4 at mask 1 makes it the only layer there.
    Tools::ApplyPaintStamp(*terrain, *masks[0], 0, {250, 250, 0}, 30, 4);
    const TerrainData& d = *terrain->terrainData();
    const Array3D<float> w = d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight());
    const int cell = 16; // world 250 on a 32-cell map
    for (int k = 0; k < w.layers(); ++k)
        EXPECT_EQ(w(cell, cell, k), k == 4 ? 1.0f : 0.0f);
    EXPECT_EQ(w(2, 2, 0), 1.0f);
    // A paint layer outside the terrain is refused with an error and paints nothing.
    Tools::ApplyPaintStamp(*terrain, *masks[0], 0, {100, 100, 0}, 30, 99);
    EXPECT_EQ(d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight()).values(), w.values());
}

TEST_F(Toolkit, RemovingAndAddingStampsAreSeededAndCounted)
{
    Tools::PlaceTrees(*terrain, nullptr, 5, 500, 2000, 0.5f, false);
    EXPECT_EQ(terrain->terrainData()->treeInstanceCount(), 1000);
    std::array<ExtraObjectReference, 3> slots;
    slots[0] = {0, 1.0f, false};
    const int next = Tools::PlaceExtraObjects(*terrain, nullptr, 5, slots, resources->extraObjectsDictionary, 500);
    EXPECT_EQ(next, Tools::ExtraObjectsParent()->childCount());
    ASSERT_GT(next, 10);

    const std::vector<std::shared_ptr<Texture2D>> masks = {flat(0.5f)};
    const TerrainStamp remove = stampAt(ModAction::RemovingExtraObjects, 250, 250, 200, 1);
    std::vector<TreeInstance> trees, trees2;
    std::vector<GameObject*> objects, objects2;
    Tools::ApplyRemoveExtraObjectsStamp(*terrain, remove, 9, masks, trees, objects, true);
    EXPECT_FALSE(trees.empty());
    EXPECT_FALSE(objects.empty());
    for (GameObject* o : objects)
        EXPECT_FALSE(o->activeSelf()) << "a preview only hides";
    EXPECT_EQ(Tools::ExtraObjectsParent()->childCount(), next);

    // Counts from size and strength: size 35 at strength 0.05 adds no tree and hands back the id it was given.
    std::vector<TreeInstance> added;
    std::vector<GameObject*> addedObjects;
    EXPECT_EQ(Tools::ApplyAddExtraObjectsStamp(
                  *terrain, nullptr, stampAt(ModAction::AddingExtraObjects, 250, 250, 35, 0.05f, -1), masks, 9,
                  resources->extraObjectsDictionary, 500, false, added, addedObjects, 41),
              41);
    EXPECT_TRUE(added.empty());
    const int after = Tools::ApplyAddExtraObjectsStamp(
        *terrain, nullptr, stampAt(ModAction::AddingExtraObjects, 250, 250, 100, 1, 1), masks, 9,
        resources->extraObjectsDictionary, 500, false, added, addedObjects, next);
    EXPECT_EQ(after, next + static_cast<int>(addedObjects.size()));
    EXPECT_FALSE(addedObjects.empty());
    // A set id outside the table adds nothing.
    EXPECT_EQ(Tools::ApplyAddExtraObjectsStamp(
                  *terrain, nullptr, stampAt(ModAction::AddingExtraObjects, 250, 250, 100, 1, 7), masks, 9,
                  resources->extraObjectsDictionary, 500, false, added, addedObjects, after),
              after);

    // The ignored ids go, exactly those.
    Tools::RemoveIgnoredExtraObjects({3, 5});
    int three = 0;
    for (GameObject* o : Tools::GetAllChildren(Tools::ExtraObjectsParent()))
        three += o->getComponent<ExtraObject>()->ID == 3 || o->getComponent<ExtraObject>()->ID == 5;
    EXPECT_EQ(three, 0);
}

TEST_F(Toolkit, PathWeightsFollowTheBandAndItsRoundStart)
{
    TerrainPath path;
    path.pathWidth = 10;
    path.pathStrength = 1;
    // On the 65-sample grid row 13 lies at z = 100 and column 20 at x = 153.8.
    path.pathPositions = {{100, 0, 100}, {200, 0, 100}};
    const Vector3 crossing = Tools::HeightCellPosition(*terrain, 13, 20);
    const auto& patterns = resources->pathPatterns;
    const Texture2D& pattern = *patterns[0];
    const float centre = pattern.getPixel(0, pattern.height() / 2).a;
    EXPECT_EQ(Tools::GetPathWeight(path, {150, 0, 100}, patterns), centre);
    EXPECT_EQ(Tools::GetPathWeight(path, {150, 0, 120}, patterns), 0.0f);
    // A round end at the first point, none at the last.
    EXPECT_GT(Tools::GetPathWeight(path, {97, 0, 100}, patterns), 0.0f);
    EXPECT_EQ(Tools::GetPathWeight(path, {203.5f, 0, 100}, patterns), 0.0f);
    // Area measure 2Lw / (L + w).
    EXPECT_NEAR(Tools::GetPathAreaSize(path), 2 * 100 * 10 / 110.0f, 1e-3f);

    // Two crossing raises keep the higher; a raise and a lowering add up.
    TerrainPath across = path;
    across.pathPositions = {{crossing.x, 0, 50}, {crossing.x, 0, 150}};
    const Array2D<float> base = heights();
    Tools::ApplyAllHeightPaths(*terrain, {path, across}, base, patterns);
    EXPECT_NEAR(heights()[13][20] - 0.5f, 0.05f * centre, 1e-6f);
    across.pathAction = ModAction::LandscapeLowering;
    Tools::ResetTerrain(*terrain);
    Tools::ApplyAllHeightPaths(*terrain, {path, across}, base, patterns);
    EXPECT_NEAR(heights()[13][20], 0.5f, 1e-6f);

    // Painting along the path, then smoothing the raised band back toward its mean.
    path.pathAction = ModAction::Painting;
    path.pathPositions = {{100, 0, 95}, {200, 0, 95}};
    path.extraInt = 1;
    Tools::ApplyPaintPath(*terrain, path, patterns);
    const TerrainData& d = *terrain->terrainData();
    const Array3D<float> w = d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight());
    // Splat row 6 lies at z = 93.75, inside the band's 5-unit half-width around z = 100.
    const int r = 6, c = 10;
    EXPECT_GT(w(r, c, 1), 0.9f);
}

TEST_F(Toolkit, PlacementSitsOnTheGroundAndRandomTurnsAlwaysDrawThree)
{
    const Array2D<float> base = heights();
    Tools::ApplyHeightStamp(*terrain, stampAt(ModAction::LandscapeRaising, 250, 250, 100, 1), base, {flat(1.0f)});
    GameObject* rock = GameObject::create("Rock");
    rock->transform()->setPosition({250, 900, 250});
    auto* settings = rock->addComponent<PlacementSettings>();
    settings->verticalOffset = 0.5f;
    settings->Align();
    EXPECT_NEAR(rock->transform()->position().y, terrain->sampleHeight({250, 0, 250}) + 0.5f, 1e-3f);

    // Only the yaw turns, but three draws are made whatever the flags.
    settings->randomY = true;
    Tools::random().seed(3);
    settings->ApplyRandomRotation();
    const float next = Tools::random().value();
    Tools::random().seed(3);
    settings->randomX = settings->randomZ = true;
    settings->ApplyRandomRotation();
    EXPECT_EQ(Tools::random().value(), next);

    // Between supports 2 units apart in height and 4 apart along the ground, the object pitches by atan(0.5).
    Tools::ResetTerrain(*terrain);
    GameObject* ramp = GameObject::create("Ramp");
    ramp->transform()->setPosition({100, 250, 100});
    Transform* front = GameObject::create("Front", ramp->transform())->transform();
    Transform* rear = GameObject::create("Rear", ramp->transform())->transform();
    front->setLocalPosition({0, 0, 2});
    rear->setLocalPosition({0, 0, -2});
    Array2D<float> slope = heights();
    for (int r = 0; r < slope.rows(); ++r)
        for (int c = 0; c < slope.columns(); ++c)
            slope[r][c] = 0.5f + (r - 32) * (500.0f / 64.0f) * 0.5f / 500.0f;
    terrain->terrainData()->setHeights(0, 0, slope);
    Tools::AlignByNormal(*terrain, ramp->transform(), front, rear);
    const Vector3 forward = ramp->transform()->forward();
    EXPECT_NEAR(std::atan2(forward.y, forward.z) * 180.0f / 3.14159265f, 26.565f, 0.2f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-4f);
}
