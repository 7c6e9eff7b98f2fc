#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Vector2.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"

#include <optional>

// Taps on crates in the world: a single touch that ends where it went down (a swipe of the camera opens nothing),
// and what the main camera sees at that point.
class CrateTaps
{
public:
    // The screen point of a tap that ended this frame.
    std::optional<engine::Vector2> tapped()
    {
        if (engine::Input::touchCount() != 1)
            return std::nullopt;
        const engine::Touch touch = engine::Input::getTouch(0);
        if (touch.phase == engine::TouchPhase::Began)
            moved_ = false;
        if (touch.phase == engine::TouchPhase::Moved)
            moved_ = true;
        if (touch.phase == engine::TouchPhase::Ended && !moved_)
            return touch.position;
        return std::nullopt;
    }

    // The T on the object the main camera sees at the screen point, or on one of its parents; none when it sees
    // none.
    template <class T> static T* at(const engine::Vector2& screen)
    {
        engine::Camera* eye = engine::Camera::main();
        engine::RaycastHit hit;
        if (!eye || !engine::Physics::raycast(eye->screenPointToRay(screen), hit) || !hit.collider)
            return nullptr;
        return hit.collider->gameObject()->getComponentInParent<T>();
    }

private:
    bool moved_ = false;
};
