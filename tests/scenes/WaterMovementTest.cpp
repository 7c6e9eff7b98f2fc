/*
 * Covers two kinds of water motion: a texture that slides back and forth across a surface, and an
 * object that bobs up and down. The sliding is checked first as a bare formula and then on a pond,
 * whose material must be its own and not the shared one. The bobbing is checked by following an
 * object's height frame by frame and noting its peak.
 */
#include "scenes/WaterMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace engine;

TEST(WaterMovementTest, TheTextureSlidesOutAndBackAtItsOwnTilingAndAlpha)
{
    // Offset 0.15 x the ping-pong value: out to 15 and back over 200 / speed seconds.
    struct Case
    {
        float time, offset;
    };
    // With speed 0.7, 100 / 0.7 s brings the value to 100 and the offset to 0.15 x 100 = 15. At
    // 150 / 0.7 s it is back at 50, giving 7.5, and at 200 / 0.7 s it is 0 again.
    const Case cases[] = {{0.0f, 0.0f}, {100.0f / 0.7f, 15.0f}, {150.0f / 0.7f, 7.5f}, {200.0f / 0.7f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(0.15f * WaterMovement::pingPong(c.time, 0.7f), c.offset, 2e-3f) << c.time << " s";

    Runtime runtime;
    HeadlessRunner runner{0.5f};
    GameObject* pond = GameObject::create("Pond");
    pond->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(10.0f, 10.0f, 1);
    auto shared = std::make_shared<Material>("Pond Water", ShaderKind::Water);
    shared->setColor(Color(0.2f, 0.4f, 0.5f, 1.0f));
    pond->addComponent<MeshRenderer>(shared);
    auto* water = pond->addComponent<WaterMovement>();
    runner.runFrames(7);
    const Material& own = *water->m;
    const float p = WaterMovement::pingPong(Time::gameTime(), 0.7f);
    // Without this, a value of 0 would let the offset checks pass on a material that never moved.
    // At 3.5 s, for example, p is 0.7 x 3.5 = 2.45 and the offset 0.3675.
    EXPECT_GT(p, 0.0f);
    EXPECT_NEAR(own.mainTextureOffset().x, 0.15f * p, 1e-4f);
    EXPECT_NEAR(own.mainTextureOffset().y, 0.15f * p, 1e-4f);
    EXPECT_EQ(own.getTextureScale(MaterialProperty::MainTexture).x, 3.0f);
    const Color c = own.getColor(MaterialProperty::Color);
    // Alpha drops from the shared material's 1 to 0.5, while blue keeps the 0.5 it was given.
    EXPECT_EQ(c.a, 0.5f);
    EXPECT_EQ(c.b, 0.5f);
    // Other surfaces of the same water keep theirs.
    EXPECT_EQ(shared->mainTextureOffset().x, 0.0f);
}

TEST(WaterMovementTest, AWaveBobsTenMetresAboutWhereItWasMade)
{
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    GameObject* buoy = GameObject::create("Buoy");
    buoy->transform()->setPosition({4.0f, 2.0f, 6.0f});
    buoy->addComponent<Waves>();
    // Lower than any height reached here, so the first frame sets both values.
    float highest = -1e9f, highestAt = 0.0f;
    // 400 frames of 0.02 s make 8 s, well past the peak expected at about 3.14 s.
    for (int frame = 0; frame < 400; ++frame) {
        runner.runFrames(1);
        if (buoy->transform()->position().y > highest) {
            highest = buoy->transform()->position().y;
            highestAt = Time::gameTime();
        }
    }
    // Made at height 2 and rising by 10, it peaks at 12. The time may be off by one 0.02 s frame,
    // since heights are seen only between frames.
    EXPECT_NEAR(highest, 12.0f, 1e-3f);
    EXPECT_NEAR(highestAt, 3.14159f, 0.02f);
    EXPECT_EQ(buoy->transform()->position().x, 4.0f);
}
