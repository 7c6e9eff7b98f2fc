#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/PointerHandler.h"

#include <array>
#include <memory>
#include <string>

class LevelEditor;
namespace engine {
class VirtualAxis;
}

// A pad laid over the editor's view: one finger's movement sets the virtual axes "Drag X" and "Drag Y", two fingers
// also "Zoom" (their spread's change, times 3), and every lifted finger is reported to the editor as a tap, with
// whether it moved more than 20 pixels and whether it came within 20 pixels and half a second of the last one.
// The mouse is finger 0.
class LevelEditorTouchPad : public engine::Component, public engine::PointerHandler
{
public:
    static constexpr const char* horizontalAxisName = "Drag X";
    static constexpr const char* verticalAxisName = "Drag Y";
    static constexpr const char* zoomAxisName = "Zoom";

    engine::Ref<LevelEditor> levelEditor;
    std::shared_ptr<engine::VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<engine::VirtualAxis> m_VerticalVirtualAxis;
    std::shared_ptr<engine::VirtualAxis> m_ZoomVirtualAxis;
    int lastTouchID = -1;
    std::array<engine::Vector2, 2> prevTouchPos{};
    std::array<engine::Vector2, 2> pointerDeltas{};
    std::array<engine::Vector2, 2> startTouchPos{};
    float lastTouchDistance = 0.0f;
    engine::Vector2 lastTapPos;
    float lastTapTime = -1000.0f;

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    unsigned pointerEvents() const override;
    void onPointerDown(const engine::PointerEventData& data) override;
    void onPointerUp(const engine::PointerEventData& data) override;

    void CreateVirtualAxes();
    void UpdateDragAxes(const engine::Vector3& value);
    void UpdateZoomAxis(float value);
    void DestroyVirtualAxes();
};
