/*
 * Shows the current vehicle's part pictures whenever the panel is enabled. The menu supplies the
 * vehicle, whose model index picks one picture set, and the four part groups are then filled from
 * it in turn.
 */
#include "garage/UIBodyPartItem.h"

#include "garage/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

void fillImages(const std::vector<Ref<Image>>& images, const std::vector<std::shared_ptr<Sprite>>& pictures)
{
    // The shortest of the three counts wins, so neither list is read past its end. With 7 images
    // and 6 pictures the first 5 are filled and the other images keep what they show.
    const std::size_t n = std::min({images.size(), pictures.size(), std::size_t{UIBodyPartItem::kPictures}});
    for (std::size_t i = 0; i < n; ++i)
        if (Image* image = images[i].get()) {
            image->sprite = pictures[i];
            image->setNativeSize();
        }
}

} // namespace

void UIBodyPartItem::onEnable()
{
    const MenuManager* menu = MenuManager::Instance.get();
    if (!menu || !menu->CurrentVehicle)
        return;
    indexCar = menu->CurrentVehicle->indexCar;
    // A model without its own picture set keeps the pictures shown, rather than reading past the list.
    if (indexCar < 0 || indexCar >= static_cast<int>(myUiPartsSprites.size())) {
        Log::warning("Garage: no part pictures for vehicle model " + std::to_string(indexCar));
        return;
    }
    const UIPartsSprites& pictures = myUiPartsSprites[static_cast<std::size_t>(indexCar)];
    fillImages(myUiPartsImages.frontBumbersImage, pictures.frontBumbers);
    fillImages(myUiPartsImages.rearBumbersImage, pictures.rearBumbers);
    fillImages(myUiPartsImages.hoodsIamge, pictures.hoodsSprites);
    fillImages(myUiPartsImages.cagesImage, pictures.cagesSprites);
}
