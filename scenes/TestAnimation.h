#pragma once

#include "platform/anim/Tween.h"
#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

#include <optional>

// A panel's entrance for scene bindings: it flies in along x from 3000 units away in 0.75 s, then breathes between
// its size and 0.8 of it every half second until stopped.
class TestAnimation : public engine::Component
{
public:
    bool shouldPlayOnStart = false;

    void MoveInAnimation();
    void ScaleAnimation();
    // Ends every running move at its end value.
    void StopAnimation();

    void onUpdate() override;

private:
    std::optional<engine::Tween<float>> moveX_;
    std::optional<engine::Tween<engine::Vector3>> scale_;
};
