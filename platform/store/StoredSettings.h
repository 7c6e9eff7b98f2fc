#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// The player's stored settings: one integer, float or string value per key name, in an SQLite database in the data
// folder. Everything the game saves lives here.
//
// Kinds: a key holds one value of one kind. Setting a key replaces whatever it held, of any kind. A getter of the
// other kind does not convert: getInt of a key holding a string answers the default, and hasKey answers true for
// any kind. Keys are case-sensitive.
//
// Durability: every set, delete and writeTogether is committed to the database before the call returns, so a value
// survives the process being killed right after (the database runs in WAL mode; a commit reaches the operating
// system at once). save() additionally forces the log into the database file and onto the disk, which also covers
// a power loss; the game calls it when it pauses or quits. No crash leaves a half-written store: SQLite rolls an
// unfinished transaction back on the next open.
//
// Damage: a file that does not open as a sound store (not a database, a format SQLite does not take, text kept in
// an encoding other than UTF-8, a failed full integrity check, a settings table of another shape) is renamed aside
// ("settings.db.damaged-YYYYMMDD-HHMMSS", with its log files), logged as an error, and a fresh store starts. A file
// that merely cannot be used now (locked by a second copy of the game, no permission, a full or failing disk) is
// never moved: the store then runs in memory for this session, logged as an error.
//
// Reads come from a copy in memory that every write keeps up to date. Thread-safe; the main thread is the usual user.
class StoredSettings
{
public:
    static constexpr const char* kFileName = "settings.db";

    StoredSettings();
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // The game's store; opened in DataFolder::path() on first use unless open() was called before.
    static StoredSettings& current();

    // Opens (or creates) the store in the folder, closing the one open before. False when it could not be kept on
    // disk; the store then works in memory only. A closed store reads as empty and refuses writes with a log line.
    bool open(const std::string& folder);
    void close();
    bool isOpen() const;
    // True while the values are kept only in memory because the file could not be used.
    bool inMemoryOnly() const;
    std::string filePath() const;
    // Changes every time a store is opened (any instance), so what caches the store's contents knows when to read
    // them again.
    std::uint64_t generation() const;

    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    // Deletes every key but those named.
    void deleteAllExcept(const std::vector<std::string>& kept);
    // Makes everything written so far durable against a power loss as well (see above). False on a disk error.
    bool save();

    // Runs `writes` and commits every set and delete it makes as one unit: after a crash either all of them are
    // stored or none. When `writes` throws, or the commit fails, nothing of it is kept and false is returned (the
    // exception does not pass through). Calls nest; the outermost one commits.
    bool writeTogether(const std::function<void()>& writes);

private:
    enum class Kind
    {
        Int = 0,
        Float = 1,
        String = 2
    };
    using Value = std::variant<int, float, std::string>;

    bool openFile(const std::string& path);
    bool openDatabase(const std::string& path, std::string& problem, bool& damaged);
    void moveAside(const std::string& path);
    bool loadValues();
    void readWithoutWriting(const std::string& path);
    void store(const std::string& key, Value value);
    bool acceptsWrites(const std::string& what) const;
    bool execute(const char* sql);
    void reportFailure(const char* what);
    bool writeRow(const std::string& key, const Value& value);
    bool deleteRow(const std::string& key);

    mutable std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool open_ = false;
    std::uint64_t generation_ = 0;
    std::map<std::string, Value> values_;
    int transactionDepth_ = 0;
    bool transactionFailed_ = false;
};

} // namespace engine
