/*
 * Shows the state of the advert client on a canvas of its own: a banner strip along the top and a
 * full-screen panel with a countdown. The widgets are built once, when the component is created,
 * and after that each late update polls the client and switches them on or off. Data flows one
 * way, since the overlay only reads the client and never starts or ends an advert.
 */
#include "content/AdOverlay.h"

#include "platform/core/GameObject.h"
#include "platform/services/AdClient.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {

constexpr Color bannerColor(0.12f, 0.12f, 0.14f);
constexpr Color panelColor(0.04f, 0.04f, 0.05f, 1.0f);
constexpr Color textColor(0.96f, 0.96f, 0.96f);

// A child covering the share of its parent between the anchors.
RectTransform* area(const std::string& name, Transform* parent, const Vector2& anchorMin, const Vector2& anchorMax)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setAnchors(anchorMin, anchorMax);
    // With the size delta at zero the rectangle is exactly the anchors' share, and it follows the
    // parent when that is resized.
    r->setSizeDelta({0, 0});
    r->setAnchoredPosition({0, 0});
    return r;
}

// The label fills its parent and centres the text there. Rich text is off, so any tags in the
// string appear literally.
Text* centredLabel(Transform* parent, const std::string& text, int size)
{
    auto* t = area("Label", parent, {0, 0}, {1, 1})->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = textColor;
    t->alignment = TextAnchor::MiddleCenter;
    t->richText = false;
    return t;
}

} // namespace

AdOverlay* AdOverlay::create()
{
    GameObject* object = GameObject::create("AdOverlay");
    // Keeps the overlay through scene loads, so it need not be built again for each scene.
    GameObject::dontDestroyOnLoad(object);
    return object->addComponent<AdOverlay>();
}

void AdOverlay::onCreate()
{
    if (!gameObject()->getComponent<RectTransform>())
        gameObject()->addComponent<RectTransform>();
    auto* canvas = gameObject()->addComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Text keeps its size against the screen height, as the banner strip does.
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 1.0f;

    // The banner's height is a share of the screen: a value of 0.1 would put the strip between 0.9
    // and 1.
    RectTransform* banner = area("Banner", transform(), {0, 1.0f - AdClient::bannerHeight}, {1, 1});
    banner->gameObject()->addComponent<Image>()->color = bannerColor;
    centredLabel(banner->transform(), bannerText, 24);
    banner_ = banner->gameObject();

    // The panel's image is the topmost thing every touch hits, so nothing under the advert is pressed.
    RectTransform* panel = area("Panel", transform(), {0, 0}, {1, 1});
    auto* backdrop = panel->gameObject()->addComponent<Image>();
    backdrop->color = panelColor;
    backdrop->raycastTarget = true;
    panelText_ = centredLabel(panel->transform(), interstitialText, 40);
    panel_ = panel->gameObject();

    // Applies the client's state at once, so neither widget waits for the first late update to
    // match it.
    onLateUpdate();
}

void AdOverlay::onLateUpdate()
{
    const AdClient& ads = AdClient::instance();
    // Comparing first means setActive is called only when the state changes, not every frame.
    if (banner_ && banner_->activeSelf() != ads.bannerVisible())
        banner_->setActive(ads.bannerVisible());
    const bool running = ads.showing() != AdClient::Showing::None;
    if (panel_ && panel_->activeSelf() != running)
        panel_->setActive(running);
    if (running && panelText_) {
        const char* what = ads.showing() == AdClient::Showing::Rewarded ? rewardedText : interstitialText;
        // Rounds up, so 4.2 seconds left reads 5 and the count stays at 1 until the time is used
        // up.
        const int seconds = static_cast<int>(std::ceil(ads.remainingSeconds()));
        panelText_->text = std::string(what) + "\n" + std::to_string(seconds) + " s";
    }
}
