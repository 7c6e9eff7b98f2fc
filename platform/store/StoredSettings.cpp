/*
 * Mirrors an SQLite table of typed values in a map: getters read only the map, while a change goes
 * to its row first and then to the map. A damaged file is renamed and opening tried once more; a
 * file that still cannot be used leaves db_ null, which the write paths take as memory only. One
 * recursive mutex guards the state, since public methods call each other and the function given to
 * writeTogether calls the setters on the same thread. Inside writeTogether a failed write sets a
 * flag, and the outermost call then rolls back the rows and restores the map.
 */
#include "platform/store/StoredSettings.h"

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Ticks.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

// The value column has no declared type, so SQLite keeps what is bound as it is: the string "12"
// stays text and is not turned into a number.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS settings ("
                                     "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kUpsert = "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteOne = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM settings";
// A second copy of the game may hold the file for a moment while it writes.
constexpr int kBusyTimeoutMs = 2000;

// Closes a prepared statement on every path out of a function.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// A file that cannot be used now: a second copy of the game holds it, the player's folder denies it, the disk is
// full or does not read. It may be sound, so it is never moved. Every other way of failing to open as a sound store
// (not a database, a format this SQLite does not know, broken pages, a table of another shape) is damage.
bool cannotUseNow(int code)
{
    // Extended codes carry the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xFF gives 10, SQLITE_IOERR.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

// A text column as UTF-8, converted by SQLite whatever the file's text encoding.
std::string columnText(sqlite3_stmt* row, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    // The byte count is asked after the text, because the conversion to UTF-8 can change it;
    // taking the length from SQLite also keeps zero bytes inside a string.
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
}

// The first answer of a check pragma, "" when there is none.
std::string pragmaAnswer(sqlite3* db, const char* sql, int& code)
{
    Statement pragma(db, sql);
    if (!pragma) {
        code = sqlite3_errcode(db);
        return "";
    }
    // Without a row, code keeps SQLite's answer, SQLITE_DONE included, so the caller's test for
    // SQLITE_OK fails as it does for an error.
    code = sqlite3_step(pragma.get());
    if (code != SQLITE_ROW)
        return "";
    code = SQLITE_OK;
    return columnText(pragma.get(), 0);
}

// Shared by all instances, each with its own mutex, hence atomic. The first opening gets 1, so 0
// marks an instance never opened.
std::atomic<std::uint64_t> openings{0};

std::string timeStamp()
{
    const CalendarTime t = calendarFromTicks(ticksNow());
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buffer;
}

} // namespace

StoredSettings::StoredSettings() = default;

StoredSettings::~StoredSettings()
{
    close();
}

StoredSettings& StoredSettings::current()
{
    static StoredSettings settings;
    std::lock_guard lock(settings.mutex_);
    // An instance opened earlier through open() skips both branches. After close() the next call
    // here opens the store again, with a new generation.
    if (!settings.open_ && DataFolder::savesOff()) {
        // The data folder has said in its one line that saves are off: what it holds is still the player's, so it
        // is read, and this session's changes stay in memory, without a line of our own.
        settings.open_ = true;
        settings.generation_ = ++openings;
        settings.path_ = DataFolder::file(kFileName);
        settings.readWithoutWriting(settings.path_);
    }
    if (!settings.open_)
        settings.open(DataFolder::path());
    return settings;
}

bool StoredSettings::open(const std::string& folder)
{
    std::lock_guard lock(mutex_);
    close();
    // Set before the file is tried, because a store that falls back to memory still counts as open
    // and accepts writes.
    open_ = true;
    generation_ = ++openings;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    path_ = (std::filesystem::path(folder) / kFileName).string();
    if (openFile(path_))
        return true;
    values_.clear();
    return false;
}

void StoredSettings::close()
{
    std::lock_guard lock(mutex_);
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    open_ = false;
    values_.clear();
    transactionDepth_ = 0;
    transactionFailed_ = false;
}

