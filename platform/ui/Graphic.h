#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace engine {

class RectTransform;
class UiPainter;

// A widget part that draws into its rectangle: image or text. Only graphics with raycastTarget set are hit by
// touches; a hit goes to the nearest widget up the tree that handles the touch.
class Graphic : public Component
{
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The colour with the alpha of the canvas groups above it.
    Color drawnColor() const;

    virtual void draw(UiPainter& painter) = 0;
};

} // namespace engine
