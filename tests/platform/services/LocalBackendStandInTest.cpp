/*
 * Tests a local game backend that hands its answers to a function given at construction. The
 * fixture stores them in queue_, and nextFrame() runs them, so a test decides exactly when
 * callbacks arrive. A typical test logs in, issues calls, advances a frame and compares what the
 * callbacks recorded. One test uses the default client with a real runtime instead of the queue,
 * and the last runs a shared set of rule cases against the fixture's client.
 */
#include "platform/services/LocalBackendStandIn.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using engine::BackendError;
using engine::GameBackend;
using engine::LocalBackendStandIn;
namespace Code = engine::BackendErrorCode;

class LocalBackendStandInTest : public ::testing::Test
{
protected:
    LocalBackendStandInTest()
        : backend_(std::make_unique<LocalBackendStandIn>(
              [this](std::function<void()> answer) { queue_.push_back(std::move(answer)); }))
    {
        backend_->setTitleId("9B2E");
    }

    void nextFrame()
    {
        // An answer may issue a new call that pushes onto queue_. Taking the list out first keeps
        // the loop's iterators valid and leaves such follow-ups for the next frame.
        auto due = std::move(queue_);
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        queue_.clear();
        for (auto& answer : due)
            answer();
    }

    // Logs in with the device and delivers the answer.
    void login(const std::string& device, const std::string& name = "")
    {
        backend_->loginWithDeviceId(
            device, true, [](const auto&) {}, [](const BackendError& e) { FAIL() << e.report; });
        nextFrame();
        // The name goes out only after the login has been answered, because the client does not
        // count as logged in before that; a named login therefore takes two frames.
        if (!name.empty()) {
            backend_->updateDisplayName(
                name, [](const std::string&) {}, [](const BackendError& e) { FAIL() << e.report; });
            nextFrame();
        }
    }

    // Hands the call a failure callback, delivers one frame and returns the recorded code, or -1
    // if no failure came. The callback refers to the local code, so the answer has to arrive
    // within that frame.
    int failureCode(const std::function<void(GameBackend::Failed)>& call)
    {
        int code = -1;
        call([&](const BackendError& e) { code = e.code; });
        nextFrame();
        return code;
    }

    // Declared ahead of backend_, so the queue exists before the client that posts into it and is
    // destroyed after it.
    std::vector<std::function<void()>> queue_;
    std::unique_ptr<LocalBackendStandIn> backend_;
};

TEST_F(LocalBackendStandInTest, AnswersArriveInALaterFrameNeverInsideTheCall)
{
    bool answered = false;
    backend_->loginWithDeviceId(
        "device-1", true,
        [&](const engine::BackendLoginResult& result) {
            answered = true;
            EXPECT_TRUE(result.newlyCreated);
        },
        [](const BackendError&) {});
    EXPECT_FALSE(answered);
    EXPECT_FALSE(backend_->isLoggedIn());
    nextFrame();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(backend_->isLoggedIn());

    // An answer still queued when the client goes away is dropped.
    backend_->getVirtualCurrency([](const auto&) { FAIL(); }, [](const BackendError&) { FAIL(); });
    // The queued entry outlives the client and is still run by nextFrame(), so it has to notice
    // that the client is gone and call neither callback.
    backend_.reset();
    nextFrame();
}

TEST_F(LocalBackendStandInTest, RefusesCallsItCannotCarryOut)
{
    const auto noop = [](auto&&...) {};
    // The order of the cases matters: the first two need a client that is not logged in, the next
    // ones a new account with no money, and the unreachable state comes last because it makes
    // calls fail.
    EXPECT_EQ(failureCode([&](auto failed) { backend_->getPlayerData({}, noop, failed); }), Code::NotLoggedIn);
    EXPECT_EQ(failureCode([&](auto failed) { backend_->loginWithDeviceId("new", false, noop, failed); }),
              Code::AccountNotFound);
    login("device-1");
    EXPECT_EQ(failureCode([&](auto failed) { backend_->addVirtualCurrency("XX", 5, noop, failed); }),
              Code::UnknownCurrency);
    EXPECT_EQ(failureCode([&](auto failed) { backend_->addVirtualCurrency("GC", 0, noop, failed); }),
              Code::InvalidRequest);
    EXPECT_EQ(failureCode([&](auto failed) { backend_->subtractVirtualCurrency("GC", 1, noop, failed); }),
              Code::InsufficientFunds);
    EXPECT_EQ(failureCode([&](auto failed) { backend_->updateDisplayName("two\nlines", noop, failed); }),
              Code::InvalidDisplayName);
    EXPECT_EQ(failureCode([&](auto failed) { backend_->getLeaderboard("NoSuchRoute", 0, 10, noop, failed); }),
              Code::StatisticNotFound);
    backend_->setUnreachable(true);
    EXPECT_EQ(failureCode([&](auto failed) { backend_->getVirtualCurrency(noop, failed); }), Code::Unreachable);
}

