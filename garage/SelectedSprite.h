#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Image;
struct Sprite;
} // namespace engine

// The highlight of a list of item buttons in the customisation and tuning screens: the pressed item's image shows
// the selected sprite, every other one the unselected sprite; per item a selection mark and a lock mark.
class SelectedSprite : public engine::Component
{
public:
    // The first list made; never cleared.
    static inline engine::RuntimeRef<SelectedSprite> instance;

    std::shared_ptr<engine::Sprite> selected, unselected;
    std::vector<engine::Ref<engine::Image>> allImages;
    std::vector<engine::Ref<engine::GameObject>> ButtonObj;
    std::vector<engine::Ref<engine::GameObject>> SelectImages, LockImages;
    bool check = false, camper = false, check1 = false, FrontOrRear = false, Customization = false, Garage = false;

    void onCreate() override;
    // With camper set, rebuilds the list a second later; with FrontOrRear, highlights the first item; with
    // Customization, leaves the list as it is; otherwise nothing is highlighted.
    void onEnable() override;

    void SelectedSpriteChanged(engine::Image* image);
    void SelectedSpriteFalse();
    void OffAllSelectedSprites() { SelectedSpriteFalse(); }
    void InvkokeCamber();
    // The images of the panel's direct children, in child order, none highlighted.
    void CamberMethod();

private:
    engine::Routine camberLater();
};
