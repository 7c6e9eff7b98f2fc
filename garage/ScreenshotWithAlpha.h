#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

// A picture of what the main camera sees with a transparent background: the camera draws once without clearing its
// colour into a picture of its own size, kept with its alpha.
class ScreenshotWithAlpha : public engine::Component
{
public:
    // The file name without ".png", relative to the working folder.
    std::string screenshotName;

    // None without a main camera; headless the picture stays transparent, since nothing is drawn.
    static std::shared_ptr<engine::Texture2D> Screenshot();
    void SaveScreenshotToFile();
};