TEST_F(LocalBackendStandInTest, KeepsDataAndCurrenciesPerAccount)
{
    const auto fail = [](const BackendError& e) { FAIL() << e.report; };
    login("device-1");
    // The four calls are queued in one frame without waiting for each other, and they must take
    // effect in call order: 0 + 30 = 30, then 30 - 10 = 20.
    backend_->updatePlayerData(
        {{"PlayerData", "dump"}, {"Other", "x"}}, [] {}, fail);
    backend_->addVirtualCurrency(
        "GC", 30, [](std::int64_t balance) { EXPECT_EQ(balance, 30); }, fail);
    backend_->subtractVirtualCurrency(
        "GC", 10, [](std::int64_t balance) { EXPECT_EQ(balance, 20); }, fail);
    // A field set to std::nullopt is removed, so only PlayerData is left of the two.
    backend_->updatePlayerData(
        {{"Other", std::nullopt}}, [] {}, fail);
    nextFrame();

    GameBackend::DataFields fields;
    backend_->getPlayerData(
        {"PlayerData", "Other", "Missing"}, [&](const auto& f) { fields = f; }, fail);
    GameBackend::Balances balances;
    backend_->getVirtualCurrency([&](const auto& b) { balances = b; }, fail);
    nextFrame();
    // A key that does not exist is left out of the answer, while a currency never touched is still
    // listed with 0.
    EXPECT_EQ(fields, (GameBackend::DataFields{{"PlayerData", "dump"}}));
    EXPECT_EQ(balances, (GameBackend::Balances{{"CC", 0}, {"GC", 20}}));

    // Another device is another account; the first one's data comes back when it logs in again.
    login("device-2");
    // An empty key list asks for all fields. The variable still holds the first account's data, so
    // it only becomes empty if the answer really arrives.
    backend_->getPlayerData(
        {}, [&](const auto& f) { fields = f; }, fail);
    nextFrame();
    EXPECT_TRUE(fields.empty());
    login("device-1");
    backend_->getPlayerData(
        {}, [&](const auto& f) { fields = f; }, fail);
    nextFrame();
    EXPECT_EQ(fields.size(), 1u);
}

TEST_F(LocalBackendStandInTest, LeaderboardsRankEachPlayersBestValue)
{
    const auto fail = [](const BackendError& e) { FAIL() << e.report; };
    // The values are negative, so the one nearest zero ranks first. Fast sends its best value
    // first and Middle sends it last, so keeping merely the first or the latest value would fail.
    // The expected order is Fast -5000, Middle -6000, Slow -9000.
    const std::pair<const char*, std::vector<int>> players[] = {
        {"Slow", {-9000}}, {"Fast", {-5000, -7000}}, {"Middle", {-8000, -6000}}};
    for (const auto& [name, times] : players) {
        login(name, name);
        for (int time : times)
            backend_->updateStatistics(
                {{"DesertLoop1", time}}, [] {}, fail);
        nextFrame();
    }

    GameBackend::Leaderboard top;
    backend_->getLeaderboard(
        "DesertLoop1", 0, 2, [&](const auto& entries) { top = entries; }, fail);
    GameBackend::Leaderboard around;
    // Middle logged in last, so a window of one entry around the current player holds Middle
    // alone.
    backend_->getLeaderboardAroundPlayer(
        "DesertLoop1", 1, [&](const auto& entries) { around = entries; }, fail);
    nextFrame();

    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].displayName, "Fast");
    EXPECT_EQ(top[0].value, -5000);
    EXPECT_EQ(top[1].displayName, "Middle");
    EXPECT_EQ(top[1].value, -6000);
    // Positions count from 0, so second place is 1.
    EXPECT_EQ(top[1].position, 1);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0].displayName, "Middle");
}

} // namespace

namespace {

TEST(GameBackendTest, DefaultClientAnswersInTheNextFrameOnTheMainThread)
{
    engine::Runtime runtime;
    // Clearing the current client makes current() provide the default one, and keeps a client set
    // elsewhere out of this test. The same call at the end drops this test's login.
    GameBackend::setCurrent(nullptr);
    GameBackend& backend = GameBackend::current();
    backend.setTitleId("9B2E");
    int answers = 0;
    backend.loginWithDeviceId(
        "device", true, [&](const auto&) { ++answers; }, [](const BackendError&) {});
    EXPECT_EQ(answers, 0);
    engine::HeadlessRunner().runFrames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(GameBackend::current().isLoggedIn());
    GameBackend::setCurrent(nullptr);
}

} // namespace

#include "tests/support/BackendRuleCases.h"

namespace {

TEST_F(LocalBackendStandInTest, KeepsTheHostedBackendsRules)
{
    // The condition passed in is ignored: one delivered frame is enough, as the answers wait in
    // the fixture's queue.
    BackendRuleCases(*backend_, [this](const std::function<bool()>&) { nextFrame(); }).runAll();
}

} // namespace
