/*
 * Checks a backend's answers to logins, names, data fields, currencies and statistics, waiting for
 * one answer before making the next call. Helpers such as login() and add() only build a Call;
 * answer() makes it, has the test's Deliver run frames until a callback comes, and turns the
 * outcome into one code, which check() compares for a whole table. The groups share one backend
 * and build on each other: accounts, balances and the current session carry over. The backend
 * therefore has to start without accounts or a session, and runAll() has to keep its order.
 */
#pragma once

#include "platform/services/BackendTitle.h"
#include "platform/services/GameBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The hosted backend's rules as one table of calls and the answers they must get, run against every backend the
// game can talk to: the in-process stand-in and the local server (through the game's HTTP client). A rule that one
// of them keeps and the other does not fails here.
class BackendRuleCases
{
public:
    // Runs frames until `answered()` holds.
    using Deliver = std::function<void(const std::function<bool()>& answered)>;

    // The backend is held by reference and must outlive this object.
    BackendRuleCases(engine::GameBackend& backend, Deliver deliver) : backend_(backend), deliver_(std::move(deliver)) {}

    // logins() leaves device-1 logged in, and the groups after it write to that account.
    // statistics() switches between three devices, and the last group looks for the data that
    // dataFields() left with device-1.
    void runAll()
    {
        logins();
        displayNames();
        dataFields();
        currencies();
        statistics();
        accountsKeepTheirOwnData();
    }

private:
    using Done = std::function<void()>;
    using Failed = engine::GameBackend::Failed;
    using Call = std::function<void(Done, Failed)>;
    // Shares its range with the backend's error codes, so an error reported with code 0 would
    // count as success.
    static constexpr int kOk = 0;

    struct Case
    {
        const char* what;
        Call call;
        int code;
    };

    // The error code the call answers, kOk when it succeeds.
    int answer(const Call& call)
    {
        // Both callbacks write to these locals by reference, so the answer has to come before this
        // method returns.
        bool answered = false;
        int code = kOk;
        call([&] { answered = true; },
             [&](const engine::BackendError& error) {
                 code = error.code;
                 answered = true;
             });
        // A backend has to answer in a later frame, even when it could refuse the call at once.
        EXPECT_FALSE(answered) << "answered inside the call";
        deliver_([&] { return answered; });
        // If Deliver gives up without an answer, code is still kOk, and only this check shows the
        // failure.
        EXPECT_TRUE(answered);
        return code;
    }

    // Taking the array by reference keeps its length N. The rows run in order on the same backend,
    // and a failed row does not stop the ones after it.
    template <std::size_t N> void check(const Case (&cases)[N])
    {
        for (const Case& c : cases)
            EXPECT_EQ(answer(c.call), c.code) << c.what;
    }

    // The arguments are copied into the returned function, since it runs later, when temporaries
    // such as std::string(257, 'd') are gone. The login result is dropped; logins() calls the
    // backend directly where it needs one.
    Call login(const std::string& device, bool create = true)
    {
        return [this, device, create](Done done, Failed failed) {
            backend_.loginWithDeviceId(
                device, create, [done](const engine::BackendLoginResult&) { done(); }, std::move(failed));
        };
    }

    Call name(const std::string& displayName)
    {
        return [this, displayName](Done done, Failed failed) {
            backend_.updateDisplayName(
                displayName, [done](const std::string&) { done(); }, std::move(failed));
        };
    }

    // A field with a string is to be stored, one mapped to nullopt is to be removed.
    Call update(const std::map<std::string, std::optional<std::string>>& fields)
    {
        return [this, fields](Done done, Failed failed) { backend_.updatePlayerData(fields, done, std::move(failed)); };
    }

    // The balance is written only when the call succeeds, and its target must still exist then;
    // null skips it.
    Call add(const std::string& code, std::int64_t amount, std::int64_t* balance = nullptr)
    {
        return change(&engine::GameBackend::addVirtualCurrency, code, amount, balance);
    }

