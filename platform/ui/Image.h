#pragma once

#include "platform/ui/Graphic.h"

#include <memory>

namespace engine {

struct Sprite;

enum class ImageType
{
    Simple,
    Filled
};

enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial360
};

// A sprite (or a flat colour without one) stretched over the rectangle. Filled images show only fillAmount of it:
// horizontal from the left (origin 0) or right (1), vertical from the bottom (0) or top (1), radial from the top
// (origin 0; 1 right, 2 bottom, 3 left), clockwise unless fillClockwise is off.
class Image : public Graphic
{
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float amount);
    // Sizes the rectangle to the sprite's pixel size.
    void setNativeSize();

    void draw(UiPainter& painter) override;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
