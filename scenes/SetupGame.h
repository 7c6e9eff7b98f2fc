#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Transform.h"

// Device set-up of a driving scene, each time it is enabled: 60 frames a second, both landscape orientations, half
// the resolution on screens at least minimumResolution wide, and a screen that never sleeps.
class SetupGame : public engine::Component
{
public:
    int minimumResolution = 1920;

    void onEnable() override;
};

// Kept across scenes: on the platform's low-memory warning it drops unused assets and draws textures at half
// resolution from then on; it also samples the frame time every frameCheckInterval frames and, after
// frameDropThreshold slow samples in a row, draws the scene at 0.7 of the resolution until a fast sample.
class LowMemoryHandler : public engine::Component
{
public:
    float targetFrameTime = 0.033333335f;
    int frameCheckInterval = 10;
    int frameDropThreshold = 3;
    int frameDropCounter = 0;
    bool isDownscaled = false;

    void OnLowMemory();
    void ClearCacheMethod() {}

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    int handler_ = 0;
};

// Marks where the delivery mission puts its load on a mission vehicle's bed.
class ObjectssPooing : public engine::Component
{
public:
    static inline engine::RuntimeRef<ObjectssPooing> _instance;

    engine::Ref<engine::Transform> SwpanPoint;

    void onCreate() override;
    void onDestroy() override;
};
