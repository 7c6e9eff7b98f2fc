#include "servers/MapStore.h"

#include "platform/core/TextFormat.h"

#include <algorithm>
#include <array>

namespace servers {

namespace {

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
// that paging never shows a map twice or skips one.
const char* orderBy(MapSort sort)
{
    switch (sort) {
    case MapSort::None:
        return "seq";
    case MapSort::NameAsc:
        return "name COLLATE NOCASE, seq";
    case MapSort::NameDesc:
        return "name COLLATE NOCASE DESC, seq";
    case MapSort::RatingAsc:
        return "rating, seq";
    case MapSort::RatingDesc:
    case MapSort::Featured:
        return "rating DESC, seq";
    case MapSort::AuthorAsc:
        return "author COLLATE NOCASE, seq";
    case MapSort::AuthorDesc:
        return "author COLLATE NOCASE DESC, seq";
    case MapSort::Newest:
        return "uploaded DESC, seq DESC";
    }
    return "seq";
}

// search_name is the name in lower case (ASCII), so that the search ignores case without lowering every row.
constexpr const char* pageFilter =
    " FROM maps WHERE (?1 OR visible = 1) AND (?2 = '' OR instr(search_name, ?2) > 0)"
    " AND (?3 IS NULL OR id IN (SELECT value FROM json_each(?3))) AND (?4 = 0 OR featured = 1)";

// The list fields of a map come from the first lines of its text: name, description, rating (not used), visible
// and author. A "|" or a line end in them would break the page reply's lines, so they are replaced.
struct MapHeader
{
    std::string name;
    std::string description;
    bool visible = true;
    std::string author;
};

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

bool visible(std::string_view line)
{
    bool value = false;
    return engine::text::parseBool(line, value) && value;
}

std::optional<MapHeader> readHeader(std::string_view text)
{
    constexpr std::size_t headerLines = 5;
    std::array<std::string_view, headerLines> lines;
    for (auto& line : lines) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        line = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    return MapHeader{listField(lines[0]), listField(lines[1]), visible(lines[3]), listField(lines[4])};
}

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

void bindFilter(Statement& statement, const MapPageQuery& query, const std::optional<std::string>& ids)
{
    statement.bind(1, std::int64_t{query.includeHidden})
        .bind(2, std::string_view(engine::text::toLowerAscii(query.search)))
        .bind(3, ids)
        .bind(4, std::int64_t{query.sort == MapSort::Featured});
}

} // namespace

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
    std::filesystem::create_directories(picturesDir_);
    auto lock = db_.lock();
    migrate();
    db_.execute("CREATE TABLE IF NOT EXISTS maps(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                " owner TEXT, name TEXT NOT NULL, search_name TEXT NOT NULL, description TEXT NOT NULL,"
                " author TEXT NOT NULL, visible INTEGER NOT NULL, rating INTEGER NOT NULL DEFAULT 0,"
                " featured INTEGER NOT NULL DEFAULT 0, uploaded INTEGER NOT NULL);"
                // The texts live apart so that listing and counting maps never reads through them.
                "CREATE TABLE IF NOT EXISTS map_texts(map INTEGER PRIMARY KEY REFERENCES maps(seq) ON DELETE CASCADE,"
                " text BLOB NOT NULL);"
                "CREATE INDEX IF NOT EXISTS maps_by_name ON maps(name COLLATE NOCASE, seq);"
                "CREATE INDEX IF NOT EXISTS maps_by_author ON maps(author COLLATE NOCASE, seq);"
                "CREATE INDEX IF NOT EXISTS maps_by_rating ON maps(rating, seq);"
                "CREATE INDEX IF NOT EXISTS maps_by_best_rating ON maps(rating DESC, seq);"
                "CREATE INDEX IF NOT EXISTS maps_by_upload ON maps(uploaded);"
                "CREATE INDEX IF NOT EXISTS maps_by_owner ON maps(owner);"
                "CREATE TABLE IF NOT EXISTS map_votes(map INTEGER NOT NULL REFERENCES maps(seq) ON DELETE CASCADE,"
                " player TEXT NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY(map, player));");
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
        db_.execute("PRAGMA foreign_keys=ON");
        throw;
    }
    db_.execute("PRAGMA foreign_keys=ON");
}

MapPage MapStore::page(const MapPageQuery& query)
{
    const auto ids = idsJson(query.ids);
    return readers_.read([&](Database& db) {
        MapPage page;
        {
            auto count = db.query(std::string("SELECT COUNT(*)") + pageFilter);
            bindFilter(count, query, ids);
            count.next();
            page.total = count.integer(0);
        }
        auto rows = db.query(std::string("SELECT id, name, description, rating, visible, author") + pageFilter +
                             " ORDER BY " + orderBy(query.sort) + " LIMIT ?5 OFFSET ?6");
        bindFilter(rows, query, ids);
        rows.bind(5, query.count).bind(6, query.from);
        while (rows.next())
            page.maps.push_back(
                {rows.text(0), rows.text(1), rows.text(2), rows.integer(3), rows.integer(4) != 0, rows.text(5)});
        return page;
    });
}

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

MapChange MapStore::upload(const MapId& id, std::string_view text, const MapEditor& editor)
{
    const auto header = readHeader(text);
    if (!header)
        return MapChange::NotAMap;
    if (!editor.player)
        return MapChange::NotLoggedIn;
    const bool featured = std::filesystem::exists(picturePath(id));
    auto lock = db_.lock();
    return db_.transaction([&] {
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
        std::int64_t nextUpload = 0;
        {
            auto row = db_.query("SELECT COALESCE(MAX(uploaded), 0) + 1 FROM maps");
            row.next();
            nextUpload = row.integer(0);
        }

        if (seq) {
            if (!editor.developer && owner != editor.player)
                return MapChange::Forbidden;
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
        db_.query("INSERT INTO map_texts(map, text) VALUES (?1, ?2)")
            .bind(1, db_.lastInsertId())
            .bindBlob(2, text)
            .run();
        return MapChange::Created;
    });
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
        db_.query("DELETE FROM maps WHERE seq = ?1").bind(1, seq).run();
        return MapChange::Removed;
    });
    if (change == MapChange::Removed) {
        std::error_code ignored;
        std::filesystem::remove(picturePath(id), ignored);
    }
    return change;
}

MapChange MapStore::vote(const MapId& id, const std::string& playerId, int amount)
{
    auto lock = db_.lock();
    return db_.transaction([&] {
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
        db_.query("UPDATE maps SET rating = (SELECT COALESCE(SUM(amount), 0) FROM map_votes WHERE map = ?1)"
                  " WHERE seq = ?1")
            .bind(1, seq)
            .run();
        return MapChange::Voted;
    });
}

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
        if (entry.is_regular_file() && entry.path().extension() == ".jpg")
            if (const auto id = MapId::parse(entry.path().stem().string()))
                pictured.push_back(id->text());
    }
    auto lock = db_.lock();
    db_.transaction([&] {
        db_.execute("UPDATE maps SET featured = 0 WHERE featured = 1");
        for (const auto& id : pictured)
            db_.query("UPDATE maps SET featured = 1 WHERE id = ?1").bind(1, std::string_view(id)).run();
    });
}

} // namespace servers
