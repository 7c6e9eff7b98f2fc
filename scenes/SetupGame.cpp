/*
 * Applies the device settings, then trades picture quality for memory and speed during play.
 * LowMemoryHandler answers two separate signals: a callback held from enable to disable, whose
 * texture limit stays, and a frame-time check in onUpdate, whose lower resolution is undone.
 * ObjectssPooing only registers its first live copy.
 */
#include "scenes/SetupGame.h"

#include "platform/core/Content.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/DynamicResolution.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>

using namespace engine;

void SetupGame::onEnable()
{
    Log::info("Setup game running");
    Device::setTargetFrameRate(60);
    Device::Orientations landscape;
    landscape.landscapeLeft = true;
    landscape.landscapeRight = true;
    landscape.portrait = false;
    landscape.portraitUpsideDown = false;
    Device::setAllowedOrientations(landscape);
    // Both sides are halved in whole numbers: 2400 by 1080 becomes 1200 by 540.
    if (Device::screenWidth() >= minimumResolution)
        Device::setResolution(Device::screenWidth() / 2, Device::screenHeight() / 2, true);
    Device::setNeverSleep(true);
}

void LowMemoryHandler::onCreate()
{
    GameObject::dontDestroyOnLoad(gameObject());
}

void LowMemoryHandler::onEnable()
{
    handler_ = Device::addLowMemoryHandler([this] { OnLowMemory(); });
}

void LowMemoryHandler::onDisable()
{
    // The callback captures this object, so it must not outlive it.
    Device::removeLowMemoryHandler(handler_);
}

void LowMemoryHandler::OnLowMemory()
{
    Log::warning("Low memory detected. Taking action to free up memory.");
    Content::releaseUnused();
    QualitySettings::globalTextureLimit() = 1;
}

void LowMemoryHandler::onUpdate()
{
    // An interval of zero or less counts as 1, which avoids a remainder by zero.
    if (Time::frameCount() % std::max(1, frameCheckInterval) != 0)
        return;
    if (Time::unscaledFrameTime() > targetFrameTime) {
        // The count goes on while downscaled; only a fast sample resets it.
        ++frameDropCounter;
        // With the defaults, slow samples at frames 10, 20 and 30 downscale at frame 30;
        // isDownscaled keeps later slow samples from resizing again.
        if (frameDropCounter >= frameDropThreshold && !isDownscaled) {
            DynamicResolution::resizeBuffers(0.7f, 0.7f);
            isDownscaled = true;
        }
    } else {
        frameDropCounter = 0;
        if (isDownscaled) {
            DynamicResolution::resizeBuffers(1.0f, 1.0f);
            isDownscaled = false;
        }
    }
}

void ObjectssPooing::onCreate()
{
    if (!_instance)
        _instance = this;
}

void ObjectssPooing::onDestroy()
{
    // A copy that never took the slot leaves it alone.
    if (_instance.get() == this)
        _instance = nullptr;
}
