#pragma once

#include "servers/BackendStore.h"
#include "servers/RouteRecordStore.h"

#include <httplib.h>

namespace servers {

// "RoutesHandlerNew.php": "record" answers the route's keeper and time in seconds on two lines (nothing when the
// route has no record yet); "submit" offers a time. A submission counts only with the backend session of the
// player it names, so nobody can post times in another player's name.
class RouteRecordService
{
public:
    RouteRecordService(RouteRecordStore& records, BackendStore& backend);

    void addRoutes(httplib::Server& server);

    // Slower than this is not a race time but a parked car.
    static constexpr float maxSeconds = 1.0e6f;

private:
    void handle(const httplib::Request& request, httplib::Response& response);

    RouteRecordStore& records_;
    BackendStore& backend_;
};

} // namespace servers
