#pragma once

#include "servers/BackendStore.h"
#include "servers/MapStore.h"

#include <httplib.h>

namespace servers {

// The community-map web protocol as the game speaks it: "GetMaps.php" (map pages and map texts), "UploadFile.php",
// "MapRemover.php", "ChangeMapRating.php" and the pictures under "LevelPics/". Plain-text replies; every refusal is
// an error status, so the game never mistakes an error page for a map or a page.
//
// Changes are checked against the backend session that the game's HTTP client sends with every request: a map
// belongs to the player who first uploaded it, and only that player or a developer overwrites or removes it; a
// vote counts once per player. Uploads and removals answer exactly "success" when they succeed.
class MapWebService
{
public:
    MapWebService(MapStore& maps, BackendStore& backend, std::size_t maxMapBytes);

    void addRoutes(httplib::Server& server);

    static constexpr std::int64_t maxPageCount = 200000;
    static constexpr std::size_t maxListedIds = 5000;

private:
    void getMaps(const httplib::Request& request, httplib::Response& response);
    void upload(const httplib::Request& request, httplib::Response& response);
    void remove(const httplib::Request& request, httplib::Response& response);
    void vote(const httplib::Request& request, httplib::Response& response);
    void picture(const httplib::Request& request, httplib::Response& response);
    MapEditor editorOf(const httplib::Request& request);

    MapStore& maps_;
    BackendStore& backend_;
    std::size_t maxMapBytes_;
};

} // namespace servers
