/*
 * Turns presses, movement and lifts of fingers into virtual axis values and taps for the level
 * editor. A press stores where the finger began and, with two fingers down, their spread; onUpdate
 * then compares the touches with the stored values, writes the differences to the axes and stores
 * the new ones. A lift zeroes the axes and passes a tap on. The axes are created in onStart, since
 * updates do nothing without them, and removed in onDestroy.
 */
#include "editor/LevelEditorTouchPad.h"

#include "editor/LevelEditor.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"

using namespace engine;

void LevelEditorTouchPad::onStart()
{
    levelEditor = LevelEditor::Instance;
    CreateVirtualAxes();
}

void LevelEditorTouchPad::CreateVirtualAxes()
{
    auto make = [](const char* name) {
        auto axis = std::make_shared<VirtualAxis>(name);
        VirtualInput::registerAxis(axis);
        return axis;
    };
    m_HorizontalVirtualAxis = make(horizontalAxisName);
    m_VerticalVirtualAxis = make(verticalAxisName);
    m_ZoomVirtualAxis = make(zoomAxisName);
}

// Names that are not registered are skipped, so a repeated call does no harm.
void LevelEditorTouchPad::DestroyVirtualAxes()
{
    for (const char* name : {verticalAxisName, horizontalAxisName, zoomAxisName})
        if (VirtualInput::axisExists(name))
            VirtualInput::unregisterAxis(name);
}

void LevelEditorTouchPad::onDestroy()
{
    DestroyVirtualAxes();
}

void LevelEditorTouchPad::UpdateDragAxes(const Vector3& value)
{
    if (m_HorizontalVirtualAxis)
        m_HorizontalVirtualAxis->update(value.x);
    if (m_VerticalVirtualAxis)
        m_VerticalVirtualAxis->update(value.y);
}

void LevelEditorTouchPad::UpdateZoomAxis(float value)
{
    if (m_ZoomVirtualAxis)
        m_ZoomVirtualAxis->update(value);
}

unsigned LevelEditorTouchPad::pointerEvents() const
{
    return PointerDownKind | PointerUpKind;
}

void LevelEditorTouchPad::onPointerDown(const PointerEventData& data)
{
    if (LevelEditor* editor = levelEditor.get())
        editor->draggingScreen = true;
    lastTouchID = data.pointerId;
    // The position arrays have two slots, so a third finger (id 2) is not stored; it still becomes
    // lastTouchID, which makes onUpdate return early.
    if (data.pointerId == 0 || data.pointerId == 1) {
        prevTouchPos[static_cast<std::size_t>(data.pointerId)] = data.position;
        startTouchPos[static_cast<std::size_t>(data.pointerId)] = data.position;
    }
    // Sets the base for the zoom, or the first frame of a pinch would be measured against an older
    // spread.
    if (Input::touchCount() == 2)
        lastTouchDistance = Vector2::distance(Input::getTouch(0).position, Input::getTouch(1).position);
}

void LevelEditorTouchPad::onUpdate()
{
    if (lastTouchID != 0 && lastTouchID != 1)
        return;
    const int touches = Input::touchCount();
    if (touches == 1) {
        const auto id = static_cast<std::size_t>(lastTouchID);
        const Vector2 at = Input::getTouch(0).position;
        const Vector2 move = at - prevTouchPos[id];
        prevTouchPos[id] = at;
        pointerDeltas[id] = move;
        UpdateDragAxes({move.x, move.y, 0.0f});
    } else if (touches == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            const Vector2 at = Input::getTouch(static_cast<int>(i)).position;
            pointerDeltas[i] = at - prevTouchPos[i];
            prevTouchPos[i] = at;
        }
        const float spread = Vector2::distance(Input::getTouch(0).position, Input::getTouch(1).position);
        // A spread growing from 200 to 210 gives 30. If the fingers move by (10, 0) and (-10, 0),
        // their mean below is 0, so an even pinch does not drag.
        UpdateZoomAxis((spread - lastTouchDistance) * 3.0f);
        lastTouchDistance = spread;
        const Vector2 mean = (pointerDeltas[0] + pointerDeltas[1]) * 0.5f;
        UpdateDragAxes({mean.x, mean.y, 0.0f});
    }
}

void LevelEditorTouchPad::onPointerUp(const PointerEventData& data)
{
    LevelEditor* editor = levelEditor.get();
    if (editor)
        editor->draggingScreen = false;
    // With -1 onUpdate does nothing until the next press, so the axes keep the zeros written below
    // even if another finger stays down.
    lastTouchID = -1;
    UpdateDragAxes(Vector3::zero());
    UpdateZoomAxis(0.0f);
    if (data.pointerId != 0 && data.pointerId != 1)
        return;
    const Vector2 p = data.position;
    const float now = Time::realTimeSinceStart();
    const bool doubleTap = Vector2::distance(p, lastTapPos) < 20.0f && now - lastTapTime < 0.5f;
    if (doubleTap) {
        // Taps at 10.0 and 10.3 s in one place make a double tap; the zero then lets a tap at 10.5
        // s count as a first one, since 10.5 - 0 is not under 0.5.
        lastTapTime = 0.0f;
    } else {
        lastTapTime = now;
        lastTapPos = p;
    }
    const bool fingerMoved = Vector2::distance(p, startTouchPos[static_cast<std::size_t>(data.pointerId)]) > 20.0f;
    if (editor)
        editor->OnTouchTap({p.x, p.y, 0.0f}, fingerMoved, doubleTap);
}