    Call subtract(const std::string& code, std::int64_t amount, std::int64_t* balance = nullptr)
    {
        return change(&engine::GameBackend::subtractVirtualCurrency, code, amount, balance);
    }

    using CurrencyCall = void (engine::GameBackend::*)(const std::string&, std::int64_t,
                                                       std::function<void(std::int64_t)>, Failed);
    // Adding and subtracting have the same signature, so the member pointer picks the operation
    // and both share this one callback.
    Call change(CurrencyCall call, const std::string& code, std::int64_t amount, std::int64_t* balance)
    {
        return [this, call, code, amount, balance](Done done, Failed failed) {
            (backend_.*call)(
                code, amount,
                [done, balance](std::int64_t b) {
                    if (balance)
                        *balance = b;
                    done();
                },
                std::move(failed));
        };
    }

    // On success entries, when given, receives a copy of the board; on an error it keeps its old
    // content.
    Call board(const std::string& statistic, std::int64_t start, std::int64_t count,
               engine::GameBackend::Leaderboard* entries = nullptr)
    {
        return [this, statistic, start, count, entries](Done done, Failed failed) {
            backend_.getLeaderboard(
                statistic, start, count,
                [done, entries](const engine::GameBackend::Leaderboard& e) {
                    if (entries)
                        *entries = e;
                    done();
                },
                std::move(failed));
        };
    }

    Call record(const std::string& statistic, std::int32_t value)
    {
        return [this, statistic, value](Done done, Failed failed) {
            backend_.updateStatistics({{statistic, value}}, done, std::move(failed));
        };
    }

    // Fails the test on an error and then returns no fields. The inner callback copies done,
    // because done is a parameter of the outer function and may be gone by the time the answer
    // comes, while fields outlasts the wait in answer().
    engine::GameBackend::DataFields data(const std::vector<std::string>& keys)
    {
        engine::GameBackend::DataFields fields;
        EXPECT_EQ(answer([&](Done done, Failed failed) {
                      backend_.getPlayerData(
                          keys,
                          [&, done](const engine::GameBackend::DataFields& f) {
                              fields = f;
                              done();
                          },
                          std::move(failed));
                  }),
                  kOk);
        return fields;
    }

    void logins()
    {
        namespace Code = engine::BackendErrorCode;
        // A wrong title must be refused without starting a session: the first row of the table
        // below still expects NotLoggedIn.
        backend_.setTitleId("0000");
        EXPECT_EQ(answer(login("device-1")), Code::UnknownTitle) << "another title";
        backend_.setTitleId(engine::BackendTitle::kTitleId);
        // The row before the login has to come first, as later rows start a session. The lengths
        // 257 and 256 stand on both sides of the limit.
        const Case cases[] = {
            {"a call before the login",
             [this](Done done, Failed failed) { backend_.getVirtualCurrency([done](const auto&) { done(); }, failed); },
             Code::NotLoggedIn},
            {"no device id", login(""), Code::InvalidRequest},
            {"a device id past 256 bytes", login(std::string(257, 'd')), Code::InvalidRequest},
            {"an unknown device without creating", login("device-new", false), Code::AccountNotFound},
            {"a new device", login("device-1"), kOk},
            {"a device id of 256 bytes", login(std::string(256, 'd')), kOk},
        };
        check(cases);

        // The table ended with the 256-byte device logged in, so these two logins also switch the
        // session back to device-1 for the groups that follow. Both must find the same account.
        std::optional<engine::BackendLoginResult> first, again;
        for (auto* result : {&first, &again})
            answer([&](Done done, Failed failed) {
                backend_.loginWithDeviceId(
                    "device-1", true,
                    [result, done](const engine::BackendLoginResult& r) {
                        *result = r;
                        done();
                    },
                    std::move(failed));
            });
        // Guards the dereferences below; on failure it leaves this group, and runAll() goes on
        // with the next.
        ASSERT_TRUE(first && again);
        EXPECT_FALSE(first->newlyCreated) << "device-1 logged in before";
        EXPECT_EQ(first->playerId, again->playerId);
        EXPECT_TRUE(backend_.isLoggedIn());
    }

