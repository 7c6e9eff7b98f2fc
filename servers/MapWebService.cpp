/*
 * Serves the community-map web calls by turning each HTTP request into one MapStore call and the
 * store's result into a plain-text reply. Every handler follows the same path: check the
 * parameters, find the player behind the session ticket where the call changes something, ask the
 * store, and map its outcome to a status. Ownership and login rules for uploads and removals are
 * decided in the store; the handlers pass on who is asking through editorOf(). The service holds
 * only references and a size limit, so requests share no state here beyond the two stores.
 */
#include "servers/MapWebService.h"

#include "platform/core/TextFormat.h"
#include "servers/ServiceHeaders.h"
#include "servers/ServiceReply.h"

#include <fstream>
#include <sstream>

namespace servers {

namespace {

constexpr const char* success = "success";

// A parameter that is missing, does not parse or is negative gives the same empty result, so the
// caller needs one test and one 400 for all three.
std::optional<std::int64_t> nonNegative(const httplib::Request& request, const char* name)
{
    if (!request.has_param(name))
        return std::nullopt;
    std::int64_t value = 0;
    if (!engine::text::parseLong(request.get_param_value(name), value) || value < 0)
        return std::nullopt;
    return value;
}

// "blank999" followed by every id and "999": "blank" and empty pieces select nothing, and pieces that are not map
// ids cannot name a stored map, so only the ids are kept.
std::optional<std::vector<MapId>> listedIds(const std::string& list)
{
    // No list and a list without ids are different answers: an empty parameter gives none, while
    // "blank999" gives a vector that holds nothing.
    if (list.empty())
        return std::nullopt;
    std::vector<MapId> ids;
    std::size_t start = 0;
    // A start equal to the size is still a valid substr() position, but one past it would throw,
    // hence the bound. In "blank999" the mark is found at 5, start becomes 8, the size, the last
    // piece is empty, and start then becomes 11 and ends the loop. The cap counts ids kept, not
    // pieces read.
    while (start <= list.size() && ids.size() < MapWebService::maxListedIds) {
        auto end = list.find("999", start);
        if (end == std::string::npos)
            end = list.size();
        if (auto id = MapId::parse(std::string_view(list).substr(start, end - start)))
            ids.push_back(std::move(*id));
        start = end + 3;
    }
    return ids;
}

// Writes one line per map with its fields parted by "|", then the total as a last line without a
// line feed. A page of two maps out of 40 is three lines, the last one "40"; an empty page is the
// total alone.
std::string pageText(const MapPage& page)
{
    std::string text;
    for (const auto& map : page.maps) {
        text += map.id + '|' + map.name + '|' + map.description + '|' + std::to_string(map.rating) + '|' +
                (map.visible ? "True" : "False") + '|' + map.author + '\n';
    }
    return text + std::to_string(page.total);
}

// A missing parameter reads as an empty string, so it goes through the same parse as a malformed
// id.
std::optional<MapId> idParam(const httplib::Request& request)
{
    return MapId::parse(request.get_param_value("ID"));
}

} // namespace

MapWebService::MapWebService(MapStore& maps, BackendStore& backend, std::size_t maxMapBytes)
    : maps_(maps), backend_(backend), maxMapBytes_(maxMapBytes)
{
}

// The handlers capture this, so the service must outlive the server it adds routes to. httplib
// runs handlers on its worker threads, so several of these methods can run at once.
void MapWebService::addRoutes(httplib::Server& server)
{
    server.Get("/GetMaps.php", [this](const auto& request, auto& response) { getMaps(request, response); });
    server.Post("/UploadFile.php", [this](const auto& request, auto& response) { upload(request, response); });
    server.Get("/MapRemover.php", [this](const auto& request, auto& response) { remove(request, response); });
    server.Get("/ChangeMapRating.php", [this](const auto& request, auto& response) { vote(request, response); });
    // The pattern takes exactly ten letters, and its only group is what picture() reads as
    // matches[1]; changing the groups means changing that index too.
    server.Get(R"(/LevelPics/([A-Za-z]{10})\.jpg)",
               [this](const auto& request, auto& response) { picture(request, response); });
}

// An unknown or missing ticket is no error here: the editor stays as constructed, and the store
// answers NotLoggedIn where a login is needed.
MapEditor MapWebService::editorOf(const httplib::Request& request)
{
    MapEditor editor;
    if (const auto player = backend_.playerForTicket(request.get_header_value(ServiceHeaders::sessionTicket))) {
        editor.player = player->id;
        editor.developer = player->developer;
    }
    return editor;
}

void MapWebService::getMaps(const httplib::Request& request, httplib::Response& response)
{
    // The presence of "meta" alone, whatever its value, chooses a page of maps; without it the
    // call asks for the text of one map.
    if (!request.has_param("meta")) {
        if (!request.has_param("ID"))
            return reply(response, 400, "missing ID");
        const auto id = idParam(request);
        if (!id)
            return reply(response, 400, "bad map id");
        auto text = maps_.text(*id);
        if (!text)
            return reply(response, 404, "no such map");
        return reply(response, 200, *text);
    }

    MapPageQuery query;
    const auto from = nonNegative(request, "from");
    const auto count = nonNegative(request, "count");
    const auto sort = parseMapSort(request.get_param_value("sortType"));
    const auto hidden = request.get_param_value("includeHidden");
    // The tests run left to right, so the count is read only once it is known to exist. A count of
    // 0 passes, one above maxPageCount does not, and includeHidden must be exactly "0" or "1", so
    // leaving it out is a 400.
    if (!from || !count || *count > maxPageCount || !sort || (hidden != "0" && hidden != "1"))
        return reply(response, 400, "bad page query");
    query.from = *from;
    query.count = *count;
    query.sort = *sort;
    query.search = request.get_param_value("search");
    query.ids = listedIds(request.get_param_value("favsList"));
    query.includeHidden = hidden == "1";
    reply(response, 200, pageText(maps_.page(query)));
}

void MapWebService::upload(const httplib::Request& request, httplib::Response& response)
{
    // The form carries a plain field "file" and the map as a file field of the same name; only the latter counts.
    const httplib::MultipartFormData* file = nullptr;
    // Several parts can share one field name, so all of them are looked at; if more than one has a
    // file name, the last one found is used.
    const auto [first, last] = request.files.equal_range("file");
    for (auto it = first; it != last; ++it)
        if (!it->second.filename.empty())
            file = &it->second;
    if (!file)
        return reply(response, 400, "no map file");
    // The map id comes from the uploaded file's name, not from a form field.
    const auto id = MapId::parse(file->filename);
    if (!id)
        return reply(response, 400, "bad map id");
    if (file->content.size() > maxMapBytes_)
        return reply(response, 413, "map too large");
    std::string problem;
    // The store fills in the problem text that the NotAMap reply passes on. Outcomes without a
    // case of their own end in the default, so a new MapChange value would be answered 403 until
    // it gets one.
    switch (maps_.upload(*id, file->content, editorOf(request), &problem)) {
    case MapChange::Created:
    case MapChange::Replaced:
        return reply(response, 200, success);
    case MapChange::NotAMap:
        return reply(response, 400, "not a map text: " + problem);
    case MapChange::NotLoggedIn:
        return reply(response, 401, "log in to upload maps");
    case MapChange::Full:
        return reply(response, 507, "too many maps");
    default:
        return reply(response, 403, "map belongs to another player");
    }
}

void MapWebService::remove(const httplib::Request& request, httplib::Response& response)
{
    const auto id = idParam(request);
    if (!id)
        return reply(response, 400, "bad map id");
    switch (maps_.remove(*id, editorOf(request))) {
    case MapChange::Removed:
        return reply(response, 200, success);
    case MapChange::Unknown:
        return reply(response, 404, "no such map");
    case MapChange::NotLoggedIn:
        return reply(response, 401, "log in to remove maps");
    default:
        return reply(response, 403, "map belongs to another player");
    }
}

void MapWebService::vote(const httplib::Request& request, httplib::Response& response)
{
    const auto id = idParam(request);
    const auto amount = request.get_param_value("amount");
    // The amount is compared as text, so "+1", "2" or an empty value is refused and a single
    // request cannot carry more weight than one vote.
    if (!id || (amount != "1" && amount != "-1"))
        return reply(response, 400, "bad vote");
    // A vote needs the player's id alone; the developer flag plays no part, so editorOf() is not
    // used.
    const auto player = backend_.playerForTicket(request.get_header_value(ServiceHeaders::sessionTicket));
    if (!player)
        return reply(response, 401, "log in to vote");
    // Unknown is the one outcome reported as a failure; any other result of the vote is answered
    // with success.
    if (maps_.vote(*id, player->id, amount == "1" ? 1 : -1) == MapChange::Unknown)
        return reply(response, 404, "no such map");
    reply(response, 200, success);
}

void MapWebService::picture(const httplib::Request& request, httplib::Response& response)
{
    // The route has already matched the name's shape, yet the text is still parsed, because the
    // store takes a MapId and not a string.
    const auto id = MapId::parse(request.matches[1].str());
    const auto path = id ? maps_.picture(*id) : std::nullopt;
    if (!path)
        return reply(response, 404, "no picture");
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    response.set_content(bytes.str(), "image/jpeg");
}

} // namespace servers
