#pragma once

#include "servers/Database.h"
#include "servers/MapId.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace servers {

// The orders a map page can be asked for, by the names the game sends.
enum class MapSort
{
    None,
    NameAsc,
    NameDesc,
    RatingAsc,
    RatingDesc,
    AuthorAsc,
    AuthorDesc,
    Newest,
    Featured
};

std::optional<MapSort> parseMapSort(std::string_view name);

struct MapPageQuery
{
    std::int64_t from = 0;
    std::int64_t count = 20;
    MapSort sort = MapSort::None;
    std::string search;                    // empty: every name
    std::optional<std::vector<MapId>> ids; // set: only these maps (possibly none)
    bool includeHidden = false;
};

struct MapSummary
{
    std::string id;
    std::string name;
    std::string description;
    std::int64_t rating = 0;
    bool visible = true;
    std::string author;
};

struct MapPage
{
    std::vector<MapSummary> maps;
    std::int64_t total = 0;
};

// Who asks to change a map: the uploader's token when the game sent one, and whether the backend session that came
// with the request belongs to a developer.
struct MapEditor
{
    std::optional<std::string> token;
    bool developer = false;
};

enum class MapChange
{
    Created,
    Replaced,
    Removed,
    Voted,
    NotAMap,   // the text lacks the header lines that the map list is built from
    Forbidden, // the map belongs to another uploader, or the token is unknown
    Unknown,   // no map with that id
    Full       // the uploader or the server holds as many maps as allowed
};

struct MapChangeResult
{
    MapChange change;
    std::string newToken; // set when this upload made the uploader known: the game keeps it for later changes
};

struct MapStoreLimits
{
    std::int64_t mapsPerUploader = 500;
    std::int64_t maps = 200000;
};

// Community maps: each map's text byte for byte, the list fields taken from its first lines, its rating from the
// players' votes, and the uploader who may change it. Pictures are files "<id>.jpg" in their own folder; a map with
// a picture is featured.
//
// Design note: the rating in a map's text is whatever the uploader's editor held, so the server never reads it; the
// listed rating is the sum of the votes, one per player and map, kept in the same transaction as the vote itself.
class MapStore
{
public:
    // Pages and texts are read through `readers` connections of their own.
    MapStore(Database& db, std::filesystem::path picturesDir, MapStoreLimits limits = {}, int readers = 2);

    MapPage page(const MapPageQuery& query);
    std::optional<std::string> text(const MapId& id);
    MapChangeResult upload(const MapId& id, std::string_view text, const MapEditor& editor);
    MapChange remove(const MapId& id, const MapEditor& editor);
    // amount is 1 or -1; a player's later vote on the same map replaces the earlier one.
    MapChange vote(const MapId& id, const std::string& playerId, int amount);
    std::optional<std::filesystem::path> picture(const MapId& id) const;
    // Marks as featured exactly the maps that have a picture; run at start and after pictures were added.
    void refreshFeatured();

private:
    std::optional<std::int64_t> ownerOf(const std::optional<std::string>& token);
    std::filesystem::path picturePath(const MapId& id) const;

    Database& db_;
    std::filesystem::path picturesDir_;
    MapStoreLimits limits_;
    DatabaseReaders readers_;
};

} // namespace servers
