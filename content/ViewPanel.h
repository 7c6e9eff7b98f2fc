#pragma once

#include "platform/core/Component.h"

#include <string>

// The view scene's UI panel: a title and one button, drawn on the graphics layer's UI
// draw lists while enabled.
class ViewPanel : public engine::Component
{
public:
    std::string title = "Mud & Rock";
    std::string buttonText = "Drive";

    void onEnable() override;
    void onDisable() override;

private:
    int drawer_ = 0;
};
