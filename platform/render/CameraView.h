#pragma once

#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

// Where a camera is and how it projects, with the conversions game code uses. Screen points are pixels from the
// bottom left of the target with z the depth in metres along the view direction (negative behind the camera);
// viewport points are the same in 0..1.
struct CameraView
{
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;         // half the view height in metres
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f}; // normalised part of the target drawn into
    int targetWidth = 1;
    int targetHeight = 1;

    float pixelWidth() const { return viewport.width * targetWidth; }
    float pixelHeight() const { return viewport.height * targetHeight; }
    float aspect() const;

    // World to our camera space (x right, y up, z forward) and on to GL's view space, which looks down -z.
    Matrix4x4 worldToCamera() const;
    Matrix4x4 viewMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 worldToViewportPoint(const Vector3& world) const;
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 viewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 screenToWorldPoint(const Vector3& screenPoint) const;
    // From the near plane through the point, direction normalised.
    Ray viewportPointToRay(const Vector2& viewportPoint) const;
    Ray screenPointToRay(const Vector2& screenPoint) const;

    Vector2 screenToViewport(const Vector2& screen) const;
};

} // namespace engine