bool StoredSettings::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool StoredSettings::inMemoryOnly() const
{
    std::lock_guard lock(mutex_);
    return open_ && !db_;
}

std::string StoredSettings::filePath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

std::uint64_t StoredSettings::generation() const
{
    std::lock_guard lock(mutex_);
    return generation_;
}

bool StoredSettings::openFile(const std::string& path)
{
    std::string problem;
    bool damaged = false;
    if (openDatabase(path, problem, damaged))
        return true;
    if (damaged) {
        // Only damage earns a second try, which creates a new file once the old name is free; a
        // busy or unreadable file goes straight to memory only.
        moveAside(path);
        if (openDatabase(path, problem, damaged))
            return true;
    }
    Log::error("Stored settings cannot use " + path + " (" + problem + "); this session keeps them in memory only");
    return false;
}

bool StoredSettings::openDatabase(const std::string& path, std::string& problem, bool& damaged)
{
    damaged = false;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // NOMUTEX drops SQLite's own lock on the connection and relies on the callers holding mutex_.
    // Even a failed open normally yields a handle that holds the message and must be closed, hence
    // the shared exit below.
    int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // sqlite3_open_v2 does not read the file yet, so one that is no database is first noticed
        // by this statement. The timeout set above already covers it when another process holds a
        // lock.
        code = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK)
        code = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        // Keys and strings are written as UTF-8; a store that keeps its text in another encoding was not made by
        // the game, and what it holds would never be found under the game's keys.
        const std::string encoding = pragmaAnswer(db_, "PRAGMA encoding", code);
        if (code == SQLITE_OK && encoding != "UTF-8") {
            problem = "text kept as " + encoding;
            damaged = true;
        }
    }
    if (code == SQLITE_OK && !damaged) {
        // The full check: the quick one passes indexes that disagree with their table.
        const std::string result = pragmaAnswer(db_, "PRAGMA integrity_check", code);
        if (code == SQLITE_OK && result != "ok") {
            problem = result.empty() ? "integrity check failed" : result;
            damaged = true;
        }
    }
    if (code == SQLITE_OK && !damaged && loadValues())
        return true;
    if (code != SQLITE_OK) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        damaged = !cannotUseNow(code);
    } else if (!damaged) {
        // Here loadValues failed while code is still SQLITE_OK, so the reason comes from the
        // connection. An existing settings table without a kind column passes CREATE TABLE IF NOT
        // EXISTS and fails in loadValues with SQLITE_ERROR, which counts as damage.
        problem = sqlite3_errmsg(db_);
        damaged = !cannotUseNow(sqlite3_extended_errcode(db_));
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
}

// The store and its write-ahead log are copied aside, where the database may write its own files, and read from there;
// the folder itself is never written. Nothing is read when there is no store or it cannot be read.
void StoredSettings::readWithoutWriting(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    // The process id gives each running game its own folder, so two of them do not overwrite each
    // other's copy.
    const std::filesystem::path aside =
        std::filesystem::temp_directory_path(error) / ("mud-and-rock-read-" + std::to_string(::getpid()));
    std::filesystem::create_directories(aside, error);
    const std::string copy = (aside / kFileName).string();
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (!error) {
        std::error_code ignored;
        // Recent commits may exist only in the log, and the copy would miss them without it.
        if (std::filesystem::exists(path + "-wal", ignored))
            std::filesystem::copy_file(path + "-wal", copy + "-wal", std::filesystem::copy_options::overwrite_existing,
                                       ignored);
        std::string problem;
        bool damaged = false;
        // On success the map is filled and the copy can be closed, which leaves db_ null and the
        // session in memory. A damaged copy leads only to a log line, not to moveAside, so the
        // player's file keeps its name.
        if (openDatabase(copy, problem, damaged)) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        } else {
            Log::error("Stored settings in " + path + " cannot be read (" + problem + ")");
        }
    } else {
        Log::error("Stored settings in " + path + " cannot be read (" + error.message() + ")");
    }
    std::filesystem::remove_all(aside, error);
}

