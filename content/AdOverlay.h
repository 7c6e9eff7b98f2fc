#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <limits>

namespace engine {
class GameObject;
class Text;
} // namespace engine

// Draws what the advert client shows, over every other screen: the banner strip across the top and the full-screen
// advert panel, which swallows touches so nothing underneath is pressed while an advert runs. It reads the client
// each frame, after the game's updates, so an advert asked for in a frame is drawn in that same frame. Made once at
// start-up and kept across scene loads.
class AdOverlay : public engine::Component
{
public:
    // Above every screen the game builds.
    static constexpr int sortingOrder = std::numeric_limits<int>::max();
    static constexpr const char* bannerText = "Advert";
    static constexpr const char* interstitialText = "Advert";
    static constexpr const char* rewardedText = "Rewarded advert";

    // The overlay object, kept across scene loads.
    static AdOverlay* create();

    void onCreate() override;
    void onLateUpdate() override;

private:
    engine::Ref<engine::GameObject> banner_;
    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::Text> panelText_;
};
