#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace servers {

struct DatabaseError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One bound query on a cached prepared statement. Values are only ever bound, never spliced into the SQL text, so
// request text cannot change a query. The statement is reset for its next use when this goes away.
class Statement
{
public:
    explicit Statement(sqlite3_stmt* statement);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as SQLite numbers them.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bindBlob(int index, std::string_view bytes);
    Statement& bindNull(int index);
    Statement& bind(int index, const std::optional<std::string>& text);

    // Steps to the next row; false once the query is done.
    bool next();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* statement_;
};

// The client request a change is being made for (see RequestLedger). While one is set on a thread, the first write
// transaction that thread commits also records the request's key, in the same commit: a change and the note that
// its request was applied are never kept one without the other.
struct RequestClaim
{
    std::string key;
    bool recorded = false;
};

// A SQLite connection with a cache of prepared statements. The connection is shared by the server's worker
// threads, so every use holds lock() for its whole exchange; the server's queries are short, and one writer at a
// time is what SQLite allows anyway.
class Database
{
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    void execute(std::string_view sql);
    Statement query(const std::string& sql);
    std::int64_t lastInsertId() const;
    int changes() const;

    // Runs the body in one write transaction: it commits whole or, when the body throws, not at all.
    template <class Body> auto transaction(Body&& body)
    {
        execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                commit();
            } else {
                auto result = body();
                commit();
                return result;
            }
        } catch (...) {
            execute("ROLLBACK");
            throw;
        }
    }

    const std::string& path() const { return path_; }

    // The claim of the request this thread is serving, or none.
    static void setClaim(RequestClaim* claim);
    static constexpr const char* claimsTable = "request_ledger";

private:
    void commit();

    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

// Extra connections to the same database for queries that only read. With the write-ahead log, readers see the
// last commit and never wait for a writer, so page and text requests run side by side on the server's threads
// instead of queueing behind the one connection that writes.
class DatabaseReaders
{
public:
    DatabaseReaders(const std::string& path, int count);

    // Runs the body with a free reader connection, locked for the body's whole run.
    template <class Body> auto read(Body&& body)
    {
        const std::size_t count = readers_.size();
        const std::size_t first = next_++ % count;
        for (std::size_t i = 0; i < count; ++i) {
            auto& reader = *readers_[(first + i) % count];
            std::unique_lock lock(reader.mutex, std::try_to_lock);
            if (lock.owns_lock())
                return body(reader.db);
        }
        auto& reader = *readers_[first];
        std::lock_guard lock(reader.mutex);
        return body(reader.db);
    }

private:
    struct Reader
    {
        explicit Reader(const std::string& path) : db(path) {}
        Database db;
        std::mutex mutex;
    };
    std::vector<std::unique_ptr<Reader>> readers_;
    std::atomic<std::size_t> next_ = 0;
};

} // namespace servers
