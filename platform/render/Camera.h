#pragma once

#include "platform/core/Component.h"
#include "platform/render/CameraView.h"
#include "platform/render/DrawLists.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderTarget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A camera at the object's pose. Cameras draw each frame by depth, lowest first; one with a target draws into it
// instead of the screen. The screen size comes from the device (the window keeps it current).
class Camera : public Component
{
public:
    static constexpr const char* mainCameraTag = "MainCamera";

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    ClearMode clearFlags = ClearMode::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    float depth = 0.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<RenderTarget> targetTexture;
    // Layers drawn, bit per layer.
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    // The first enabled camera on an active object tagged "MainCamera", or none.
    static Camera* main();
    // Enabled cameras on active objects, by depth.
    static std::vector<Camera*> allCameras();

    CameraView view() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Vector3 worldToScreenPoint(const Vector3& world) const { return view().worldToScreenPoint(world); }
    Vector3 worldToViewportPoint(const Vector3& world) const { return view().worldToViewportPoint(world); }
    Vector3 screenToWorldPoint(const Vector3& screen) const { return view().screenToWorldPoint(screen); }
    Vector3 viewportToWorldPoint(const Vector3& p) const { return view().viewportToWorldPoint(p); }
    Ray screenPointToRay(const Vector2& screen) const { return view().screenPointToRay(screen); }
    Ray viewportPointToRay(const Vector2& p) const { return view().viewportPointToRay(p); }

    // Draws this camera now (into its target when it has one), outside the frame's own drawing; nothing happens
    // without a running graphics layer.
    void render();

    void onEnable() override;
    void onDisable() override;

private:
    DrawListed<Camera> listed_;
};

} // namespace engine
