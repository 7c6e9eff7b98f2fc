#pragma once

#include "platform/core/Component.h"

namespace engine {

enum class LayoutAxis
{
    // Top to bottom.
    Vertical,
    // Left to right.
    Horizontal
};

// Lines up the active children of its object (rows of a list, tabs of a bar) from its top (or left) edge with
// padding and spacing, each at its own size along the axis. Across the axis children may be stretched to the
// group's width (or height). With fitContent the group's own size along the axis becomes what its children need,
// so a scroll view's content grows with its rows. Laid out again before each frame's touches and drawing, and at
// once by rebuild() when code needs the new sizes in the same frame (scrolling a list to its end).
class LayoutGroup : public Component
{
public:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;
    ~LayoutGroup() override;

    LayoutAxis axis = LayoutAxis::Vertical;
    float spacing = 0.0f;
    // Left, right, top, bottom.
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    bool stretchAcross = true;
    bool fitContent = false;

    void rebuild();

    void onEnable() override;
    void onDisable() override;

    // Lays out every enabled group, deepest first, so a group fits children that are groups themselves.
    static void rebuildAll();
};

} // namespace engine