    void displayNames()
    {
        namespace Code = engine::BackendErrorCode;
        // The escape in "Mud\x7fHawk" ends after 7f, because H is no hex digit, so the name holds
        // a single delete character.
        const Case cases[] = {
            {"empty", name(""), Code::InvalidDisplayName},
            {"two lines", name("two\nlines"), Code::InvalidDisplayName},
            {"a delete character", name("Mud\x7fHawk"), Code::InvalidDisplayName},
            {"past 64 bytes", name(std::string(65, 'n')), Code::InvalidDisplayName},
            {"64 bytes", name(std::string(64, 'n')), kOk},
            {"a generated name", name("MudHawk417"), kOk},
        };
        check(cases);
    }

    void dataFields()
    {
        namespace Code = engine::BackendErrorCode;
        // The map sorts its keys, so "Fine" comes before both the overlong key and "PlayerData": a
        // backend that stored field by field would have kept it. (8u << 20) + 1 is 8388609 bytes,
        // one past the limit.
        const Case cases[] = {
            {"an empty key", update({{"Fine", "1"}, {"", "x"}}), Code::InvalidRequest},
            {"a key past 256 bytes", update({{"Fine", "1"}, {std::string(257, 'k'), "x"}}), Code::InvalidRequest},
            {"a value past 8 MiB", update({{"Fine", "1"}, {"PlayerData", std::string((8u << 20) + 1, 'v')}}),
             Code::TooLarge},
            {"two fields", update({{"PlayerData", "dump"}, {"Other", "x"}}), kOk},
            {"a field without a value", update({{"Other", std::nullopt}}), kOk},
        };
        check(cases);
        EXPECT_EQ(data({"PlayerData", "Other", "Fine", "Missing"}),
                  (engine::GameBackend::DataFields{{"PlayerData", "dump"}}))
            << "a refused update keeps none of its fields";
        // An empty key list asks for all fields; "Other" is gone because its nullopt removed it.
        EXPECT_EQ(data({}), (engine::GameBackend::DataFields{{"PlayerData", "dump"}}));
    }

    void currencies()
    {
        namespace Code = engine::BackendErrorCode;
        namespace Title = engine::BackendTitle;
        std::int64_t balance = -1;
        // Gold starts at 0, so taking 1 is refused; then 0 + 30 - 10 = 20. Adding 2147483647 is a
        // valid amount, but the sum 2147483667 no longer fits in 32 bits, so the call is refused
        // and 20 stays. 2147483648 is already too large as an amount.
        const Case cases[] = {
            {"an unknown currency", add("XX", 5), Code::UnknownCurrency},
            {"nothing", add(Title::kGoldCurrency, 0), Code::InvalidRequest},
            {"a negative amount", add(Title::kGoldCurrency, -5), Code::InvalidRequest},
            {"past 32 bits", add(Title::kGoldCurrency, 2147483648), Code::InvalidRequest},
            {"more than the balance", subtract(Title::kGoldCurrency, 1), Code::InsufficientFunds},
            {"gold", add(Title::kGoldCurrency, 30), kOk},
            {"some of it back", subtract(Title::kGoldCurrency, 10, &balance), kOk},
            {"a balance past 32 bits", add(Title::kGoldCurrency, 2147483647), Code::InvalidRequest},
            {"money", add(Title::kMoneyCurrency, 2500), kOk},
        };
        check(cases);
        EXPECT_EQ(balance, 20);
        engine::GameBackend::Balances balances;
        EXPECT_EQ(answer([&](Done done, Failed failed) {
                      backend_.getVirtualCurrency(
                          [&, done](const engine::GameBackend::Balances& b) {
                              balances = b;
                              done();
                          },
                          std::move(failed));
                  }),
                  kOk);
        // Exactly these two balances remain: the refused rows changed nothing and left no entry
        // for "XX".
        EXPECT_EQ(balances, (engine::GameBackend::Balances{{Title::kMoneyCurrency, 2500}, {Title::kGoldCurrency, 20}}));
    }

