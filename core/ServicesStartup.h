#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/services/BackendTitle.h"

#include <string>

// The thin components that start the outside services: the backend login, the analytics client and the advertising
// client, plus the ad facade through which the game shows adverts. Designers place them on scene objects.

// Logs the backend client in with the device's id, creating the account on the first run.
class BackendLogin : public engine::Component
{
public:
    // The game's accounts at the backend; a setting of the build, not a secret.
    static constexpr const char* kTitleId = engine::BackendTitle::kTitleId;

    // The first BackendLogin created; a later one stays but is not the instance.
    static inline engine::RuntimeRef<BackendLogin> Instance;

    void onCreate() override;
    void Login();
    void UpdateDisplayName();
};

// Starts analytics once its dependencies are known to be there. The check answers on a worker thread, so its
// continuation only logs or creates the client's default instance.
class AnalyticsInitialization : public engine::Component
{
public:
    void onStart() override;
};

// The ad mediation app key of the game; a setting of the build.
inline constexpr const char* kAdAppKey = "7c30ad81e";

// Starts the ad client with its three ad units and a top banner; once the client is ready it pauses the game while
// an advert shows and loads the first interstitial.
class AdsInitialization : public engine::Component
{
public:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    int handler_ = 0;
};

// The ad client's newer start-up: logs the advertiser id, checks the integration, then starts the client.
class AdsInitialization1 : public engine::Component
{
public:
    std::string appKey = kAdAppKey;

    void onCreate() override;
};

// The one ad facade of the process: it survives scene loads, and a copy created later removes itself.
class AddImplimantation : public engine::Component
{
public:
    static inline engine::RuntimeRef<AddImplimantation> _instance;

    void onCreate() override;
    // Shows a loaded interstitial and asks for the next one.
    void AddIntersial();
    // Rewarded adverts are not offered.
    void AddRewaded() {}
    void ShowBanner();
    void HideBanner();
};

// Shows an interstitial each time it is enabled (placed on a panel: whenever the panel opens).
class Ads : public engine::Component
{
public:
    void onEnable() override;
};

// Where a social-network login would start; it does nothing.
class SetupSocialLogin : public engine::Component
{
};
