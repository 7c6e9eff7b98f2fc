#pragma once

#include "core/MapRecords.h"
#include "maps/LevelEditorResources.h"
#include "platform/core/Color.h"
#include "platform/core/Random.h"
#include "platform/core/Vector3.h"
#include "platform/terrain/Array2D.h"
#include "platform/terrain/TreeInstance.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Terrain;
class TerrainData;
class Texture2D;
class Transform;
} // namespace engine

namespace CustomVP {
struct MudStamp;
}

// The terrain toolkit the map editor and the map builder share: both rebuild a community map from its seed and its
// list of edits, so every operation is a function of its arguments, the terrain and the map's own generator.
//
// The generator is the toolkit's own (one per game instance), not the engine's shared one: anything else that draws
// from the shared generator between two steps (a particle, a sound's pitch) would change the map. Each step seeds it
// with the map's seed before its draws, in the order the steps list them.
//
// Grid conventions: height cell (row r, column c) stands at x = T.x + c / R × S, z = T.z + r / R × S (dividing by the
// resolution R, not R − 1); splat cells likewise with the splat resolution. Rows run along z, columns along x.
//
// Ids reach these operations from shared map texts. The reader checks them, and every operation checks them again
// where it indexes a list: an id outside its list logs an error and ends the operation with nothing changed.
namespace LevelEditorTools {

// The map's generator.
engine::Random& random();

// A long terrain operation cut into parts of bounded work, so that a build can give each frame one part. run(work)
// does the next part, of about `work` cell visits (at least one step forward), and says whether the operation is
// done; nothing else may change the terrain between two parts. Run to its end in one call it leaves the terrain
// exactly as its one-call form, which runs it so.
class TerrainPass
{
public:
    virtual ~TerrainPass() = default;
    virtual bool run(std::int64_t work) = 0;
    static constexpr std::int64_t All = INT64_MAX;
};

// Top-level containers, found by name in the loaded scenes or made empty.
engine::Transform* PropsParent();
engine::Transform* ExtraObjectsParent();
engine::Transform* RoutesParent();
engine::Transform* CliffsParent();
engine::Transform* MudStampsParent();

// Ten letters, a map's or a route's id. Drawn from a generator of its own seeded from the system's entropy, not from
// the shared one seeded with the clock: two players uploading in the same millisecond must not get one id.
std::string RandomName();

// The player's favourite maps, joined by "#", under "FavMaps" (outside the key index).
inline constexpr const char* FavMapsKey = "FavMaps";
// None when nothing is stored; otherwise the stored text split at every "#".
std::optional<std::vector<std::string>> FavMapsList();
void WriteFavMaps(const std::vector<std::string>& maps);
void AddMapToFavs(const std::string& mapID);
void RemoveFromFavs(const std::string& mapID);
bool IsMapInFavs(const std::string& mapID);

// The player's votes, each map id, "/", 1 (up) or -1 (down) and "#", under "VotedMaps" (outside the key index).
inline constexpr const char* VotedMapsKey = "VotedMaps";
// Entries without exactly one "/" or with an amount that is not an integer are skipped.
void GetVotedMaps(std::vector<std::string>& maps, std::vector<int>& amounts);
void WriteVotedMaps(const std::vector<std::string>& maps, const std::vector<int>& amounts);
bool DidIVoteForMap(const std::string& mapID, int& amount);
void AddMapToVoted(const std::string& mapID, bool up);

// The ids of the maps uploaded from this device, each followed by "#", under "MyMaps" (outside the key index).
inline constexpr const char* MyMapsKey = "MyMaps";
// None when nothing is stored; otherwise the stored text split at every "#", the empty last item included.
std::optional<std::vector<std::string>> MyMapsList();
void WriteMyMaps(const std::vector<std::string>& maps);
void AddMapToMyMaps(const std::string& mapID);
void RemoveFromMyMaps(const std::string& mapID);
bool IsMapMadeMyMe(const std::string& mapID);

// The asset table, loaded by its name; none when content did not register one.
std::shared_ptr<LevelEditorResources> editorResources();

// Heights to 0.5, layer 0 everywhere, no trees.
void ResetTerrain(engine::Terrain& terrain);

// A mask's pixels fetched once, for the many lookups of a build.
struct MaskPixels
{
    int width = 0;
    std::vector<engine::Color> pixels;
    static MaskPixels of(const engine::Texture2D& texture);
};

// The red channel of the stamp's mask at a world point; 0 outside the square. stampPos.x is world x and stampPos.y
// world z; heights are not read.
float GetStampStrength(float stampRot, const engine::Vector3& stampPos, float stampSize,
                       const engine::Vector3& worldPos, const engine::Texture2D& stampTexture);
float GetStampStrengthFast(const engine::Vector3& forward, const engine::Vector3& right,
                           const engine::Vector3& stampWorldPos, float stampSize, const engine::Vector3& worldPos,
                           int stampTexWidth, const std::vector<engine::Color>& stampPixels);

// Overlapping raises keep the higher, lowerings the deeper, a raise and a lowering add up.
float CombineOffsets(float existing, float added);

float DistanceFromCenter(const engine::Terrain& terrain, int x, int y);
float DistanceFromCenter(float x, float y);
float DistanceFromCenter(const engine::Terrain& terrain, const engine::Vector3& worldPos);
// Two draws.
engine::Vector3 GetRandomPointOnTerrain(const engine::Terrain& terrain);
engine::Vector3 GetNormalAtPosition(const engine::Terrain& terrain, const engine::Vector3& pos);
std::vector<engine::GameObject*> GetAllChildren(engine::Transform* parent);

// World position of height cell (row, column).
engine::Vector3 HeightCellPosition(const engine::Terrain& terrain, int row, int column);
engine::Vector3 SplatCellPosition(const engine::Terrain& terrain, int row, int column);

// ---- generation from a seed
void GenerateStampBasedTerrain(engine::Terrain& terrain, const std::vector<std::shared_ptr<engine::Texture2D>>& masks,
                               int seed, float terrainSize, bool flatCenter, float bumpsStrength);
// The generation a stamp per part; seeds and sizes the terrain when made.
std::unique_ptr<TerrainPass> StampBasedTerrainPass(engine::Terrain& terrain,
                                                   const std::vector<std::shared_ptr<engine::Texture2D>>& masks,
                                                   int seed, float terrainSize, bool flatCenter, float bumpsStrength);
void GeneratePerlinTerrain(engine::Terrain& terrain, int seed, float terrainSize, bool flatCenter, float bumpsStrength);
void SmoothTerrain(engine::Array2D<float>& heightMap);
void ApplyWater(engine::Terrain& terrain, engine::GameObject* waterPlane, bool waterEnabled, float terrainSize,
                float waterHeight, bool frozenWater, const std::shared_ptr<engine::Material>& frozenWaterMaterial,
                const std::shared_ptr<engine::Material>& baseWaterMaterial);
void PaintBaseTexture(engine::Terrain& terrain, int mainTextureID);
void PaintRockAndWaterTextures(engine::Terrain& terrain, engine::GameObject* waterPlane, bool waterEnabled,
                               bool frozenWater, int underwaterTextureID, int rockTextureID, float minRockAngle,
                               float maxRockAngle, int mainTextureID);
// The same a band of splat columns per part; reads the splat map when made, writes it after the last part.
std::unique_ptr<TerrainPass> RockAndWaterPass(engine::Terrain& terrain, engine::GameObject* waterPlane,
                                              bool waterEnabled, bool frozenWater, int underwaterTextureID,
                                              int rockTextureID, float minRockAngle, float maxRockAngle,
                                              int mainTextureID);

// ---- trees, extra objects and cliffs
void PlaceTrees(engine::Terrain& terrain, engine::GameObject* waterPlane, int seed, float terrainSize,
                int maxTreesCount, float treesDensity, bool treesByEdgesOnly);
// Returns the next free extra-object id.
int PlaceExtraObjects(engine::Terrain& terrain, engine::GameObject* waterPlane, int seed,
                      const std::array<ExtraObjectReference, 3>& usedExtraObjects,
                      const std::vector<ExtraObjectArray>& extraObjectsDictionary, float terrainSize);
void PlaceCliffs(engine::Terrain& terrain, const std::vector<engine::Ref<engine::GameObject>>& cliffTemplates,
                 float terrainSize, int seed, int baseCliffsCount, float minHillAngle);
void CorrectExtraObjectsTransforms(engine::Terrain& terrain, int seed);
void CorrectCliffsPositions(engine::Terrain& terrain);
void RemoveIgnoredExtraObjects(const std::vector<int>& ignoredExtraObjectsList);

// ---- stamps
using Masks = std::vector<std::shared_ptr<engine::Texture2D>>;
void ApplyHeightStamp(engine::Terrain& terrain, const TerrainStamp& stamp, const engine::Array2D<float>& defHeights,
                      const Masks& stampTextures);
void ApplyAllHeightStamps(engine::Terrain& terrain, const std::vector<TerrainStamp>& stamps,
                          const engine::Array2D<float>& defHeights, const Masks& stampTextures);
// The same a few stamps per part, in list order; the heights are written after the last.
std::unique_ptr<TerrainPass> AllHeightStampsPass(engine::Terrain& terrain, const std::vector<TerrainStamp>& stamps,
                                                 const engine::Array2D<float>& defHeights, const Masks& stampTextures);
float GetAllHeightStampsWeight(const std::vector<TerrainStamp>& stamps, const engine::Vector3& worldPos,
                               const Masks& stampTextures);
void ApplySmoothStamp(engine::Terrain& terrain, const TerrainStamp& stamp, const Masks& stampTextures);
// Returns the cells it visited.
std::int64_t ApplySmoothStampFast(engine::Terrain& terrain, engine::Array2D<float>& heights, const TerrainStamp& stamp,
                                  int stampTexWidth, const std::vector<engine::Color>& stampColors);
void ApplyPaintStamp(engine::Terrain& terrain, const engine::Texture2D& stampTex, float stampRotation,
                     const engine::Vector3& stampPosition, float stampSize, int paintTextureID);
// Returns the cells it visited.
std::int64_t ApplyPaintStampFast(const engine::TerrainData& terData, const engine::Vector3& terrainPos,
                                 engine::Array3D<float>& splatMap, const std::vector<engine::Color>& stampColors,
                                 int stampWidth, float stampRotation, const engine::Vector3& stampPosition,
                                 float stampSize, int paintTextureID);
void ApplyRemoveExtraObjectsStamp(engine::Terrain& terrain, const TerrainStamp& stamp, int seed,
                                  const Masks& stampTextures, std::vector<engine::TreeInstance>& removedTrees,
                                  std::vector<engine::GameObject*>& removedExtraObjects, bool previewOnly);
int ApplyAddExtraObjectsStamp(engine::Terrain& terrain, engine::GameObject* waterPlane, const TerrainStamp& stamp,
                              const Masks& stampTextures, int seed,
                              const std::vector<ExtraObjectArray>& extraObjectsDictionary, float terrainSize,
                              bool waterEnabled, std::vector<engine::TreeInstance>& addedTrees,
                              std::vector<engine::GameObject*>& addedExtraObjects, int lastPlacedExtraObjectID);
engine::Vector3 GetRandomPointWithinStamp(const engine::Terrain& terrain, const TerrainStamp& stamp);
void ApplyMudStamps(const std::vector<CustomVP::MudStamp>& mudStamps, engine::Terrain& terrain);
engine::GameObject* CreateMudIndicator(const CustomVP::MudStamp& stamp, const engine::Terrain& terrain);
void ToggleMudIndicators(bool enable);

// ---- paths
float GetPathWeight(const TerrainPath& path, const engine::Vector3& worldPos, const Masks& pathPatterns);
float GetAllPathWeights(const std::vector<TerrainPath>& paths, const engine::Vector3& worldPos,
                        const Masks& pathPatterns);
void ApplyHeightPath(engine::Terrain& terrain, const TerrainPath& path, const engine::Array2D<float>& defHeights,
                     const Masks& pathPatterns);
void ApplyAllHeightPaths(engine::Terrain& terrain, const std::vector<TerrainPath>& paths,
                         const engine::Array2D<float>& defHeights, const Masks& pathPatterns);
std::unique_ptr<TerrainPass> AllHeightPathsPass(engine::Terrain& terrain, const std::vector<TerrainPath>& paths,
                                                const engine::Array2D<float>& defHeights, const Masks& pathPatterns);
void ApplySmoothPath(engine::Terrain& terrain, const TerrainPath& path, const Masks& pathPatterns);
void ApplyPaintPath(engine::Terrain& terrain, const TerrainPath& path, const Masks& pathPatterns);
void ApplyRemoveExtraObjectsPath(engine::Terrain& terrain, const TerrainPath& path, int seed, const Masks& pathPatterns,
                                 std::vector<engine::TreeInstance>& removedTrees,
                                 std::vector<engine::GameObject*>& removedExtraObjects, bool previewOnly);
int ApplyAddExtraObjectsPath(engine::Terrain& terrain, engine::GameObject* waterPlane, const TerrainPath& path,
                             const Masks& pathTextures, int seed,
                             const std::vector<ExtraObjectArray>& extraObjectsDictionary, float terrainSize,
                             bool waterEnabled, std::vector<engine::TreeInstance>& addedTrees,
                             std::vector<engine::GameObject*>& addedExtraObjects, int lastPlacedExtraObjectID);
float GetPathAreaSize(const TerrainPath& path);
engine::Vector3 GetRandomPointWithinPath(const engine::Terrain& terrain, const TerrainPath& path);

// ---- placement
void AlignByNormal(const engine::Terrain& terrain, engine::Transform* obj, engine::Transform* frontSupport,
                   engine::Transform* rearSupport);
float SignedDistancePlanePoint(const engine::Vector3& planeNormal, const engine::Vector3& planePoint,
                               const engine::Vector3& point);
engine::Vector3 ProjectPointOnPlane(const engine::Vector3& planeNormal, const engine::Vector3& planePoint,
                                    const engine::Vector3& point);

} // namespace LevelEditorTools
