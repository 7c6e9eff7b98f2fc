/*
 * Turns the stick's place on screen into two virtual axes. Pointer events only move the stick and
 * set dragging; onUpdate derives the axis values from its position, so they fade out as it springs
 * back. The axes are held only while the component is enabled, and onStart must have stored the
 * rest place that offsets are measured from.
 */
#include "scenes/DroneJoystick.h"

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

float DroneJoystick::relativeMovementRange() const
{
    return static_cast<float>(Device::screenWidth()) * static_cast<float>(MovementRange) * 0.01f;
}

unsigned DroneJoystick::pointerEvents() const
{
    return PointerDownKind | PointerUpKind | BeginDragKind | DragKind;
}

void DroneJoystick::onPointerDown(const PointerEventData&)
{
    dragging = true;
}

void DroneJoystick::onPointerUp(const PointerEventData&)
{
    dragging = false;
}

void DroneJoystick::onDrag(const PointerEventData& e)
{
    Vector3 offset(e.position.x - m_StartPos.x, e.position.y - m_StartPos.y, 0.0f - m_StartPos.z);
    const float range = relativeMovementRange();
    const float length = offset.magnitude();
    // On a screen 1920 wide with MovementRange 5 the reach is 96 pixels, so a drag of 192 is
    // halved onto the rim with its direction kept.
    if (length > range)
        offset = length > 1e-5f ? offset * (range / length) : Vector3::zero();
    transform()->setPosition(m_StartPos + offset);
}

void DroneJoystick::onCreate()
{
    Instance = this;
}

void DroneJoystick::onEnable()
{
    m_HorizontalVirtualAxis = VirtualInput::holdAxis(horizontalAxisName);
    m_VerticalVirtualAxis = VirtualInput::holdAxis(verticalAxisName);
}

void DroneJoystick::letGo()
{
    VirtualInput::releaseAxis(m_HorizontalVirtualAxis);
    VirtualInput::releaseAxis(m_VerticalVirtualAxis);
    m_HorizontalVirtualAxis.reset();
    m_VerticalVirtualAxis.reset();
}

void DroneJoystick::onDisable()
{
    letGo();
}

void DroneJoystick::onStart()
{
    // The layout places the stick; read where it put it.
    if (auto* r = gameObject()->getComponent<RectTransform>())
        r->syncToRoot();
    m_StartPos = transform()->position();
}

void DroneJoystick::onUpdate()
{
    // Closes ten times the frame time of the gap, 20% at 0.02 s; the clamp stops a long frame from
    // passing the rest place.
    if (!dragging)
        transform()->setPosition(
            Vector3::lerp(transform()->position(), m_StartPos, math::clamp(Time::frameTime() * 10.0f, 0.0f, 1.0f)));
    const Vector3 p = transform()->position();
    const float range = relativeMovementRange();
    if (m_HorizontalVirtualAxis)
        m_HorizontalVirtualAxis->update((p.x - m_StartPos.x) / range * AxisMultiplier);
    if (m_VerticalVirtualAxis)
        m_VerticalVirtualAxis->update((p.y - m_StartPos.y) / range * AxisMultiplier);
}

void DroneJoystick::onDestroy()
{
    letGo();
    // A later stick may have taken over Instance, so clear it only if it is still this one.
    if (Instance.get() == this)
        Instance = nullptr;
}
