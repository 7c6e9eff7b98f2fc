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

    // What a race on a player route pays by tier (the player-route race manager scales money and gold by length).
    static inline int completionMoney = 750;
    static inline int bronzeMoney = 1000;
    static inline int silverMoney = 1500;
    static inline int goldMoney = 2000;
    static inline int completionXP = 10;
    static inline int bronzeXP = 20;
    static inline int silverXP = 30;
    static inline int goldXP = 40;
    static inline int completionGolds = 5;
    static inline int bronzeGolds = 10;
    static inline int silverGolds = 15;
    static inline int goldGolds = 20;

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
