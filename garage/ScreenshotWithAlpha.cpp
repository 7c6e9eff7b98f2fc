/*
 * Draws the main camera once into an off-screen target, copies the pixels into a texture and can
 * write that as a PNG. Screenshot() borrows the camera, so it keeps the clear flags and the target
 * first and puts them back after reading. SaveScreenshotToFile() logs the same error for a missing
 * picture and a failed write.
 */
#include "garage/ScreenshotWithAlpha.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture2D.h"

using namespace engine;

std::shared_ptr<Texture2D> ScreenshotWithAlpha::Screenshot()
{
    Camera* camera = Camera::main();
    if (!camera)
        return nullptr;
    const int width = camera->pixelWidth();
    const int height = camera->pixelHeight();
    const ClearMode clear = camera->clearFlags;
    camera->clearFlags = ClearMode::DepthOnly;
    auto target = std::make_shared<RenderTarget>(width, height, 32);
    const auto keptTarget = camera->targetTexture;
    camera->targetTexture = target;
    camera->render();
    // The pixels are read from the active target, so this has to come before readPixels().
    RenderTarget::setActive(target);
    auto picture = std::make_shared<Texture2D>(width, height, Color::clear());
    picture->readPixels(Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 0, 0);
    picture->apply();
    camera->targetTexture = keptTarget;
    RenderTarget::setActive(nullptr);
    camera->clearFlags = clear;
    return picture;
}

void ScreenshotWithAlpha::SaveScreenshotToFile()
{
    const auto picture = Screenshot();
    if (!picture || !picture->writePNG(screenshotName + ".png"))
        Log::error("The picture " + screenshotName + ".png could not be written");
}