// Keeps the damaged file (and its write-ahead log) for inspection instead of deleting it.
void StoredSettings::moveAside(const std::string& path)
{
    std::string target = path + ".damaged-" + timeStamp();
    // Two moves within one second get the same stamp, so the later one ends in "-2", then "-3".
    for (int n = 2; std::filesystem::exists(target); ++n)
        target = path + ".damaged-" + timeStamp() + "-" + std::to_string(n);
    std::error_code error;
    std::filesystem::rename(path, target, error);
    // SQLite finds these files by the database's name. The log may hold commits that the main file
    // lacks, so it takes the same new name.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path + suffix, ignored))
            std::filesystem::rename(path + suffix, target + suffix, ignored);
    }
    if (error)
        Log::error("Stored settings file " + path + " is damaged and could not be moved aside: " + error.message());
    else
        Log::error("Stored settings file " + path + " is damaged; moved to " + target + " and starting fresh");
}

bool StoredSettings::loadValues()
{
    values_.clear();
    Statement select(db_, kSelectAll);
    if (!select)
        return false;
    int code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        const std::string key = columnText(row, 0);
        // A number outside the enum falls to default: the row stays in the file, but its key does
        // not enter the map.
        switch (static_cast<Kind>(sqlite3_column_int(row, 1))) {
        case Kind::Int:
            values_[key] = static_cast<int>(sqlite3_column_int64(row, 2));
            break;
        case Kind::Float:
            // SQLite keeps a NaN as NULL.
            values_[key] = sqlite3_column_type(row, 2) == SQLITE_NULL
                               ? std::numeric_limits<float>::quiet_NaN()
                               : static_cast<float>(sqlite3_column_double(row, 2));
            break;
        case Kind::String:
            values_[key] = columnText(row, 2);
            break;
        default:
            Log::warning("Stored settings: skipped the key " + key + " of an unknown kind");
        }
    }
    return code == SQLITE_DONE;
}

int StoredSettings::getInt(const std::string& key, int defaultValue) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float StoredSettings::getFloat(const std::string& key, float defaultValue) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string StoredSettings::getString(const std::string& key, const std::string& defaultValue) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void StoredSettings::setInt(const std::string& key, int value)
{
    store(key, value);
}
void StoredSettings::setFloat(const std::string& key, float value)
{
    store(key, value);
}
void StoredSettings::setString(const std::string& key, const std::string& value)
{
    store(key, value);
}

bool StoredSettings::hasKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

void StoredSettings::store(const std::string& key, Value value)
{
    std::lock_guard lock(mutex_);
    if (!acceptsWrites("write of " + key))
        return;
    if (db_ && !writeRow(key, value))
        reportFailure("write");
    // Also done when the row could not be written, so this session still reads the new value;
    // inside writeTogether the flag set by reportFailure makes the outermost call restore the old
    // one.
    values_[key] = std::move(value);
}

void StoredSettings::deleteKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    if (!acceptsWrites("delete of " + key))
        return;
    if (db_ && !deleteRow(key))
        reportFailure("delete");
    values_.erase(key);
}

void StoredSettings::deleteAll()
{
    std::lock_guard lock(mutex_);
    if (!acceptsWrites("delete all"))
        return;
    if (db_ && !execute("DELETE FROM settings"))
        reportFailure("delete all");
    values_.clear();
}

void StoredSettings::deleteAllExcept(const std::vector<std::string>& kept)
{
    std::lock_guard lock(mutex_);
    if (!acceptsWrites("delete all"))
        return;
    // Only keys in the map are visited, so rows that loadValues skipped stay in the file, unlike
    // with deleteAll. Outside writeTogether each deletion commits by itself.
    for (auto it = values_.begin(); it != values_.end();) {
        if (std::find(kept.begin(), kept.end(), it->first) != kept.end()) {
            ++it;
            continue;
        }
        if (db_ && !deleteRow(it->first))
            reportFailure("delete");
        it = values_.erase(it);
    }
}

