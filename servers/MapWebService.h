#pragma once

#include "servers/BackendStore.h"
#include "servers/MapStore.h"

#include <httplib.h>

namespace servers {

// The community-map web protocol as the game speaks it: "GetMaps.php" (map pages and map texts), "UploadFile.php",
// "MapRemover.php", "ChangeMapRating.php" and the pictures under "LevelPics/". Plain-text replies; every refusal is
// an error status, so the game never mistakes an error page for a map or a page.
//
// Beyond what the game's requests carry, changes are checked: an upload that creates a map answers
// "success\ntoken=<token>" when the uploader was not known yet, and overwriting or removing a map needs that token
// in the X-Map-Token header or the backend session of a developer; a vote needs the voter's backend session.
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
