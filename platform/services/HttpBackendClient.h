#pragma once

#include "platform/net/HttpClient.h"
#include "platform/services/GameBackend.h"

#include <memory>
#include <string>

namespace engine {

// The hosted backend over its JSON API: each call is a POST of a JSON object to base address + "api/<call>". The
// login's session ticket is handed to the HTTP client, which adds it to every request to the base address (the
// backend's calls and the game's other services alike); calls that change data, balances or statistics carry a
// request id, so the server applies each of them once. Answers come back through the HTTP client on the
// main thread, so every call answers later, never inside the call; calls that need a login fail with NotLoggedIn
// (also later) before one has succeeded, and a server that cannot be reached fails them with Unreachable.
//
// Answers still on their way when the client goes away are dropped.
class HttpBackendClient : public GameBackend
{
public:
    explicit HttpBackendClient(std::string baseAddress, HttpClient& http = HttpClient::shared());
    ~HttpBackendClient() override;

    void setTitleId(const std::string& titleId) override { titleId_ = titleId; }
    std::string titleId() const override { return titleId_; }
    bool isLoggedIn() const override { return !sessionTicket_.empty(); }
    std::string sessionTicket() const override { return sessionTicket_; }

    void loginWithDeviceId(const std::string& deviceId, bool createAccount,
                           std::function<void(const BackendLoginResult&)> done, Failed failed) override;
    void updateDisplayName(const std::string& displayName, std::function<void(const std::string&)> done,
                           Failed failed) override;
    void getPlayerData(const std::vector<std::string>& keys, std::function<void(const DataFields&)> done,
                       Failed failed) override;
    void updatePlayerData(const std::map<std::string, std::optional<std::string>>& fields, Done done,
                          Failed failed) override;
    void getVirtualCurrency(std::function<void(const Balances&)> done, Failed failed) override;
    void addVirtualCurrency(const std::string& code, std::int64_t amount, std::function<void(std::int64_t)> done,
                            Failed failed) override;
    void subtractVirtualCurrency(const std::string& code, std::int64_t amount, std::function<void(std::int64_t)> done,
                                 Failed failed) override;
    void updateStatistics(const Statistics& values, Done done, Failed failed) override;
    void getLeaderboard(const std::string& statistic, std::int64_t start, std::int64_t maxCount,
                        std::function<void(const Leaderboard&)> done, Failed failed) override;
    void getLeaderboardAroundPlayer(const std::string& statistic, std::int64_t maxCount,
                                    std::function<void(const Leaderboard&)> done, Failed failed) override;

    static constexpr float timeoutSeconds = 20.0f;

private:
    struct Reply;
    // Sends one call; `done` gets the reply's JSON text, already checked to be a result and not an error. A call
    // that `changes` something goes with a request id of its own.
    void call(const std::string& name, std::string body, bool needsLogin, std::function<void(const Reply&)> done,
              Failed failed, bool changes = false);
    void changeCurrency(const char* call, const std::string& code, std::int64_t amount,
                        std::function<void(std::int64_t)> done, Failed failed);

    std::string baseAddress_;
    HttpClient& http_;
    std::string titleId_;
    std::string sessionTicket_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
