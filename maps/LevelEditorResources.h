#pragma once

#include "core/MapRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/TerrainLayer.h"
#include "platform/terrain/TreeInstance.h"

#include <memory>
#include <string>
#include <vector>

// One extra-object set of the asset table; its index is the set id a map's slots name.
struct ExtraObjectArray
{
    std::string displayedName;
    std::vector<engine::Ref<engine::GameObject>> templates;
    float minDistanceInterval = 0.0f;
    // Objects at density 1 on a terrain 500 units wide.
    int baseObjectsCount = 0;
};

// Numbers every generated extra object in placement order, so a map can name the ones its author took away.
class ExtraObject : public engine::Component
{
public:
    int ID = 0;
};

// The map editor's asset table: templates, materials, masks and the numbers the terrain toolkit reads. Content
// registers it as the asset "LevelEditorResources".
struct LevelEditorResources
{
    static constexpr const char* assetPath = "LevelEditorResources";

    engine::Ref<engine::GameObject> routeStartTemplate;
    engine::Ref<engine::GameObject> routeCheckpointTemplate;
    engine::Ref<engine::GameObject> routeFinishTemplate;
    engine::Ref<engine::GameObject> routeIndicatorTemplate;
    int maxTreesCount = 2000;
    std::shared_ptr<engine::Material> routeMaterial;
    std::shared_ptr<engine::Material> waterMaterial;
    std::shared_ptr<engine::Material> frozenWaterMaterial;
    std::vector<ExtraObjectArray> extraObjectsDictionary;
    // Templates whose root carries a Prop; the index is the prop id.
    std::vector<engine::Ref<engine::GameObject>> propsDictionary;
    engine::Ref<engine::GameObject> mudIndicatorTemplate;
    int baseCliffsCount = 10;
    float minHillAngle = 30.0f;
    std::vector<engine::Ref<engine::GameObject>> cliffTemplates;
    int underwaterTextureID = 0;
    int rockTextureID = 0;
    int mudTextureID = 0;
    float minRockAngle = 30.0f;
    float maxRockAngle = 45.0f;
    std::vector<std::shared_ptr<engine::Texture2D>> stampTextures;
    std::vector<std::shared_ptr<engine::Texture2D>> pathPatterns;
    std::vector<std::shared_ptr<engine::Texture2D>> terrainGenerationStamps;
    std::vector<std::shared_ptr<engine::Texture2D>> mudStampTextures;
    // What a map's terrain is made with: its layers (main, underwater, rock and mud ids index them) and trees.
    std::vector<std::shared_ptr<engine::TerrainLayer>> terrainLayers;
    std::vector<engine::TreePrototype> treePrototypes;

    // The list sizes a map text's ids are checked against.
    MapIdLimits limits() const;
    // The index of the template in propsDictionary, or -1.
    int propIndexOf(const engine::GameObject* templateRoot) const;
};
