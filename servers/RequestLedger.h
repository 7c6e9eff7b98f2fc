#pragma once

#include "servers/BackendStore.h"
#include "servers/Database.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace servers {

// A call that changes balances, statistics or records: its method and path, and, for a path that also only reads,
// the query key that makes it a change.
struct ChangingCall
{
    std::string method;
    std::string path;
    std::string param;
};

// Applies each client request id once. A request that changes balances, statistics or records carries an id of
// the client's making (X-Request-Id), the same on every retry; the first request with an id is carried out and
// its answer kept, and any later one with the same id, from the same player and to the same address (path and
// query), gets that answer back without the call running again. So a client whose answer was lost on the way, and who
// sends again, never pays or is paid twice.
//
// Only the changing calls of a logged-in player take an id: on any other request the header means nothing, so
// reads cost no writes and no room. An answer is kept only when it is small (what a retry of a change needs); a
// larger one keeps just its claim, and a retry gets 409. Each player keeps at most a set number of answers, the
// oldest going first.
//
// Design note: the key is noted in the same commit as the change (Database's request claim), and the answer right
// after it. Should the server stop between the two, a retry finds the change applied without an answer and gets
// 409, which is a failure the client sees rather than a second payment. A retry that arrives while the first
// request still runs waits for its answer.
class RequestLedger
{
public:
    RequestLedger(Database& db, BackendStore& backend, std::vector<ChangingCall> changing,
                  std::int64_t maxRowsPerPlayer);

    // Runs before the call: true when the request was answered from the ledger (or refused for a bad id).
    bool replay(const httplib::Request& request, httplib::Response& response);
    // Runs once the call has answered: keeps the answer of the request this thread is serving.
    void record(const httplib::Response& response);
    // Runs at the end of every exchange, answered or not: the request is no longer in progress.
    void release();

    static constexpr std::size_t maxIdLength = 64;
    static constexpr std::size_t maxKeptReplyBytes = 16u << 10;
    static constexpr std::int64_t keptSeconds = 2 * 24 * 3600;

private:
    bool changes(const httplib::Request& request) const;

    Database& db_;
    BackendStore& backend_;
    std::vector<ChangingCall> changing_;
    std::int64_t maxRowsPerPlayer_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::set<std::string> inProgress_;
    std::uint64_t recorded_ = 0;
};

} // namespace servers
