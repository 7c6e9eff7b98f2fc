/*
 * Describes a projector to the renderer by treating it as a camera: its transform and clip
 * settings fill a temporary view whose matrices map world points into the projected volume. The
 * result borrows the material pointer, so the component must outlive its use.
 */
#include "platform/render/Projector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace engine {

ProjectorDraw Projector::draw() const
{
    CameraView view;
    view.position = transform()->position();
    view.rotation = transform()->rotation();
    view.fieldOfView = fieldOfView;
    view.nearClip = nearClipPlane;
    view.farClip = farClipPlane;
    view.orthographic = orthographic;
    view.orthographicSize = orthographicSize;
    // Only the aspect of the target matters for a projection.
    view.targetHeight = 1000;
    // An aspect of 1.5 gives 1500 by 1000; the width never falls below 1.
    view.targetWidth = std::max(1, static_cast<int>(1000.0f * aspectRatio));
    return {view.projectionMatrix() * view.viewMatrix(), transform()->forward(), material.get()};
}

void Projector::onEnable()
{
    listed_.join(&DrawLists::projectors, this);
}

void Projector::onDisable()
{
    listed_.leave();
}

} // namespace engine
