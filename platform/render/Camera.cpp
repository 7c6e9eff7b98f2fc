/*
 * Keeps enabled cameras findable and turns a camera's pose and settings into a CameraView, which
 * does the projection work. Enabling joins the runtime's camera list and disabling leaves it. The
 * lookups walk that list and pass over cameras that are not live.
 */
#include "platform/render/Camera.h"

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTarget.h"

#include <algorithm>

namespace engine {

Camera* Camera::main()
{
    // The list is in enable order, so of two tagged cameras the one enabled earlier wins.
    for (Camera* c : DrawLists::current().cameras)
        if (DrawLists::live(*c) && c->gameObject()->tag() == mainCameraTag)
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras()
{
    std::vector<Camera*> cameras;
    for (Camera* c : DrawLists::current().cameras)
        if (DrawLists::live(*c))
            cameras.push_back(c);
    // Stable, so cameras of equal depth keep the order in which they were enabled.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

int Camera::pixelWidth() const
{
    // The cast drops the fraction: half of a 1365 pixel wide target gives 682.
    return static_cast<int>(view().pixelWidth());
}

int Camera::pixelHeight() const
{
    return static_cast<int>(view().pixelHeight());
}

CameraView Camera::view() const
{
    // Built afresh on each call, so a moved camera or resized window shows in the next conversion.
    CameraView v;
    v.position = transform()->position();
    v.rotation = transform()->rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.orthographic = orthographic;
    v.orthographicSize = orthographicSize;
    v.viewport = rect;
    v.targetWidth = targetTexture ? targetTexture->width() : Device::screenWidth();
    v.targetHeight = targetTexture ? targetTexture->height() : Device::screenHeight();
    return v;
}

void Camera::render()
{
    if (Graphics* graphics = Graphics::current())
        graphics->renderCamera(*this);
}

void Camera::onEnable()
{
    listed_.join(&DrawLists::cameras, this);
}

void Camera::onDisable()
{
    listed_.leave();
}

} // namespace engine
