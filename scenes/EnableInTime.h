#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace engine {
class GameObject;
}

// A staged reveal: enabling it hides every item, then shows one more item each time EnableInterval seconds have
// passed. Items already shown are not hidden and shown again: a second enabling reveals only the rest.
class EnableInTime : public engine::Component
{
public:
    std::vector<engine::Ref<engine::GameObject>> ItemsToEnable;
    float EnableInterval = 3.0f;
    float lastEnabledTime = 0.0f;
    int itemID = 0;

    void onEnable() override;
    void onUpdate() override;
};
