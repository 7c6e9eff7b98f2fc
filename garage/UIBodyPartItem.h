#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
struct Sprite;
} // namespace engine

// One vehicle model's pictures of its bumpers, hoods and cages, five or more of each.
struct UIPartsSprites
{
    std::vector<std::shared_ptr<engine::Sprite>> frontBumbers, rearBumbers, hoodsSprites, cagesSprites;
};

// The images of the garage's part list that show those pictures.
struct UIPartsImage
{
    std::vector<engine::Ref<engine::Image>> frontBumbersImage, rearBumbersImage, hoodsIamge, cagesImage;
};

// The garage's part picture panel: when shown it puts the current vehicle's own pictures (by its model index) in the
// part list's images, each at the picture's native size.
class UIBodyPartItem : public engine::Component
{
public:
    static constexpr int kPictures = 5;

    std::vector<UIPartsSprites> myUiPartsSprites;
    UIPartsImage myUiPartsImages;
    int indexCar = 0;

    void onEnable() override;
};
