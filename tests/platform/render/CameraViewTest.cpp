/*
 * Projects known world points through hand-set cameras and compares the results with exact pixels,
 * then checks that the ray, the inverse mapping and the matrices agree with that projection.
 * Screen points hold pixels in x and y, counted from the bottom left, and depth along the view
 * direction in z.
 */
#include "platform/render/CameraView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// A quaternion holds the half angle, hence 360 rather than 180: 90 degrees gives h = pi / 4 and
// (0, 0.7071, 0, 0.7071).
Quaternion yaw(float degrees)
{
    const float h = degrees * 3.14159265f / 360.0f;
    return {0.0f, std::sin(h), 0.0f, std::cos(h)};
}

CameraView camera(float fov, int width, int height)
{
    CameraView c;
    c.fieldOfView = fov;
    c.targetWidth = width;
    c.targetHeight = height;
    return c;
}

// Compares each component on its own, so a failure names the axis that is off.
void expectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(CameraView, WorldToScreenOfKnownCameras)
{
    CameraView straight = camera(90.0f, 200, 100);
    CameraView turned = camera(90.0f, 200, 100);
    turned.position = {5.0f, 1.0f, 0.0f};
    turned.rotation = yaw(90.0f); // looks along +x
    CameraView ortho = camera(60.0f, 200, 100);
    ortho.orthographic = true;
    // Half the height of the view: with aspect 2 it shows 20 to each side and 10 up and down. The
    // point (10, 5) is halfway out on both axes, giving pixels 150 and 75.
    ortho.orthographicSize = 10.0f;
    CameraView inset = camera(90.0f, 200, 100);
    // The right half of the target, pixels 100 to 200, so a centred point lands at x = 150.
    inset.viewport = {0.5f, 0.0f, 0.5f, 1.0f};

    struct Case
    {
        const char* what;
        // A reference, so the cameras above must outlive the table.
        const CameraView& camera;
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {"centre", straight, {0, 0, 10}, {100, 50, 10}},
        // Aspect 2 and a 90 degree vertical view: x = z * 2 reaches the right edge.
        {"right edge", straight, {20, 0, 10}, {200, 50, 10}},
        {"top edge", straight, {0, 10, 10}, {100, 100, 10}},
        {"behind has negative depth", straight, {0, 0, -5}, {100, 50, -5}},
        {"turned centre", turned, {15, 1, 0}, {100, 50, 10}},
        // Looking along +x, +z is to the left.
        {"turned left", turned, {15, 1, 10}, {50, 50, 10}},
        {"orthographic ignores depth", ortho, {10, 5, 50}, {150, 75, 50}},
        {"viewport inset", inset, {0, 0, 10}, {150, 50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(c.camera.worldToScreenPoint(c.world), c.screen);
    }
}

TEST(CameraView, ViewportPointsAreNormalised)
{
    const CameraView c = camera(90.0f, 200, 100);
    // At depth 10 the view reaches 20 sideways and 10 up and down, so this point is the bottom
    // right corner. The depth stays in world units instead of being normalised.
    expectNear(c.worldToViewportPoint({20, -10, 10}), {1.0f, 0.0f, 10.0f});
}

TEST(CameraView, ScreenRayStartsOnNearPlaneAndHitsTheProjectedPoint)
{
    CameraView c = camera(60.0f, 640, 480);
    c.position = {1.0f, 2.0f, 3.0f};
    c.rotation = yaw(30.0f);
    for (const Vector3 world : {Vector3{4, 3, 20}, Vector3{-6, -1, 12}, Vector3{1, 2, 50}}) {
        const Vector3 s = c.worldToScreenPoint(world);
        const Ray ray = c.screenPointToRay({s.x, s.y});
        EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
        // Measures the origin's distance along the view direction, not along the ray: off-centre
        // rays start farther from the camera, yet on the same near plane.
        const float along = Vector3::dot(ray.origin - c.position, c.rotation * Vector3::forward());
        EXPECT_NEAR(along, c.nearClip, 1e-4f);
        // With a unit direction this is the parameter of the ray's point closest to world, which
        // equals world only if the ray passes through it.
        const float t = Vector3::dot(world - ray.origin, ray.direction);
        expectNear(ray.getPoint(t), world, 2e-3f);
        // Goes back through the depth kept in s.z, which the ray above did not receive.
        expectNear(c.screenToWorldPoint(s), world, 2e-3f);
    }
}

TEST(CameraView, ProjectionMatchesWorldToViewport)
{
    CameraView c = camera(50.0f, 300, 200);
    c.position = {0, 5, -10};
    c.rotation = yaw(-20.0f);
    const Vector3 world{-3, 4, 8};
    const Vector3 ndc = (c.projectionMatrix() * c.viewMatrix()).multiplyPoint(world);
    const Vector3 v = c.worldToViewportPoint(world);
    // The matrices give coordinates from -1 to 1, while the viewport runs from 0 to 1, hence the
    // half scale and the shift.
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
    EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f);
}
