#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

// Spins its object about its own axes by `axis` degrees a second, after every frame's other updates.
class rotate : public engine::Component
{
public:
    engine::Vector3 axis;

    void onLateUpdate() override;
};

// Spins its object about its own up axis, `speed` degrees a second.
class Rotate : public engine::Component
{
public:
    float speed = 10.0f;

    void Main() {}

    void onUpdate() override;
};
