/*
 * Works out how many screen pixels a UI unit covers and lists the canvases to draw. Canvases enter
 * a list in the current Runtime's state when enabled and leave it when disabled or destroyed;
 * drawingOrder() filters and sorts a fresh copy on each call.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Runtime.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct EnabledCanvases
{
    std::vector<Canvas*> list;
};

std::vector<Canvas*>& enabledCanvases()
{
    return Runtime::current().state<EnabledCanvases>().list;
}

} // namespace

float Canvas::scale() const
{
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    // Blending logarithms treats doubling and halving evenly. A 1600 x 600 screen against 800 x
    // 600 gives w 1 and h 0; a match of 0.5 then yields 2^0.5, about 1.41.
    const float w = std::log2(static_cast<float>(Device::screenWidth()) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(Device::screenHeight()) / referenceResolution.y);
    return std::exp2(math::lerp(w, h, matchWidthOrHeight));
}

Vector2 Canvas::size() const
{
    const float s = scale();
    return {static_cast<float>(Device::screenWidth()) / s, static_cast<float>(Device::screenHeight()) / s};
}

// A canvas torn down without its disabled callback must not stay listed.
Canvas::~Canvas()
{
    std::erase(enabledCanvases(), this);
}

void Canvas::onCreate()
{
    // drawingOrder() passes over a canvas whose object has no RectTransform.
    if (!gameObject()->getComponent<RectTransform>())
        gameObject()->addComponent<RectTransform>();
}

void Canvas::onEnable()
{
    enabledCanvases().push_back(this);
}

void Canvas::onDisable()
{
    std::erase(enabledCanvases(), this);
}

std::vector<Canvas*> Canvas::drawingOrder()
{
    std::vector<Canvas*> roots;
    for (Canvas* c : enabledCanvases())
        if (const RectTransform* r = c->gameObject()->getComponent<RectTransform>(); r && !r->parentRect())
            roots.push_back(c);
    // The sort must be stable: canvases with equal sortingOrder keep the order in which they were
    // enabled.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

} // namespace engine
