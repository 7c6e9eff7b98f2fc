#pragma once

#include "core/MapText.h"
#include "servers/Database.h"
#include "servers/MapId.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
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

// Who asks to change a map: the backend player of the session that came with the request (none without one), and
// whether that player is a developer.
struct MapEditor
{
    std::optional<std::string> player;
    bool developer = false;
};

enum class MapChange
{
    Created,
    Replaced,
    Removed,
    Voted,
    NotAMap,     // the text is not a community-map text
    NotLoggedIn, // no backend session came with the change
    Forbidden,   // the map belongs to another player
    Unknown,     // no map with that id
    Full         // the uploader or the server holds as many maps as allowed
};

struct MapStoreLimits
{
    std::int64_t mapsPerUploader = 500;
    std::int64_t maps = 200000;
    // The asset table a map's ids are read against, as the game reads them.
    MapIdLimits mapIds = MapText::GameTables;
};

// Community maps: each map's text byte for byte, the list fields taken from its first lines, its rating from the
// players' votes, and its owner: the backend player who first uploaded it, the only one (besides developers) who
// may overwrite or remove it. Pictures are files "<id>.jpg" in their own folder; a map with a picture is featured.
//
// Design note: a page is asked for by position ("from"), and skipping thousands of maps in an index costs more
// than the page itself, so the order of each filter is read once into memory (sequence numbers only) and kept
// until a map changes; a page is then its slice of that order, each map read by its key.
//
// The rating in a map's text is whatever the uploader's editor held, so the server never reads it; the
// listed rating is the sum of the votes, one per player and map, kept in the same transaction as the vote itself.
// Maps stored before owners were backend players (when uploaders held a token) have no owner; only developers
// change those.
class MapStore
{
public:
    // Pages and texts are read through `readers` connections of their own.
    MapStore(Database& db, std::filesystem::path picturesDir, MapStoreLimits limits = {}, int readers = 2);

    MapPage page(const MapPageQuery& query);
    std::optional<std::string> text(const MapId& id);
    // NotAMap when the game's map reader refuses the text; `problem`, when given, then says why.
    MapChange upload(const MapId& id, std::string_view text, const MapEditor& editor, std::string* problem = nullptr);
    MapChange remove(const MapId& id, const MapEditor& editor);
    // amount is 1 or -1; a player's later vote on the same map replaces the earlier one.
    MapChange vote(const MapId& id, const std::string& playerId, int amount);
    std::optional<std::filesystem::path> picture(const MapId& id) const;
    // Marks as featured exactly the maps that have a picture; run at start and after pictures were added.
    void refreshFeatured();

private:
    void migrate();
    std::filesystem::path picturePath(const MapId& id) const;

    Database& db_;
    std::filesystem::path picturesDir_;
    MapStoreLimits limits_;
    DatabaseReaders readers_;
    // Bumped after every change that can change a page: an upload, a removal, a vote, new pictures. The orders
    // kept are those of one version: for each filter and order asked for, the maps' sequence numbers in page order.
    std::atomic<std::uint64_t> version_ = 0;
    std::mutex ordersMutex_;
    std::map<std::string, std::shared_ptr<const std::vector<std::int64_t>>> orders_;
    std::uint64_t ordersVersion_ = 0;
    static constexpr std::size_t maxKeptOrders = 64;
};

} // namespace servers
