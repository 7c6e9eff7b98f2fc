/*
 * Marks the chosen image of a list by swapping sprites. The list in allImages can be rebuilt from
 * the panel's children by CamberMethod(), and the highlighting methods walk through it.
 * SelectedSpriteChanged() resets the whole list before it sets the pressed image, so an earlier
 * choice does not stay lit.
 */
#include "garage/SelectedSprite.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SoundManager.h"

using namespace engine;

namespace {

void showSprite(Image* image, const std::shared_ptr<Sprite>& sprite)
{
    if (!image)
        return;
    image->sprite = sprite;
    // The two sprites may differ in size, so the image is resized after the swap.
    image->setNativeSize();
}

// Keeps the vertical anchor and position, sets the horizontal ones.
void placeAcross(RectTransform* rect, float anchorX, float x)
{
    if (!rect)
        return;
    rect->setAnchors({anchorX, rect->anchorMin().y}, {anchorX, rect->anchorMax().y});
    rect->setAnchoredPosition({x, rect->anchoredPosition().y});
}

} // namespace

void SelectedSprite::onCreate()
{
    if (!instance)
        instance = this;
}

void SelectedSprite::onEnable()
{
    if (camper)
        InvkokeCamber();
    else if (FrontOrRear) {
        if (!allImages.empty())
            SelectedSpriteChanged(allImages.front().get());
    } else if (!Customization)
        SelectedSpriteFalse();
}

void SelectedSprite::SelectedSpriteChanged(Image* image)
{
    for (const Ref<Image>& each : allImages)
        showSprite(each.get(), unselected);
    // Has to follow the loop, which has just unselected this image as well if it is listed.
    showSprite(image, selected);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySfx(SoundManager::UIClickName);
    if (!Garage)
        return;
    for (const Ref<GameObject>& button : ButtonObj)
        if (button)
            placeAcross(button->getComponent<RectTransform>(), 0.5f, 20.0f);
    // Comes after the buttons went back to 20, so the pressed one stands out at 50.
    if (image)
        placeAcross(image->gameObject()->getComponent<RectTransform>(), 0.5f, 50.0f);
}

void SelectedSprite::SelectedSpriteFalse()
{
    for (const Ref<Image>& each : allImages)
        showSprite(each.get(), unselected);
}

void SelectedSprite::InvkokeCamber()
{
    startRoutine(camberLater());
}

Routine SelectedSprite::camberLater()
{
    // onEnable() has returned long before this resumes; until then allImages holds its previous
    // content.
    co_await waitSeconds(1.0f);
    CamberMethod();
}

void SelectedSprite::CamberMethod()
{
    allImages.clear();
    Transform* panel = transform();
    for (int i = 0; i < panel->childCount(); ++i)
        if (Image* image = panel->child(i)->gameObject()->getComponent<Image>())
            allImages.emplace_back(image);
    SelectedSpriteFalse();
}
