/*
 * Steps an advert client through headless frames and checks that start-up, loading and closing
 * take effect in later frames, not inside the call. An advert is loaded, becomes ready, is shown
 * and closes after enough frames, with its callbacks run on the way. The client is one shared
 * instance, so the fixture resets it before and after each test. A separate test checks that the
 * analytics dependency check answers on another thread.
 */
#include "platform/services/AdClient.h"
#include "platform/services/AnalyticsClient.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine;

namespace {

class AdClientTest : public ::testing::Test
{
protected:
    AdClientTest() { ads.reset(); }
    ~AdClientTest() override { ads.reset(); }

    // Starts the client and runs the frame in which it reports ready.
    void ready()
    {
        ads.init("7c30ad81e", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
        runner.runFrames(1);
    }

    Runtime runtime;
    // Two frames make one second, which is how the frame counts in the tests turn into running
    // times.
    HeadlessRunner runner{0.5f};
    AdClient& ads = AdClient::instance();
};

TEST_F(AdClientTest, StartsAFrameLaterAndShowsTheBannerAskedForBefore)
{
    int ready = 0;
    ads.addInitializationCompleteHandler([&] { ++ready; });
    ads.showBanner();
    ads.init("7c30ad81e", {AdUnit::Banner});
    EXPECT_FALSE(ads.initialized());
    EXPECT_FALSE(ads.bannerVisible());
    runner.runFrames(1);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(ads.bannerVisible());
    ads.hideBanner();
    EXPECT_FALSE(ads.bannerVisible());
    // A second init() must not report completion again, so the count stays at 1.
    ads.init("7c30ad81e", {AdUnit::Banner});
    runner.runFrames(1);
    EXPECT_EQ(ready, 1);
}

TEST_F(AdClientTest, InterstitialIsAFullScreenPanelForAFewSecondsThatPausesTheGame)
{
    ready();
    ads.setPauseGameWhileShowing(true);
    ads.showInterstitial();
    EXPECT_EQ(ads.showing(), AdClient::Showing::None) << "nothing loaded yet";
    ads.loadInterstitial();
    runner.runFrames(1);
    ASSERT_TRUE(ads.isInterstitialReady());

    int closed = 0;
    ads.showInterstitial([&] { ++closed; });
    EXPECT_EQ(ads.showing(), AdClient::Showing::Interstitial);
    // Showing uses up the loaded advert at once, not when it closes.
    EXPECT_FALSE(ads.isInterstitialReady());
    // The game clock stands still here, yet the advert must still end, so its running time cannot
    // depend on scaled time.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Three seconds at half a second a frame.
    runner.runFrames(5);
    EXPECT_EQ(ads.showing(), AdClient::Showing::Interstitial);
    EXPECT_EQ(closed, 0);
    // Five frames are 2.5 s and seven are 3.5 s, so the checks lie on either side of the
    // three-second end.
    runner.runFrames(2);
    EXPECT_EQ(ads.showing(), AdClient::Showing::None);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads.shownCount(), 1);
}

TEST_F(AdClientTest, RewardedAdvertPaysWhenItHasRunToTheEnd)
{
    ready();
    ads.loadRewardedVideo();
    runner.runFrames(1);
    std::vector<std::string> events;
    ads.showRewardedVideo([&] { events.push_back("reward"); }, [&] { events.push_back("closed"); });
    // Nothing is reported after 1.5 s; by 4 s both callbacks have run, the reward ahead of the
    // close.
    runner.runFrames(3);
    EXPECT_TRUE(events.empty());
    runner.runFrames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
}

TEST(AnalyticsClientTest, DependencyCheckAnswersOnAWorkerThread)
{
    for (const auto status :
         {AnalyticsClient::DependencyStatus::Available, AnalyticsClient::DependencyStatus::UnavailableMissing}) {
        AnalyticsClient::reset();
        AnalyticsClient::setDependencyStatus(status);
        // Atomic because the callback writes these on the worker while the test owns them on its
        // own thread.
        std::atomic<bool> onWorker = false;
        std::atomic<int> seen = -1;
        const auto caller = std::this_thread::get_id();
        AnalyticsClient::checkAndFixDependenciesAsync([&](AnalyticsClient::DependencyStatus s) {
            onWorker = std::this_thread::get_id() != caller;
            seen = static_cast<int>(s);
        });
        // The callback refers to locals of this loop pass, so the check has to finish before they
        // go out of scope.
        AnalyticsClient::waitForChecks();
        EXPECT_TRUE(onWorker);
        EXPECT_EQ(seen, static_cast<int>(status));
    }
    AnalyticsClient::reset();
}

} // namespace
