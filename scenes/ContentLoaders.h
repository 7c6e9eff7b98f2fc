#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InstantiateOperation.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class Terrain;
}

// The two loaders of a story scene. Each creates content asynchronously by its content path when the story event
// hub asks: the environment loader a scene's terrain and scenery, the mission loader the mission of a story day.
// The object made last is held; a failed instantiation logs its status and keeps the one held before.
class EnvironmentAddressable : public engine::Component
{
public:
    // Content paths of the scene's environments, by environment number.
    std::vector<std::string> contentReferences;
    engine::Ref<engine::GameObject> instantiatedObject;
    // Set in the scene; nothing reads it.
    int currentEnviorment = 0;
    // The terrain last handed over; the scene's surface manager reads it from the same moment.
    engine::Ref<engine::Terrain> BaseTerrain;

    void LoadAndInstantiateAsset(int index);
    void DestroyInstantiatedObject();
    void PassTerrainDataSurfaceManager();
    void OnAssetInstantiated(engine::InstantiateOperation& handle);

    void onStart() override;
    void onDestroy() override;

private:
    void handOver(engine::GameObject& environment);

    bool subscribed_ = false;
    int loading_ = 0;
    // A hand-over asked for while a new environment was on its way (the river swap raises both in one frame):
    // the surfaces get the new environment's terrain when it arrives.
    bool handOverPending_ = false;
};

class MissionAddressable : public engine::Component
{
public:
    // Content paths of the story missions, by mission level (0 to 6 over the story days).
    std::vector<std::string> contentReferences;
    engine::Ref<engine::GameObject> instantiatedObject;
    int currentMission = 0;

    // Also sets GameConstant::missionLevelNo at once, before the mission object exists.
    void LoadAndInstantiateAsset(int value);
    void DestroyInstantiatedObject();
    void OnAssetInstantiated(engine::InstantiateOperation& handle);

    void onStart() override;
    void onDestroy() override;

private:
    bool subscribed_ = false;
};

// Starts the instantiation of contentReferences[index] at the template's own pose, with no parent, and hands the
// result to done. An index outside the list is logged and asks for nothing.
bool instantiateContentReference(engine::Component& owner, const std::vector<std::string>& contentReferences, int index,
                                 void (*done)(engine::Component&, engine::InstantiateOperation&));
