/*
 * Plays the part of an advert service: it starts up, loads and shows adverts with flags and a
 * countdown. Startup results, finished loads and countdown steps arrive through jobs posted to the
 * main thread. The order is init, then load, then show; a call made too early is dropped. One
 * advert runs at a time, marked by showing_, from start through repeated tick calls to finish.
 */
#include "platform/services/AdClient.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cctype>

namespace engine {

AdClient& AdClient::instance()
{
    static AdClient client;
    return client;
}

void AdClient::init(const std::string& appKey, const std::vector<AdUnit>& units)
{
    // The key is stored even when the call is then ignored because startup is under way or done.
    appKey_ = appKey;
    if (initPending_ || initialized_)
        return;
    initPending_ = true;
    Log::info("Ad client starting with " + std::to_string(units.size()) + " ad units");
    std::string problem;
    if (appKey.empty())
        problem = "no app key";
    else if (!std::all_of(appKey.begin(), appKey.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        problem = "the app key is not letters and digits";
    postToMainThread([this, problem] {
        // Cleared on failure too, with initialized_ left false, so init can be called again with
        // another key.
        initPending_ = false;
        if (!problem.empty()) {
            const auto handlers = failHandlers_;
            for (const auto& [id, handler] : handlers)
                handler(problem);
            return;
        }
        initialized_ = true;
        // Handlers run from a copy, so one may add or remove handlers without upsetting the loop.
        const auto handlers = initHandlers_;
        for (const auto& [id, handler] : handlers)
            handler();
    });
}

int AdClient::addInitializationFailedHandler(std::function<void(const std::string&)> handler)
{
    failHandlers_.emplace_back(nextHandler_, std::move(handler));
    return nextHandler_++;
}

std::vector<std::string> AdClient::validateIntegration() const
{
    // The stand-in draws its adverts itself: it has no adapters, permissions or device settings that could be missing.
    return {};
}

// Only stores the handler: one added after startup has completed is not called for it.
int AdClient::addInitializationCompleteHandler(std::function<void()> handler)
{
    initHandlers_.emplace_back(nextHandler_, std::move(handler));
    return nextHandler_++;
}

// Both handler lists draw ids from one counter, so an id matches in at most one of them and this
// removes failure handlers as well.
void AdClient::removeInitializationCompleteHandler(int id)
{
    std::erase_if(initHandlers_, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(failHandlers_, [id](const auto& entry) { return entry.first == id; });
}

// The member pointers pick which pair of flags to work on, so both advert kinds share this code.
// Repeated calls while loading or ready do nothing.
void AdClient::load(bool AdClient::*ready, bool AdClient::*loading)
{
    if (!initialized_ || this->*ready || this->*loading)
        return;
    this->*loading = true;
    postToMainThread([this, ready, loading] {
        this->*loading = false;
        this->*ready = true;
    });
}

void AdClient::loadInterstitial()
{
    load(&AdClient::interstitialReady_, &AdClient::interstitialLoading_);
}

void AdClient::showInterstitial(std::function<void()> closed)
{
    // A refused show drops its callback without calling it.
    if (!interstitialReady_ || showing_ != Showing::None)
        return;
    interstitialReady_ = false;
    start(Showing::Interstitial, {}, std::move(closed));
}

void AdClient::loadRewardedVideo()
{
    load(&AdClient::rewardedReady_, &AdClient::rewardedLoading_);
}

void AdClient::showRewardedVideo(std::function<void()> rewarded, std::function<void()> closed)
{
    if (!rewardedReady_ || showing_ != Showing::None)
        return;
    // Showing uses up the loaded advert, so the next show needs another load.
    rewardedReady_ = false;
    start(Showing::Rewarded, std::move(rewarded), std::move(closed));
}

void AdClient::start(Showing kind, std::function<void()> rewarded, std::function<void()> closed)
{
    showing_ = kind;
    remaining_ = advertSeconds;
    rewarded_ = std::move(rewarded);
    closed_ = std::move(closed);
    ++shown_;
    if (pauseGame_) {
        // The old scale is saved before it is set to zero, so that finish can put it back.
        timeScaleBefore_ = Time::timeScale();
        Time::setTimeScale(0.0f);
    }
    postToMainThread([this] { tick(); });
}

void AdClient::tick()
{
    if (showing_ == Showing::None)
        return;
    // Counts unscaled time, since the game's own may be stopped by the pause. With 0.02 left and a
    // 0.05 frame, the clamp gives 0 and the advert finishes.
    remaining_ = std::max(0.0f, remaining_ - Time::unscaledFrameTime());
    if (remaining_ > 0.0f)
        postToMainThread([this] { tick(); });
    else
        finish();
}

void AdClient::finish()
{
    if (pauseGame_)
        Time::setTimeScale(timeScaleBefore_);
    // State is cleared and the callbacks moved out before either runs, so a callback can start
    // another advert without its new callbacks being wiped.
    showing_ = Showing::None;
    auto rewarded = std::move(rewarded_);
    auto closed = std::move(closed_);
    rewarded_ = {};
    closed_ = {};
    // The reward is given before the close is reported, so the closed callback can already count
    // on it.
    if (rewarded)
        rewarded();
    if (closed)
        closed();
}

void AdClient::reset()
{
    *this = AdClient();
}

} // namespace engine
