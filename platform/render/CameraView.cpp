/*
 * Converts points between world, viewport and screen, and builds the matrices used for drawing.
 * World conversions pass through camera space, where z is the depth along the view; the screen
 * versions rescale pixels to or from the viewport and leave the rest to the viewport versions.
 */
#include "platform/render/CameraView.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace engine {

namespace {

float tanHalfFov(float fovDegrees)
{
    return std::tan(fovDegrees * 0.5f * math::deg2Rad);
}

} // namespace

float CameraView::aspect() const
{
    // A viewport without height falls back to a square aspect instead of dividing by zero.
    const float h = pixelHeight();
    return h > 0.0f ? pixelWidth() / h : 1.0f;
}

Matrix4x4 CameraView::worldToCamera() const
{
    // The right-hand factor applies first: the camera moves to the origin, then its rotation is
    // undone.
    return Matrix4x4::rotate(rotation.inverse()) * Matrix4x4::translate(-position);
}

Matrix4x4 CameraView::viewMatrix() const
{
    return Matrix4x4::scale({1.0f, 1.0f, -1.0f}) * worldToCamera();
}

Matrix4x4 CameraView::projectionMatrix() const
{
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return Matrix4x4::perspective(fieldOfView, aspect(), nearClip, farClip);
}

Vector3 CameraView::worldToViewportPoint(const Vector3& world) const
{
    const Vector3 local = rotation.inverse() * (world - position);
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    float x = local.x, y = local.y;
    if (!orthographic) {
        // With a 90 degree field of view t is 1, so a local point (0, 5, 10) has y / depth = 0.5
        // and lands at viewport y 0.75.
        const float t = tanHalfFov(fieldOfView);
        halfH = t;
        halfW = t * aspect();
        // A point behind the camera projects through the centre mirrored, as the depth sign tells callers.
        const float depth = local.z != 0.0f ? local.z : 1e-20f;
        x /= depth;
        y /= depth;
    }
    return {0.5f + 0.5f * x / halfW, 0.5f + 0.5f * y / halfH, local.z};
}

Vector3 CameraView::worldToScreenPoint(const Vector3& world) const
{
    const Vector3 v = worldToViewportPoint(world);
    return {(viewport.x + v.x * viewport.width) * targetWidth, (viewport.y + v.y * viewport.height) * targetHeight,
            v.z};
}

Vector3 CameraView::viewportToWorldPoint(const Vector3& p) const
{
    const float nx = p.x * 2.0f - 1.0f, ny = p.y * 2.0f - 1.0f;
    Vector3 local;
    if (orthographic)
        local = {nx * orthographicSize * aspect(), ny * orthographicSize, p.z};
    else {
        const float t = tanHalfFov(fieldOfView);
        // The half height visible at depth p.z is t * p.z, which undoes the division in
        // worldToViewportPoint. At depth 0 every viewport point falls on the camera's position.
        local = {nx * t * aspect() * p.z, ny * t * p.z, p.z};
    }
    return position + rotation * local;
}

Vector2 CameraView::screenToViewport(const Vector2& s) const
{
    const float w = pixelWidth(), h = pixelHeight();
    // The viewport's corner is taken off before scaling; an empty viewport gives 0 rather than a
    // division by zero.
    return {w > 0.0f ? (s.x - viewport.x * targetWidth) / w : 0.0f,
            h > 0.0f ? (s.y - viewport.y * targetHeight) / h : 0.0f};
}

Vector3 CameraView::screenToWorldPoint(const Vector3& s) const
{
    const Vector2 v = screenToViewport({s.x, s.y});
    return viewportToWorldPoint({v.x, v.y, s.z});
}

Ray CameraView::viewportPointToRay(const Vector2& p) const
{
    const Vector3 nearPoint = viewportToWorldPoint({p.x, p.y, nearClip});
    if (orthographic)
        return Ray(nearPoint, rotation * Vector3::forward());
    // Perspective rays fan out from the camera, so the near clip must not be 0, or this difference
    // has no direction.
    return Ray(nearPoint, nearPoint - position);
}

Ray CameraView::screenPointToRay(const Vector2& s) const
{
    return viewportPointToRay(screenToViewport(s));
}

} // namespace engine
