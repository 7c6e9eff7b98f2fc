#pragma once

#include "platform/core/Component.h"

namespace engine {

// Clips what lies below it to its rectangle, for drawing and for touches (a scroll view's viewport).
class RectMask final : public Component
{
};

} // namespace engine
