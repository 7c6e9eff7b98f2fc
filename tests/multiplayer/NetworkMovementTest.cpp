#include "multiplayer/NetworkMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(NetworkMovementTest, SamplesPredictShortMovesAndACopyFarBehindIsPutOnTheSample)
{
    Runtime runtime;
    auto* move = GameObject::create("Copy")->addComponent<NetworkMovement>();
    move->target = move->transform();
    // 0.9 m over three steps: 0.3 m a step is predicted; 3 m over three steps is more than 0.7 m a step and is not.
    move->RpcReceivePosition({{0.9f, 0.0f, 0.0f}, Quaternion::identity()});
    EXPECT_NEAR(move->lastDirectionPerFrame.x, 0.3f, 1e-5f);
    move->RpcReceivePosition({{3.9f, 0.0f, 0.0f}, Quaternion::euler(0.0f, 350.0f, 0.0f)});
    EXPECT_EQ(move->lastDirectionPerFrame, Vector3::zero());
    // A turn from 0 to 350 degrees is 10 degrees back, not 350 forward.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), move->lastRotationDirectionPerFrame), 10.0f / 3.0f, 0.01f);

    move->transform()->setPosition({50.0f, 0.0f, 0.0f});
    move->recontiliation();
    EXPECT_NEAR(move->transform()->position().x, 3.9f, 1e-4f);
    // Near the sample it only closes part of the gap.
    move->transform()->setPosition({2.9f, 0.0f, 0.0f});
    move->recontiliation();
    EXPECT_NEAR(move->transform()->position().x, 2.9f + 0.1f * 1.0f, 1e-4f);
}

} // namespace
