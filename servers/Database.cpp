/*
 * Runs SQL through SQLite and turns failures in preparing, binding and stepping into
 * DatabaseError. A query goes from the cache in query() to a short-lived Statement, which is
 * bound, stepped and read, and whose end makes the cached statement ready for reuse. Statements
 * borrow their handle; the Database owns it until its destructor. Write transactions end in
 * commit(), which also stores the claim set for the current thread.
 */
#include "servers/Database.h"

#include <sqlite3.h>

#include <algorithm>

namespace servers {

namespace {

void check(sqlite3* db, int code)
{
    // Stepping reports success as SQLITE_ROW or SQLITE_DONE rather than SQLITE_OK, so all three
    // pass.
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        throw DatabaseError(sqlite3_errmsg(db));
}

// Held per thread, not per connection: whichever Database next commits a transaction on this
// thread records the claim.
thread_local RequestClaim* currentClaim = nullptr;

} // namespace

Statement::Statement(sqlite3_stmt* statement) : statement_(statement) {}

Statement::~Statement()
{
    // Reset ends a query that was not stepped to its last row. Clearing the bindings makes a
    // parameter left unbound in the next use NULL instead of the previous caller's value.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

Statement& Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
    // statement is stepped.
    check(sqlite3_db_handle(statement_),
          sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_db_handle(statement_), sqlite3_bind_int64(statement_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    check(sqlite3_db_handle(statement_), sqlite3_bind_double(statement_, index, value));
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes)
{
    check(sqlite3_db_handle(statement_),
          sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index)
{
    check(sqlite3_db_handle(statement_), sqlite3_bind_null(statement_, index));
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text)
{
    return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

bool Statement::next()
{
    const int code = sqlite3_step(statement_);
    check(sqlite3_db_handle(statement_), code);
    return code == SQLITE_ROW;
}

void Statement::run()
{
    while (next()) {
    }
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(statement_, column);
}

std::string Statement::text(int column) const
{
    // Reading as a blob with an explicit size keeps embedded zero bytes. SQLite gives a null
    // pointer for NULL and for a zero-length value, so both come back as an empty string; isNull()
    // tells them apart.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Database::Database(const std::string& path) : path_(path)
{
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves callers dependent on
    // lock().
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that holds the error text, so the message is
        // copied before the handle is closed.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // The write-ahead log keeps every commit whole when the process is killed at any point; FULL syncs each commit
    // so an acknowledged upload also survives the machine going down.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=FULL");
    // SQLite keeps this setting per connection, so it is set on each open.
    execute("PRAGMA foreign_keys=ON");
}

Database::~Database()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void Database::execute(std::string_view sql)
{
    char* message = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string error = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError(error);
    }
}

Statement Database::query(const std::string& sql)
{
    // One prepared statement exists per SQL text, so two live Statements with the same text would
    // share bindings and position. Let the first go out of scope before asking for that text
    // again.
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* statement = nullptr;
        // A failed prepare throws before the insertion below, so the cache holds only statements
        // that compiled.
        check(db_, sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr));
        found = statements_.emplace(sql, statement).first;
    }
    return Statement(found->second);
}

void Database::setClaim(RequestClaim* claim)
{
    currentClaim = claim;
}

void Database::commit()
{
    // Runs inside the open transaction, so an insert that throws here reaches the ROLLBACK in
    // transaction(). Once recorded, the claim is skipped by later commits for the same request.
    if (currentClaim && !currentClaim->recorded) {
        // A second claim of the same key means the request was applied already: this change must not be kept.
        query(std::string("INSERT INTO ") + claimsTable + "(key, created) VALUES (?1, strftime('%s', 'now'))")
            .bind(1, std::string_view(currentClaim->key))
            .run();
        currentClaim->recorded = true;
    }
    execute("COMMIT");
}

std::int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const
{
    return sqlite3_changes(db_);
}

DatabaseReaders::DatabaseReaders(const std::string& path, int count)
{
    // At least one reader is made even for a count of 0 or less, because read() takes a remainder
    // by the number of readers.
    for (int i = 0; i < std::max(1, count); ++i)
        readers_.push_back(std::make_unique<Reader>(path));
}

} // namespace servers
