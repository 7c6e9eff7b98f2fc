#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

#include <functional>
#include <vector>

namespace engine {

enum class PointerEventType
{
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll
};

// A list of callbacks per pointer event, added at run time (the steering wheel's press, drag and release). Like any
// handler it takes every kind of touch event, so touches on it never reach the widgets behind or above it.
class PointerEvents : public Component, public PointerHandler
{
public:
    using Callback = std::function<void(const PointerEventData&)>;

    void add(PointerEventType type, Callback callback);
    void clear() { entries_.clear(); }
    int count() const { return static_cast<int>(entries_.size()); }

    unsigned pointerEvents() const override { return ~0u; }
    void onPointerDown(const PointerEventData& e) override { fire(PointerEventType::PointerDown, e); }
    void onPointerUp(const PointerEventData& e) override { fire(PointerEventType::PointerUp, e); }
    void onPointerClick(const PointerEventData& e) override { fire(PointerEventType::PointerClick, e); }
    void onBeginDrag(const PointerEventData& e) override { fire(PointerEventType::BeginDrag, e); }
    void onDrag(const PointerEventData& e) override { fire(PointerEventType::Drag, e); }
    void onEndDrag(const PointerEventData& e) override { fire(PointerEventType::EndDrag, e); }
    void onScroll(const PointerEventData& e) override { fire(PointerEventType::Scroll, e); }

private:
    void fire(PointerEventType type, const PointerEventData& e);

    struct Entry
    {
        PointerEventType type;
        Callback callback;
    };
    std::vector<Entry> entries_;
};

} // namespace engine
