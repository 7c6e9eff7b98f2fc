#pragma once

#include "servers/Database.h"
#include "servers/MapId.h"

#include <optional>
#include <string>

namespace servers {

struct RouteRecord
{
    std::string keeper;
    float seconds = 0.0f;
};

// The best time driven on each player-made route and who drove it. A submitted time becomes the record only when
// it is faster than the one held.
class RouteRecordStore
{
public:
    explicit RouteRecordStore(Database& db);

    std::optional<RouteRecord> record(const MapId& routeId);
    // Returns whether the time is now the route's record.
    bool submit(const MapId& routeId, const std::string& keeper, float seconds);

private:
    Database& db_;
};

} // namespace servers
