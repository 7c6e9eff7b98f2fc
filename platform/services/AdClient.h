#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AdUnit
{
    RewardedVideo,
    Interstitial,
    Banner
};

// Stand-in of the advertising mediation client: the calls, events and timing of real adverts without a network.
// An advert is a full-screen panel that stays up for advertSeconds of real time and then closes; a rewarded
// advert pays (its reward callback) when it has run to the end; the banner is a strip across the top of the
// screen. What is showing is read by the UI, which draws it. Initialisation completes, and adverts load, a frame
// after they are asked for, as a real client answers later. Main thread only.
class AdClient
{
public:
    enum class Showing
    {
        None,
        Interstitial,
        Rewarded
    };

    static AdClient& instance();

    void init(const std::string& appKey, const std::vector<AdUnit>& units);
    bool initialized() const { return initialized_; }
    const std::string& appKey() const { return appKey_; }
    // Runs on the frame after init; handlers added later than that do not run.
    int addInitializationCompleteHandler(std::function<void()> handler);
    void removeInitializationCompleteHandler(int id);
    // Runs instead, with the reason, when the client cannot start: an app key that is empty or not one word of
    // letters and digits. The client stays uninitialised and may be started again.
    int addInitializationFailedHandler(std::function<void(const std::string&)> handler);
    // What keeps adverts from working in this build, one line each; none when all is in place.
    std::vector<std::string> validateIntegration() const;

    // While set, game time stands still during an advert.
    void setPauseGameWhileShowing(bool pause) { pauseGame_ = pause; }

    void loadInterstitial();
    bool isInterstitialReady() const { return interstitialReady_; }
    // Shows the loaded interstitial (nothing when none is loaded); closed runs when it goes away.
    void showInterstitial(std::function<void()> closed = {});

    void loadRewardedVideo();
    bool isRewardedVideoReady() const { return rewardedReady_; }
    // rewarded runs when the advert has played to its end, then closed.
    void showRewardedVideo(std::function<void()> rewarded, std::function<void()> closed = {});

    // A banner asked for before the client is ready shows once it is.
    void showBanner() { bannerWanted_ = true; }
    void hideBanner() { bannerWanted_ = false; }
    bool bannerVisible() const { return bannerWanted_ && initialized_; }

    Showing showing() const { return showing_; }
    float remainingSeconds() const { return remaining_; }
    // How many adverts have been shown since start: what tests and the log look at.
    int shownCount() const { return shown_; }

    // Back to a fresh client (tests).
    void reset();

    static constexpr float advertSeconds = 3.0f;
    // Height of the banner strip as a share of the screen height.
    static constexpr float bannerHeight = 0.08f;

private:
    AdClient() = default;
    // An advert of one kind is ready a frame after it is asked for.
    void load(bool AdClient::*ready, bool AdClient::*loading);
    void start(Showing kind, std::function<void()> rewarded, std::function<void()> closed);
    // Counts the advert down by each frame's real time, from the main thread's queue.
    void tick();
    void finish();

    bool initialized_ = false;
    bool initPending_ = false;
    std::string appKey_;
    std::vector<std::pair<int, std::function<void()>>> initHandlers_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> failHandlers_;
    int nextHandler_ = 1;
    bool pauseGame_ = false;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    bool rewardedReady_ = false;
    bool rewardedLoading_ = false;
    bool bannerWanted_ = false;
    Showing showing_ = Showing::None;
    float remaining_ = 0.0f;
    float timeScaleBefore_ = 1.0f;
    std::function<void()> rewarded_;
    std::function<void()> closed_;
    int shown_ = 0;
};

} // namespace engine
