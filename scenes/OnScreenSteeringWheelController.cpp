/*
 * Turns pointer events on the wheel image into one steering value a frame. Press, drag and release
 * only change the stored angles; onUpdate then does the spring-back, turns the image and writes
 * the axis, so several drags within a frame reach the axis as one value. Each drag is measured
 * from the angle the last press or drag left in wheelPrevAngle, so a press has to come first.
 */
#include "scenes/OnScreenSteeringWheelController.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

using namespace engine;

float OnScreenSteeringWheelController::GetClampedValue() const
{
    return wheelAngle / maximumSteeringAngle;
}

unsigned OnScreenSteeringWheelController::pointerEvents() const
{
    return PointerDownKind | PointerUpKind | BeginDragKind | DragKind;
}

void OnScreenSteeringWheelController::onEnable()
{
    m_SteerAxis = VirtualInput::holdAxis(VirtualInputNames::Horizontal);
}

void OnScreenSteeringWheelController::onDisable()
{
    // The handle is needed for the release, so it is dropped only afterwards; while it is empty,
    // onUpdate skips the axis write.
    VirtualInput::releaseAxis(m_SteerAxis);
    m_SteerAxis.reset();
}

void OnScreenSteeringWheelController::onStart()
{
    if (!rect)
        rect = gameObject()->getComponent<RectTransform>();
    measureCenter();
}

void OnScreenSteeringWheelController::measureCenter()
{
    if (!rect)
        return;
    // Corners run bottom-left, top-left, top-right, bottom-right, in screen pixels on an overlay canvas.
    const auto corners = rect->worldCorners();
    const float x = corners[0].x, y = corners[2].y;
    const float width = corners[2].x - corners[0].x, height = corners[2].y - corners[0].y;
    // Starts from the left and top edges: corners (100, 50) to (300, 250) give 100 + 100 and 250 -
    // 100, a centre of (200, 150).
    centerPoint = {x + width / 2.0f, y - height / 2.0f};
}

float OnScreenSteeringWheelController::touchAngle(const Vector2& position) const
{
    return Vector2::angle(Vector2::up(), position - centerPoint);
}

void OnScreenSteeringWheelController::PressEvent(const Vector2& position)
{
    measureCenter();
    wheelBeingHeld = true;
    wheelPrevAngle = touchAngle(position);
}

void OnScreenSteeringWheelController::DragEvent(const Vector2& position)
{
    const float angle = touchAngle(position);
    // Measured from straight up on both halves, a clockwise move grows the angle on the right and shrinks it on
    // the left: either way the wheel turns right.
    if (Vector2::distance(position, centerPoint) > DeadZone) {
        const float change = angle - wheelPrevAngle;
        // On the right 30 to 50 degrees adds 20; on the left 50 to 30 is a change of -20, negated
        // to add 20 as well.
        wheelAngle += position.x > centerPoint.x ? change : -change;
    }
    // Turning past the lock is not saved up: at 200, another 30 stays 200, and 10 back gives 190
    // at once.
    wheelAngle = math::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Stored inside the dead zone too, so the jumps made there are not added when the finger
    // leaves it.
    wheelPrevAngle = angle;
}

void OnScreenSteeringWheelController::ReleaseEvent(const Vector2& position)
{
    // The lift-off position counts as a last drag before the spring-back may start.
    DragEvent(position);
    wheelBeingHeld = false;
}

void OnScreenSteeringWheelController::onUpdate()
{
    if (!wheelBeingHeld && wheelAngle != 0.0f) {
        const float step = wheelReleasedSpeed * Time::frameTime();
        // At 200 degrees a second and 0.02 s a frame the step is 4, so 10 goes to 6, 2, then 0.
        // Without this test the wheel would swing around zero.
        if (std::fabs(wheelAngle) > step)
            wheelAngle -= math::sign(wheelAngle) * step;
        else
            wheelAngle = 0.0f;
    }
    if (rect)
        rect->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, -wheelAngle));
    if (m_SteerAxis)
        m_SteerAxis->update(GetClampedValue());
}
