#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"

#include <vector>

namespace engine {

enum class CanvasScaleMode
{
    // One UI unit is scaleFactor screen pixels.
    ConstantPixelSize,
    // Scales with the screen against a reference resolution, matching width (0) to height (1) in log space.
    ScaleWithScreenSize
};

// The root of a UI tree drawn over the cameras (world space is screen pixels, y up from the bottom-left corner).
// Canvases draw in ascending sorting order (the later one on top at equal order), and hit-testing goes the other
// way. The canvas object's rectangle is the screen divided by the scale. A canvas under another UI rectangle is part
// of that one's tree; under any other object it still covers the screen.
class Canvas final : public Component
{
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;

    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per UI unit now.
    float scale() const;
    // The canvas's own size in UI units.
    Vector2 size() const;

    // Gives the object a rectangle when it has none.
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // Enabled root canvases, in drawing order.
    static std::vector<Canvas*> drawingOrder();
};

} // namespace engine
