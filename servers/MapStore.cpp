/*
 * Keeps community maps in an SQLite database and answers for their pages, texts, uploads,
 * removals, votes and pictures. Changes run as transactions on db_ under its lock, while pages and
 * texts are read through readers_. A change that went through raises version_, and page() holds
 * that against ordersVersion_ to tell whether the orders it kept in memory still stand. The
 * constructor brings an old table up to date, creates what is absent and then marks the maps that
 * have pictures.
 */
#include "servers/MapStore.h"

#include "core/MapText.h"
#include "platform/core/TextFormat.h"

#include <algorithm>
#include <array>

namespace servers {

namespace {

// Names match exactly, case included: "nameAsc" is known, "NameAsc" is not.
constexpr std::array<std::pair<std::string_view, MapSort>, 9> sortNames{{
    {"None", MapSort::None},
    {"nameAsc", MapSort::NameAsc},
    {"nameDesc", MapSort::NameDesc},
    {"ratingAsc", MapSort::RatingAsc},
    {"ratingDesc", MapSort::RatingDesc},
    {"authorAsc", MapSort::AuthorAsc},
    {"authorDesc", MapSort::AuthorDesc},
    {"newest", MapSort::Newest},
    {"featured", MapSort::Featured},
}};

// "seq" is the upload order of a map's first upload, "uploaded" the order of its latest one; both break ties so
// that paging never shows a map twice or skips one. Each order is the order of one of the page indexes below (read
// backwards for the descending ones), so a page is read off an index instead of sorting every map.
const char* orderBy(MapSort sort)
{
    switch (sort) {
    case MapSort::None:
        return "seq";
    case MapSort::NameAsc:
        return "name COLLATE NOCASE, seq";
    case MapSort::NameDesc:
        return "name COLLATE NOCASE DESC, seq DESC";
    case MapSort::RatingAsc:
        return "rating, seq";
    // Equal ratings go oldest first here too, so this is not RatingAsc read backwards and needs an
    // index of its own. With maps 1 and 2 rated 5 and map 3 rated 3 this gives 1, 2, 3, while
    // RatingAsc backwards gives 2, 1, 3.
    case MapSort::RatingDesc:
    case MapSort::Featured:
        return "rating DESC, seq";
    case MapSort::AuthorAsc:
        return "author COLLATE NOCASE, seq";
    case MapSort::AuthorDesc:
        return "author COLLATE NOCASE DESC, seq DESC";
    case MapSort::Newest:
        return "uploaded DESC, seq DESC";
    }
    return "seq";
}

// One index per order, led by the visibility that every public page filters on and holding the search name, so that
// neither skipping to a page nor searching reads a map's row; only the maps on the page are read.
constexpr const char* pageIndexes =
    "DROP INDEX IF EXISTS maps_by_name; DROP INDEX IF EXISTS maps_by_author; DROP INDEX IF EXISTS maps_by_rating;"
    "DROP INDEX IF EXISTS maps_by_best_rating;"
    "CREATE INDEX IF NOT EXISTS maps_page_seq ON maps(visible, seq, search_name);"
    "CREATE INDEX IF NOT EXISTS maps_page_name ON maps(visible, name COLLATE NOCASE, seq, search_name);"
    "CREATE INDEX IF NOT EXISTS maps_page_author ON maps(visible, author COLLATE NOCASE, seq, search_name);"
    "CREATE INDEX IF NOT EXISTS maps_page_rating ON maps(visible, rating, seq, search_name);"
    "CREATE INDEX IF NOT EXISTS maps_page_best ON maps(visible, rating DESC, seq, search_name);"
    "CREATE INDEX IF NOT EXISTS maps_page_newest ON maps(visible, uploaded, seq, search_name);"
    "CREATE INDEX IF NOT EXISTS maps_page_featured ON maps(visible, rating DESC, seq, search_name)"
    " WHERE featured = 1;";

// The filter of a page query with only the conditions it needs, so that the planner sees plain equalities and takes
// the order's index. search_name is the name in lower case (ASCII), so that the search ignores case without
// lowering every row. Parameters: ?1 the search, ?2 the id list (JSON), ?3 the count, ?4 the first map.
std::string pageFilter(const MapPageQuery& query)
{
    // upload() stores visible from a bool, so IN (0, 1) leaves none of its maps out and still puts
    // a condition on the column that leads the page indexes.
    std::string sql = query.includeHidden ? " FROM maps WHERE visible IN (0, 1)" : " FROM maps WHERE visible = 1";
    if (query.sort == MapSort::Featured)
        sql += " AND featured = 1";
    // instr() looks for the plain text, so "%" and "_" in a search have no special meaning, as
    // they would with LIKE.
    if (!query.search.empty())
        sql += " AND instr(search_name, ?1) > 0";
    // A set but empty list becomes "[]", which matches no map; only an unset one drops the
    // condition.
    if (query.ids)
        sql += " AND id IN (SELECT value FROM json_each(?2))";
    return sql;
}

// Binds a value under the same condition that made pageFilter() write its parameter, so the two
// must change together. The numbers are fixed: the id list is ?2 even when there is no search.
void bindFilter(Statement& statement, const MapPageQuery& query, const std::optional<std::string>& ids)
{
    if (!query.search.empty())
        statement.bind(1, std::string_view(engine::text::toLowerAscii(query.search)));
    if (ids)
        statement.bind(2, std::string_view(*ids));
}

// The list fields of a map come from the first lines of its text: name, description, rating (not used), visible
// and author. A "|" or a line end in them would break the page reply's lines, so they are replaced.
struct MapHeader
{
    std::string name;
    std::string description;
    bool visible = true;
    std::string author;
};

// A "|" becomes "/" and line ends are dropped, so "a|b" followed by a carriage return is listed as
// "a/b".
std::string listField(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        if (c == '|')
            out += '/';
        else if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

// The server stores only what the game's own reader takes, so a map the game cannot build is never listed or
// served, and one it can is never refused.
std::optional<MapHeader> readHeader(std::string_view text, const MapIdLimits& limits, std::string* problem)
{
    CommunityMap map;
    // MapText::read() gives back the reason for a refusal, so a value here means failure and an
    // empty result means that map is filled in.
    if (const auto refused = MapText::read(text, limits, map)) {
        if (problem)
            *problem = *refused;
        return std::nullopt;
    }
    return MapHeader{listField(map.mapName), listField(map.mapDescription), map.mapVisible, listField(map.author)};
}

// Writes the ids as a JSON array for json_each(), such as ["abcdefghij","klmnopqrst"]. Nothing
// needs escaping, since a MapId holds only letters. Unset ids stay unset, so that pageFilter() and
// bindFilter() can tell them from an empty list.
std::optional<std::string> idsJson(const std::optional<std::vector<MapId>>& ids)
{
    if (!ids)
        return std::nullopt;
    std::string json = "[";
    for (const auto& id : *ids) {
        if (json.size() > 1)
            json += ',';
        json += '"' + id.text() + '"';
    }
    return json + "]";
}

} // namespace

// An unknown name gives no sort rather than a default one; the caller decides what to do then.
std::optional<MapSort> parseMapSort(std::string_view name)
{
    for (const auto& [text, sort] : sortNames)
        if (text == name)
            return sort;
    return std::nullopt;
}

MapStore::MapStore(Database& db, std::filesystem::path picturesDir, MapStoreLimits limits, int readers)
    : db_(db), picturesDir_(std::move(picturesDir)), limits_(limits), readers_(db.path(), readers)
{
    // The folder has to exist before refreshFeatured() below, because listing a folder that is not
    // there throws.
    std::filesystem::create_directories(picturesDir_);
    auto lock = db_.lock();
    // Comes before the CREATE statements: IF NOT EXISTS would keep an old maps table as it stands,
    // and dropping that table later would take the new indexes with it.
    migrate();
    db_.execute("CREATE TABLE IF NOT EXISTS maps(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                " owner TEXT, name TEXT NOT NULL, search_name TEXT NOT NULL, description TEXT NOT NULL,"
                " author TEXT NOT NULL, visible INTEGER NOT NULL, rating INTEGER NOT NULL DEFAULT 0,"
                " featured INTEGER NOT NULL DEFAULT 0, uploaded INTEGER NOT NULL);"
                // The texts live apart so that listing and counting maps never reads through them.
                "CREATE TABLE IF NOT EXISTS map_texts(map INTEGER PRIMARY KEY REFERENCES maps(seq) ON DELETE CASCADE,"
                " text BLOB NOT NULL);"
                "CREATE INDEX IF NOT EXISTS maps_by_upload ON maps(uploaded);"
                "CREATE INDEX IF NOT EXISTS maps_by_owner ON maps(owner);"
                "CREATE TABLE IF NOT EXISTS map_votes(map INTEGER NOT NULL REFERENCES maps(seq) ON DELETE CASCADE,"
                " player TEXT NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY(map, player));");
    db_.execute(pageIndexes);
    // Let go here because refreshFeatured() takes the lock itself, after it has read the folder.
    lock.unlock();
    refreshFeatured();
}

// Maps from before owners were backend players kept an uploader's token instead; they are kept with no owner.
// The table is rebuilt with foreign keys off, so that dropping the old one takes no texts or votes with it.
void MapStore::migrate()
{
    bool tokens = false;
    {
        auto columns = db_.query("SELECT name FROM pragma_table_info('maps')");
        while (columns.next())
            tokens = tokens || columns.text(0) == "uploader";
    }
    if (!tokens)
        return;
    db_.execute("PRAGMA foreign_keys=OFF");
    try {
        db_.transaction([&] {
            // Copies seq unchanged, because map_texts and map_votes refer to maps by it; new
            // numbers would tie texts and votes to the wrong maps.
            db_.execute("CREATE TABLE maps_owned(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                        " owner TEXT, name TEXT NOT NULL, search_name TEXT NOT NULL, description TEXT NOT NULL,"
                        " author TEXT NOT NULL, visible INTEGER NOT NULL, rating INTEGER NOT NULL DEFAULT 0,"
                        " featured INTEGER NOT NULL DEFAULT 0, uploaded INTEGER NOT NULL);"
                        "INSERT INTO maps_owned(seq, id, owner, name, search_name, description, author, visible,"
                        " rating, featured, uploaded) SELECT seq, id, NULL, name, search_name, description, author,"
                        " visible, rating, featured, uploaded FROM maps;"
                        "DROP TABLE maps;"
                        "ALTER TABLE maps_owned RENAME TO maps;"
                        "DROP TABLE IF EXISTS map_uploaders;");
        });
    } catch (...) {
        // Switched on again on failure too: remove() relies on the cascade to delete a map's text
        // and votes.
        db_.execute("PRAGMA foreign_keys=ON");
        throw;
    }
    db_.execute("PRAGMA foreign_keys=ON");
}

// Works in two steps: first the sequence numbers of all maps that pass the filter, in order, from
// memory or from a query, then the full rows of just the maps on the page. The total is the length
// of the whole order, not of the page.
MapPage MapStore::page(const MapPageQuery& query)
{
    const auto ids = idsJson(query.ids);
    const auto filter = pageFilter(query);
    // The SQL holds only parameter numbers, so the search and the ids are added to the key;
    // otherwise two different searches would share one order.
    const auto orderKey = filter + " ORDER BY " + orderBy(query.sort) + '\n' + query.search + '\n' + ids.value_or("");
    // Read before the query, not after. If a change lands while the order is being read, that
    // order is kept under the old version and later calls pass it over; read afterwards, the
    // version could make an outdated order look current.
    const auto version = version_.load();
    std::shared_ptr<const std::vector<std::int64_t>> order;
    {
        // Held only for the lookup, not during the query. The shared pointer keeps the order alive
        // for this call even if another thread empties orders_ meanwhile.
        std::lock_guard lock(ordersMutex_);
        if (ordersVersion_ == version) {
            const auto found = orders_.find(orderKey);
            if (found != orders_.end())
                order = found->second;
        }
    }
    return readers_.read([&](Database& db) {
        if (!order) {
            auto seqs = std::make_shared<std::vector<std::int64_t>>();
            auto rows = db.query("SELECT seq" + filter + " ORDER BY " + orderBy(query.sort));
            bindFilter(rows, query, ids);
            while (rows.next())
                seqs->push_back(rows.integer(0));
            order = seqs;
            std::lock_guard lock(ordersMutex_);
            // All kept orders belong to one version, so a different version empties the map.
            // Reaching maxKeptOrders empties it as well, so that ever new searches cannot make it
            // grow without end.
            if (ordersVersion_ != version || orders_.size() >= maxKeptOrders) {
                orders_.clear();
                ordersVersion_ = version;
            }
            orders_[orderKey] = order;
        }
        MapPage page;
        page.total = static_cast<std::int64_t>(order->size());
        // Both ends are cut to the total. With 50 maps, from 40 and count 20 give places 40 to 49;
        // from 60 gives 50 for both ends, and so an empty page that still tells the total.
        const auto first = static_cast<std::size_t>(std::min(query.from, page.total));
        const auto last = static_cast<std::size_t>(std::min(page.total, query.from + query.count));
        if (first >= last)
            return page;
        // The page's maps in one query, then put in the page's order.
        std::string wanted = "[";
        // IN promises no row order, so this maps each sequence number to its place: a slice of 7,
        // 3, 9 gives 7 place 0, 3 place 1 and 9 place 2.
        std::map<std::int64_t, std::size_t> position;
        for (auto i = first; i < last; ++i) {
            wanted += (i == first ? "" : ",") + std::to_string((*order)[i]);
            position.emplace((*order)[i], i - first);
        }
        wanted += ']';
        std::vector<std::optional<MapSummary>> found(last - first);
        auto rows = db.query("SELECT seq, id, name, description, rating, visible, author FROM maps"
                             " WHERE seq IN (SELECT value FROM json_each(?1))");
        rows.bind(1, std::string_view(wanted));
        while (rows.next())
            found[position.at(rows.integer(0))] = MapSummary{rows.text(1),    rows.text(2),         rows.text(3),
                                                             rows.integer(4), rows.integer(5) != 0, rows.text(6)};
        // A map removed after the order was read has no row and leaves its place empty; it is
        // skipped, so a page can hold fewer maps than its slice.
        for (auto& map : found)
            if (map)
                page.maps.push_back(std::move(*map));
        return page;
    });
}

// Finds hidden maps too, as the query puts no condition on visible. None means there is no map
// with that id.
std::optional<std::string> MapStore::text(const MapId& id)
{
    return readers_.read([&](Database& db) -> std::optional<std::string> {
        auto row = db.query("SELECT t.text FROM maps m JOIN map_texts t ON t.map = m.seq WHERE m.id = ?1");
        row.bind(1, std::string_view(id.text()));
        if (!row.next())
            return std::nullopt;
        return row.text(0);
    });
}

// Creates the map, or overwrites it when the id is taken and the editor may change it. The text is
// checked before the session, so a bad text gives NotAMap even without a login. Parsing and the
// look at the picture file come before the lock, to keep others from waiting on them.
MapChange MapStore::upload(const MapId& id, std::string_view text, const MapEditor& editor, std::string* problem)
{
    const auto header = readHeader(text, limits_.mapIds, problem);
    if (!header)
        return MapChange::NotAMap;
    if (!editor.player)
        return MapChange::NotLoggedIn;
    // Used only for a new row; an overwritten map keeps the flag it has.
    const bool featured = std::filesystem::exists(picturePath(id));
    auto lock = db_.lock();
    const auto change = db_.transaction([&] {
        std::optional<std::int64_t> seq;
        std::optional<std::string> owner;
        {
            auto row = db_.query("SELECT seq, owner FROM maps WHERE id = ?1");
            row.bind(1, std::string_view(id.text()));
            if (row.next()) {
                seq = row.integer(0);
                if (!row.isNull(1))
                    owner = row.text(1);
            }
        }
        // One more than the highest so far: 42 after 41, and 1 in an empty table. Reading it in
        // the same locked transaction as the write keeps two uploads from getting the same number.
        std::int64_t nextUpload = 0;
        {
            auto row = db_.query("SELECT COALESCE(MAX(uploaded), 0) + 1 FROM maps");
            row.next();
            nextUpload = row.integer(0);
        }

        if (seq) {
            // The player is known to be set here, so a map without an owner never matches and is
            // left to developers.
            if (!editor.developer && owner != editor.player)
                return MapChange::Forbidden;
            // The owner is not written, so a map a developer overwrites stays its player's. The
            // seq and rating stay too; the new upload number moves the map to the front of Newest.
            db_.query("UPDATE maps SET name = ?2, description = ?3, author = ?4, visible = ?5, uploaded = ?6,"
                      " search_name = ?7 WHERE seq = ?1")
                .bind(1, *seq)
                .bind(2, std::string_view(header->name))
                .bind(3, std::string_view(header->description))
                .bind(4, std::string_view(header->author))
                .bind(5, std::int64_t{header->visible})
                .bind(6, nextUpload)
                .bind(7, std::string_view(engine::text::toLowerAscii(header->name)))
                .run();
            db_.query("UPDATE map_texts SET text = ?2 WHERE map = ?1").bind(1, *seq).bindBlob(2, text).run();
            return MapChange::Replaced;
        }

        {
            // Limits are checked only for new maps, so replacing one still works when the store is
            // full. With a limit of 500, a count of 499 lets the 500th in and a count of 500
            // refuses the next.
            auto row = db_.query("SELECT COUNT(*) FROM maps");
            row.next();
            if (row.integer(0) >= limits_.maps)
                return MapChange::Full;
        }
        {
            auto row = db_.query("SELECT COUNT(*) FROM maps WHERE owner = ?1");
            row.bind(1, std::string_view(*editor.player));
            row.next();
            if (row.integer(0) >= limits_.mapsPerUploader)
                return MapChange::Full;
        }
        db_.query("INSERT INTO maps(id, owner, name, description, author, visible, featured, uploaded,"
                  " search_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
            .bind(1, std::string_view(id.text()))
            .bind(2, std::string_view(*editor.player))
            .bind(3, std::string_view(header->name))
            .bind(4, std::string_view(header->description))
            .bind(5, std::string_view(header->author))
            .bind(6, std::int64_t{header->visible})
            .bind(7, std::int64_t{featured})
            .bind(8, nextUpload)
            .bind(9, std::string_view(engine::text::toLowerAscii(header->name)))
            .run();
        // The seq of the new row is its rowid, so the last insert id links the text to it; no
        // other insert may come between the two.
        db_.query("INSERT INTO map_texts(map, text) VALUES (?1, ?2)")
            .bind(1, db_.lastInsertId())
            .bindBlob(2, text)
            .run();
        return MapChange::Created;
    });
    // Raised only after the transaction: raised earlier, it would let page() keep the old rows'
    // order under the new version. A refused change leaves the kept orders in use.
    if (change == MapChange::Created || change == MapChange::Replaced)
        ++version_;
    return change;
}

MapChange MapStore::remove(const MapId& id, const MapEditor& editor)
{
    if (!editor.player)
        return MapChange::NotLoggedIn;
    auto lock = db_.lock();
    const auto change = db_.transaction([&] {
        auto row = db_.query("SELECT seq, owner FROM maps WHERE id = ?1");
        row.bind(1, std::string_view(id.text()));
        if (!row.next())
            return MapChange::Unknown;
        const auto seq = row.integer(0);
        const auto owner = row.isNull(1) ? std::optional<std::string>() : std::optional(row.text(1));
        if (!editor.developer && owner != editor.player)
            return MapChange::Forbidden;
        // The text and the votes go with this row through ON DELETE CASCADE.
        db_.query("DELETE FROM maps WHERE seq = ?1").bind(1, seq).run();
        return MapChange::Removed;
    });
    if (change == MapChange::Removed) {
        ++version_;
        // The picture goes last, so a removal that fails in the database keeps it. A map may have
        // no picture, and a file that cannot be deleted does not undo the removal, so errors are
        // not reported.
        std::error_code ignored;
        std::filesystem::remove(picturePath(id), ignored);
    }
    return change;
}

// The amount is stored as given, with no check here, so callers must keep to 1 or -1.
MapChange MapStore::vote(const MapId& id, const std::string& playerId, int amount)
{
    auto lock = db_.lock();
    const auto change = db_.transaction([&] {
        auto row = db_.query("SELECT seq FROM maps WHERE id = ?1");
        row.bind(1, std::string_view(id.text()));
        if (!row.next())
            return MapChange::Unknown;
        const auto seq = row.integer(0);
        db_.query("INSERT INTO map_votes(map, player, amount) VALUES (?1, ?2, ?3)"
                  " ON CONFLICT(map, player) DO UPDATE SET amount = excluded.amount")
            .bind(1, seq)
            .bind(2, std::string_view(playerId))
            .bind(3, std::int64_t{amount})
            .run();
        // Summed afresh rather than adjusted, so a changed vote is not counted twice: votes of 1,
        // 1 and -1 rate 1, and when the last turns to 1 the rating is 3.
        db_.query("UPDATE maps SET rating = (SELECT COALESCE(SUM(amount), 0) FROM map_votes WHERE map = ?1)"
                  " WHERE seq = ?1")
            .bind(1, seq)
            .run();
        return MapChange::Voted;
    });
    if (change == MapChange::Voted)
        ++version_;
    return change;
}

// Only builds the path; the file need not exist.
std::filesystem::path MapStore::picturePath(const MapId& id) const
{
    return picturesDir_ / (id.text() + ".jpg");
}

std::optional<std::filesystem::path> MapStore::picture(const MapId& id) const
{
    auto path = picturePath(id);
    if (!std::filesystem::is_regular_file(path))
        return std::nullopt;
    return path;
}

void MapStore::refreshFeatured()
{
    std::vector<std::string> pictured;
    for (const auto& entry : std::filesystem::directory_iterator(picturesDir_)) {
        // The extension must be exactly ".jpg" in lower case, and files whose names are not map
        // ids are passed over. An id without a map updates no row.
        if (entry.is_regular_file() && entry.path().extension() == ".jpg")
            if (const auto id = MapId::parse(entry.path().stem().string()))
                pictured.push_back(id->text());
    }
    auto lock = db_.lock();
    // Clearing and marking share one transaction, so that readers do not see a moment with no
    // featured maps.
    db_.transaction([&] {
        db_.execute("UPDATE maps SET featured = 0 WHERE featured = 1");
        for (const auto& id : pictured)
            db_.query("UPDATE maps SET featured = 1 WHERE id = ?1").bind(1, std::string_view(id)).run();
    });
    ++version_;
}

} // namespace servers
