/*
 * Connects scene components to the backend, analytics and ad clients. Each component acts from its
 * lifecycle callbacks, except that Login, UpdateDisplayName and the banner calls wait for a
 * caller. Results come back through callbacks, which log failures and carry out the follow-up
 * step, such as sending the display name after login or loading an advert after initialisation.
 * The ad components share the single AdClient instance, and Ads reaches it through
 * AddImplimantation::_instance.
 */
#include "core/ServicesStartup.h"

#include "core/GameState.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/AdClient.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/GameBackend.h"

using namespace engine;

void BackendLogin::onCreate()
{
    if (!Instance)
        Instance = this;
}

void BackendLogin::Login()
{
    auto& backend = GameBackend::current();
    // The title id is set before the login check, so it is in place even when the call returns
    // early.
    backend.setTitleId(kTitleId);
    if (backend.isLoggedIn())
        return;
    // The success callback captures this reference and tests it before use, because the component
    // may be gone when the reply arrives.
    Ref<BackendLogin> self = this;
    backend.loginWithDeviceId(
        Device::deviceUniqueIdentifier(), true,
        [self](const BackendLoginResult& result) {
            Log::info("Logged in to the game backend as " + result.playerId);
            if (self)
                self->UpdateDisplayName();
        },
        [](const BackendError& error) {
            Log::error("Login Error:");
            Log::error(error.report);
        });
}

void BackendLogin::UpdateDisplayName()
{
    // A player without a stored name sends an empty text. Success needs no action, so that
    // callback is empty.
    GameBackend::current().updateDisplayName(
        GameState::playerName().value_or(""), [](const std::string&) {},
        [](const BackendError& error) { Log::error(error.report); });
}

void AnalyticsInitialization::onStart()
{
    AnalyticsClient::checkAndFixDependenciesAsync([](AnalyticsClient::DependencyStatus status) {
        if (status == AnalyticsClient::DependencyStatus::Available)
            AnalyticsClient::createDefaultInstance();
        else
            Log::error("Could not resolve all analytics dependencies: " + std::to_string(static_cast<int>(status)));
    });
}

void AdsInitialization::onCreate()
{
    auto& ads = AdClient::instance();
    ads.init(kAdAppKey, {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
    ads.showBanner();
}

void AdsInitialization::onEnable()
{
    // The returned handle is kept so that onDisable can remove this same handler; without that,
    // enabling again would add a second one.
    handler_ = AdClient::instance().addInitializationCompleteHandler([] {
        Log::info("Ad client initialised");
        auto& ads = AdClient::instance();
        ads.setPauseGameWhileShowing(true);
        ads.loadInterstitial();
    });
}

void AdsInitialization::onDisable()
{
    AdClient::instance().removeInitializationCompleteHandler(handler_);
}

void AdsInitialization1::onCreate()
{
    Log::debug("Advertiser id: " + Device::deviceUniqueIdentifier());
    Log::debug("Validating the ad integration");
    auto& ads = AdClient::instance();
    // Integration problems are only logged; the start-up below goes on regardless.
    for (const std::string& problem : ads.validateIntegration())
        Log::warning("Ad integration: " + problem);
    Log::debug("Engine version: Mud & Rock engine");
    // Both handlers are registered before init, so an outcome reported during that call still
    // reaches them.
    ads.addInitializationFailedHandler(
        [](const std::string& error) { Log::warning("Initialization error: " + error); });
    ads.addInitializationCompleteHandler([] {
        Log::debug("Initialization completed");
        AdClient::instance().setPauseGameWhileShowing(true);
        // The garage's advert buttons play at the first tap.
        AdClient::instance().loadRewardedVideo();
    });
    ads.init(appKey, {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
}

void AddImplimantation::onCreate()
{
    // A later copy returns here, before it can replace _instance or be marked to survive scene
    // loads.
    if (_instance) {
        GameObject::destroy(this);
        return;
    }
    _instance = this;
    GameObject::dontDestroyOnLoad(gameObject());
}

void AddImplimantation::AddIntersial()
{
    auto& ads = AdClient::instance();
    if (ads.isInterstitialReady())
        ads.showInterstitial();
    // Requested whether or not an advert was shown: a call that finds none ready shows nothing but
    // prepares one for a later call.
    ads.loadInterstitial();
}

void AddImplimantation::ShowBanner()
{
    AdClient::instance().showBanner();
}

void AddImplimantation::HideBanner()
{
    AdClient::instance().hideBanner();
}

void Ads::onEnable()
{
    // No facade yet (the scene that creates it has not run): there is nobody to show the advert.
    if (AddImplimantation::_instance)
        AddImplimantation::_instance->AddIntersial();
}
