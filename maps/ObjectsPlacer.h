#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Terrain;
}

// One kind of object the placer scatters.
struct ObjectGroup
{
    std::string name;
    engine::Ref<engine::GameObject> template_;
    // A fractional count rounds up.
    float count = 0.0f;
    // When not empty, the ground's main layer must be this texture (by name).
    std::vector<std::string> terrainTextures;
    float minSteepness = 0.0f;
    float minDistanceInterval = 0.0f;
    float heightOffset = 0.0f;
    // The height band, as fractions of the terrain's height range.
    float minHeight = 0.0f;
    float maxHeight = 1.0f;
    bool displayHeightPlanes = false;
    bool randomXRotation = false;
    bool randomYRotation = false;
    bool randomZRotation = false;
    bool alignByNormal = false;
};

// A designer's tool for the fixed driving scenes: scatters groups of templates over the scene's active terrain by
// the ground's main texture, its slope, a height band and a spacing, under a fresh "_ObjectsPlacer", drawing from
// the shared random generator without seeding it. Run by hand (the map-tools program).
class ObjectsPlacer : public engine::Component
{
public:
    static constexpr const char* RootName = "_ObjectsPlacer";
    static constexpr int TriesPerObject = 1000;

    std::vector<ObjectGroup> objectGroups;

    void PlaceObjects();
    // The summary PlaceObjects logged last: "Placed: \n" and one "name: placed/count" line per group.
    const std::string& summary() const { return summary_; }

    static engine::Vector3 RandomTerrainPoint(const engine::Terrain& terrain);
    // The texture name of the layer with the largest weight in the splat cell under the point (the first on a tie).
    static std::string GetMainTextureAtPosition(const engine::Terrain& terrain, const engine::Vector3& position);
    // Splat column and row under the point, each clamped into the map.
    static std::pair<int, int> GetSplatMapCoords(const engine::Vector3& worldPos, const engine::Terrain& terrain);
    // 90 minus the angle between the normal and its horizontal part: flat ground counts as 90.
    static float GetSteepnessAngle(const engine::Terrain& terrain, const engine::Vector3& position);
    static engine::Vector3 GetNormalAtPosition(const engine::Terrain& terrain, const engine::Vector3& pos);
    // What the authoring tools keep in order when the groups are edited: names from templates, a band of at least
    // 0.01.
    void OnValidate();

private:
    std::string summary_;
};
