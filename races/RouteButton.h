#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Text;
}

// One row of the level editor's list of player routes: the text that shows the route's name. The list clones a
// template row per route, writes the name into it and tints the selected one.
class RouteButton : public engine::Component
{
public:
    engine::Ref<engine::Text> routeNameText;
};
