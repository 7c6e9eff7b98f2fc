#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

#include <memory>

namespace engine {
class Material;
}

// Moving water on a textured surface: the main texture slides diagonally out and back (0 to 15 texture units and
// back over 200 / speed seconds) at a fixed tiling, with the material's colour at the given alpha.
class WaterMovement : public engine::Component
{
public:
    float speed = 0.7f;
    float alpha = 0.5f;
    float waveScale = 3.0f;
    // The renderer's material, taken on the first frame.
    std::shared_ptr<engine::Material> m;

    void Main() {}
    // The offset's ping-pong value at a game time: rises from 0 to 100, falls back.
    static float pingPong(float gameTime, float speed);

    void onStart() override;
    void onUpdate() override;
};

// An object that bobs up and down by `scale` metres about where it was made, once every 4 pi seconds.
class Waves : public engine::Component
{
public:
    float scale = 10.0f;
    float speed = 1.0f;
    float power = 0.3f;
    engine::Vector3 startPos;

    void Main() {}

    void onCreate() override;
    void onUpdate() override;
};
