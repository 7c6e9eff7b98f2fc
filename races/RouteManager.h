#pragma once

#include "platform/core/Component.h"

#include <string>

// The map's route registry on the container of its routes: it names the map for the record keys, hands every route
// below it to itself, and switches off the routes this game does not use (two-player trails outside trail races,
// every route in capture the flag).
class RouteManager : public engine::Component
{
public:
    static constexpr const char* UnsetMapName = "SET_ME_TO_MAP_NAME";

    // Minutes a record stays fresh.
    int RefreshInterval = 20;
    std::string mapName = UnsetMapName;

    static RouteManager* Instance();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};