    void statistics()
    {
        namespace Code = engine::BackendErrorCode;
        // The range is judged before the board is looked up: a bad start or count on NoSuchRoute
        // gives InvalidRequest, not StatisticNotFound.
        const Case refused[] = {
            {"an empty name", record("", 5), Code::InvalidRequest},
            {"a name past 256 bytes", record(std::string(257, 's'), 5), Code::InvalidRequest},
            {"a board nobody has driven", board("NoSuchRoute", 0, 10), Code::StatisticNotFound},
            {"a board without a name", board("", 0, 10), Code::InvalidRequest},
            {"a board from before the first", board("NoSuchRoute", -1, 10), Code::InvalidRequest},
            {"no entries", board("NoSuchRoute", 0, 0), Code::InvalidRequest},
            {"past 100 entries", board("NoSuchRoute", 0, 101), Code::InvalidRequest},
        };
        check(refused);

        // Route times are negated, so the highest value is the fastest. Each player keeps their best; equal values
        // rank in the order they were reached.
        const struct
        {
            const char* device;
            const char* name;
            std::vector<std::int32_t> times;
        } drives[] = {{"device-1", "MudHawk417", {-9000}},
                      {"device-2", "Ben", {-5000, -7000}},
                      {"device-3", "Cleo", {-8000, -5000}},
                      {"device-1", "MudHawk417", {-9500}}};
        // Ben's -7000 comes after his -5000 and changes nothing. Cleo improves from -8000 to
        // -5000, level with Ben but later, so she ranks behind him. The last drive keeps -9000
        // over -9500 and leaves device-1 logged in for the request around the player.
        for (const auto& drive : drives) {
            EXPECT_EQ(answer(login(drive.device)), kOk);
            EXPECT_EQ(answer(name(drive.name)), kOk);
            for (const std::int32_t time : drive.times)
                EXPECT_EQ(answer(record("DesertLoop1", time)), kOk) << drive.name;
        }
        engine::GameBackend::Leaderboard top, second, around;
        EXPECT_EQ(answer(board("DesertLoop1", 0, 10, &top)), kOk);
        // Positions count from 0, so start 1 with count 1 is second place alone.
        EXPECT_EQ(answer(board("DesertLoop1", 1, 1, &second)), kOk);
        EXPECT_EQ(answer([&](Done done, Failed failed) {
                      backend_.getLeaderboardAroundPlayer(
                          "DesertLoop1", 1,
                          [&, done](const engine::GameBackend::Leaderboard& e) {
                              around = e;
                              done();
                          },
                          std::move(failed));
                  }),
                  kOk);
        // Player ids stay out of the comparison, as the test fixes no value for them.
        std::vector<std::tuple<std::int64_t, std::int32_t, std::string>> ranks;
        for (const auto& entry : top)
            ranks.emplace_back(entry.position, entry.value, entry.displayName);
        EXPECT_EQ(ranks, (std::vector<std::tuple<std::int64_t, std::int32_t, std::string>>{
                             {0, -5000, "Ben"}, {1, -5000, "Cleo"}, {2, -9000, "MudHawk417"}}));
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].displayName, "Cleo");
        ASSERT_EQ(around.size(), 1u);
        // With a count of 1 the board around the player is the player's own entry, here the last
        // of three.
        EXPECT_EQ(around[0].displayName, "MudHawk417");
        EXPECT_FALSE(around[0].playerId.empty());
    }

    void accountsKeepTheirOwnData()
    {
        // device-2 has recorded times but stored no fields, so anything found here would come from
        // another account.
        EXPECT_EQ(answer(login("device-2")), kOk);
        EXPECT_TRUE(data({}).empty());
        EXPECT_EQ(answer(login("device-1")), kOk);
        EXPECT_EQ(data({"PlayerData"}), (engine::GameBackend::DataFields{{"PlayerData", "dump"}}));
    }

    engine::GameBackend& backend_;
    Deliver deliver_;
};