bool StoredSettings::save()
{
    std::lock_guard lock(mutex_);
    // A checkpoint cannot run inside the open write transaction, and a store in memory has nothing
    // to sync; both count as success.
    if (!db_ || transactionDepth_ > 0)
        return true;
    // The checkpoint syncs the log, copies it into the database file and syncs that too.
    Statement checkpoint(db_, "PRAGMA wal_checkpoint(FULL)");
    if (!checkpoint || sqlite3_step(checkpoint.get()) != SQLITE_ROW) {
        reportFailure("save");
        return false;
    }
    return true;
}

bool StoredSettings::writeTogether(const std::function<void()>& writes)
{
    std::lock_guard lock(mutex_);
    // An inner call opens no transaction and takes no snapshot of its own. If it throws, the flag
    // makes the outermost call undo everything, even when the caller ignores the false returned
    // here.
    if (transactionDepth_ > 0) {
        ++transactionDepth_;
        bool ok = true;
        try {
            writes();
        } catch (...) {
            ok = false;
        }
        --transactionDepth_;
        transactionFailed_ = transactionFailed_ || !ok;
        return ok;
    }

    // IMMEDIATE takes the write lock at once, so waiting for another process, up to 2000 ms,
    // happens before writes runs; on failure it is not run at all.
    if (db_ && !execute("BEGIN IMMEDIATE")) {
        reportFailure("begin writes");
        return false;
    }
    // Undo copy for the map. With a key at 1, a function that sets it to 2 and then throws leaves
    // 2 in the map until ROLLBACK returns the row to 1 and this copy does the same for the map.
    const auto before = values_;
    transactionDepth_ = 1;
    transactionFailed_ = false;
    bool ok = true;
    try {
        writes();
    } catch (const std::exception& e) {
        Log::error(std::string("Stored settings: writes abandoned: ") + e.what());
        ok = false;
    } catch (...) {
        Log::error("Stored settings: writes abandoned");
        ok = false;
    }
    transactionDepth_ = 0;
    // A failed row write does not throw, so the flag is needed to stop the commit when writes
    // itself returned normally.
    ok = ok && !transactionFailed_;
    transactionFailed_ = false;
    if (ok && db_ && !execute("COMMIT")) {
        reportFailure("commit writes");
        ok = false;
    }
    if (!ok) {
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then be
        // refused.
        if (db_)
            execute("ROLLBACK");
        values_ = before;
    }
    return ok;
}

bool StoredSettings::acceptsWrites(const std::string& what) const
{
    if (open_)
        return true;
    Log::error("Stored settings: " + what + " refused, the store is closed");
    return false;
}

bool StoredSettings::execute(const char* sql)
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void StoredSettings::reportFailure(const char* what)
{
    if (transactionDepth_ > 0)
        transactionFailed_ = true;
    Log::error(std::string("Stored settings: ") + what + " failed in " + path_ + ": " + sqlite3_errmsg(db_));
}

bool StoredSettings::writeRow(const std::string& key, const Value& value)
{
    Statement upsert(db_, kUpsert);
    if (!upsert)
        return false;
    sqlite3_stmt* s = upsert.get();
    // The explicit length keeps zero bytes in the key, and SQLITE_TRANSIENT makes SQLite take its
    // own copy.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The variant's index is the stored kind: a float has index 1, Kind::Float. Reordering the
    // types of Value would change the meaning of rows already in players' files.
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value))
        sqlite3_bind_int(s, 3, *i);
    else if (const float* f = std::get_if<float>(&value))
        sqlite3_bind_double(s, 3, static_cast<double>(*f));
    else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return sqlite3_step(s) == SQLITE_DONE;
}

bool StoredSettings::deleteRow(const std::string& key)
{
    Statement remove(db_, kDeleteOne);
    if (!remove)
        return false;
    sqlite3_bind_text(remove.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(remove.get()) == SQLITE_DONE;
}

} // namespace engine
