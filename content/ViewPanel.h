#pragma once

#include "platform/core/Component.h"

#include <string>

// The view scene's UI panel: a canvas with a dark panel, a title and one button, built from the UI widgets when
// the panel object is created, where ViewScene::panel places it.
class ViewPanel : public engine::Component
{
public:
    std::string title = "Mud & Rock";
    std::string buttonText = "Drive";

    void onCreate() override;
};
