#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A marker on one checkpoint of a player-made route.
class PlayerRouteCheckpoint : public engine::Component
{
public:
    int checkpointID = 0;
    engine::Ref<engine::GameObject> checkpointTapTarget;

    void ToggleTapTarget(bool on);
};

// A race route a player dropped on a community map: a named chain of checkpoints, the first the start and the last
// the finish, shown with a line and markers while edited and only a start indicator while played.
class PlayerRoute : public engine::Component
{
public:
    std::string routeName;
    std::vector<engine::Ref<engine::Transform>> checkpoints;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::string routeID;
    engine::Ref<engine::GameObject> routeIndicator;
    engine::Ref<engine::GameObject> startCheckpoint;
    float routeRecord = 0.0f;
    std::string routeRecordKeeper;

    void InitializeLineRenderer(std::shared_ptr<engine::Material> material);
    void UpdateLineRenderer();
    void AddCheckpoint(float x, float y, float z);
    void AlignCheckpoints();
    void UpdateCheckpointMarkers();
    void ToggleCheckpoints(bool on);
    void BakeRoute();
    void UnBakeRoute();
    float RouteLength() const;
    std::string Serialize() const;
    // Rebuilds name, id and checkpoints from the line; false (one log line, nothing changed) when it does not read.
    bool Deserialize(std::string_view str);
};
