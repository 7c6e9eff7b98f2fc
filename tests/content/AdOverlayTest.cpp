/*
 * Checks that the advert overlay follows the state of the shared AdClient: a full-screen panel for
 * interstitial and rewarded adverts, a strip along the top for banners. Each test changes the
 * client, runs a frame so that the change reaches the overlay, then reads the interface by object
 * path. Simulated frames stand in for real time, so an advert plays out without waiting.
 */
#include "content/AdOverlay.h"

#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/services/AdClient.h"
#include "platform/ui/Button.h"
#include "tests/platform/ui/UiFixture.h"

#include <cmath>

using namespace engine;

namespace {

// The client is a single instance that outlives each test, so it is reset on both sides: nothing
// left by an earlier test leaks in, and nothing leaks out.
class AdOverlayTest : public UiFixture
{
protected:
    AdOverlayTest()
    {
        ads.reset();
        // At a quarter of a second per frame, the 40-frame limits in the tests below allow 10
        // simulated seconds for an advert to end.
        runner.setFrameTime(0.25f);
        overlay = AdOverlay::create();
        ads.init("7c30ad81e", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
        runner.runFrames(1);
    }
    ~AdOverlayTest() override { ads.reset(); }

    // Where an overlay part lies on the screen, in pixels.
    static Rect screenRect(const std::string& path)
    {
        // Corners 0 and 2 are diagonally opposite, the lowest and the highest in x and y, so these
        // two alone give the rectangle.
        const auto corners = UiDriver::get<RectTransform>(path)->worldCorners();
        return Rect::minMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    }

    AdClient& ads = AdClient::instance();
    AdOverlay* overlay = nullptr;
};

TEST_F(AdOverlayTest, InterstitialPanelCoversTheScreenAndSwallowsTouchesUntilItCloses)
{
    int clicks = 0;
    panel("Drive", canvasObject, {0, 0}, {300, 100})->gameObject()->addComponent<Button>()->onClick.addListener([&] {
        ++clicks;
    });
    ads.loadInterstitial();
    runner.runFrames(1);
    ASSERT_TRUE(ads.isInterstitialReady());
    EXPECT_FALSE(UiDriver::isActive("AdOverlay/Panel"));
    // This tap proves the button works, so that the unchanged count under the advert can only mean
    // the touches were blocked.
    driver.tap("Canvas/Drive");
    ASSERT_EQ(clicks, 1) << "the button is reachable while no advert runs";

    ads.showInterstitial();
    runner.runFrames(1);
    ASSERT_TRUE(UiDriver::isActive("AdOverlay/Panel"));
    const Rect covered = screenRect("AdOverlay/Panel");
    EXPECT_FLOAT_EQ(covered.x, 0.0f);
    EXPECT_FLOAT_EQ(covered.y, 0.0f);
    EXPECT_FLOAT_EQ(covered.width, 1280.0f);
    EXPECT_FLOAT_EQ(covered.height, 720.0f);
    // Part seconds round up, so 2.75 s left reads "3 s".
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(ads.remainingSeconds()))) + " s";
    EXPECT_EQ(UiDriver::text("AdOverlay/Panel"), std::string("Advert\n") + seconds);

    driver.tap("Canvas/Drive");
    driver.tap("Canvas/Drive");
    EXPECT_EQ(clicks, 1) << "touches under the advert reach nothing";

    ASSERT_TRUE(runner.runUntil([&] { return ads.showing() == AdClient::Showing::None; }, 40));
    EXPECT_FALSE(UiDriver::isActive("AdOverlay/Panel"));
    driver.tap("Canvas/Drive");
    EXPECT_EQ(clicks, 2);
}

TEST_F(AdOverlayTest, RewardedAdvertCountsItsSecondsDownAndStaysOverSceneLoads)
{
    SceneRegistry::add("Garage", [](Scene&) { GameObject::create("Lift"); });
    ASSERT_TRUE(SceneManager::load("Garage"));
    runner.runFrames(1);
    ASSERT_TRUE(GameObject::find("Lift"));
    ASSERT_TRUE(UiDriver::find("AdOverlay")) << "kept across the load";
    EXPECT_EQ(UiDriver::get<Canvas>("AdOverlay")->sortingOrder, AdOverlay::sortingOrder);

    ads.loadRewardedVideo();
    runner.runFrames(1);
    ads.showRewardedVideo([] {});
    std::vector<std::string> shown;
    // The text is sampled after each frame and only while the panel is active, so the frame that
    // closes the advert adds nothing. The frame limit stops a stuck advert from looping forever,
    // and the check after the loop tells the two endings apart.
    for (int frame = 0; frame < 40 && ads.showing() != AdClient::Showing::None; ++frame) {
        runner.runFrames(1);
        if (UiDriver::isActive("AdOverlay/Panel"))
            shown.push_back(UiDriver::text("AdOverlay/Panel"));
    }
    ASSERT_EQ(ads.showing(), AdClient::Showing::None);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Rewarded advert\n3 s");
    // With rounding up, the last quarter second still reads "1 s", so "0 s" is not expected.
    EXPECT_EQ(shown.back(), "Rewarded advert\n1 s");
    EXPECT_FALSE(UiDriver::isActive("AdOverlay/Panel"));
}

TEST_F(AdOverlayTest, BannerStripFollowsShowAndHideAcrossTheTop)
{
    EXPECT_FALSE(UiDriver::isActive("AdOverlay/Banner"));
    ads.showBanner();
    runner.runFrames(1);
    ASSERT_TRUE(UiDriver::isActive("AdOverlay/Banner"));
    EXPECT_EQ(UiDriver::text("AdOverlay/Banner"), AdOverlay::bannerText);
    const Rect strip = screenRect("AdOverlay/Banner");
    EXPECT_FLOAT_EQ(strip.x, 0.0f);
    EXPECT_FLOAT_EQ(strip.width, 1280.0f);
    // Screen y grows upwards, so a strip touching the top has its upper edge at 720.
    EXPECT_NEAR(strip.y + strip.height, 720.0f, 1e-3f);
    EXPECT_NEAR(strip.height, 720.0f * AdClient::bannerHeight, 1e-3f);
    EXPECT_FALSE(UiDriver::isActive("AdOverlay/Panel")) << "a banner alone does not cover the game";

    ads.hideBanner();
    runner.runFrames(1);
    EXPECT_FALSE(UiDriver::isActive("AdOverlay/Banner"));
}

} // namespace
