#include "multiplayer/RammingChecker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/net/NetworkView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The own vehicle at the origin facing +z, and another player's vehicle; hits are told to the checker directly.
class RammingCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        checker = GameObject::create("Mine")->addComponent<RammingChecker>();
        other = GameObject::create("Rammer")->addComponent<NetworkView>();
        runtime.step(0.02f);
        // Outside a room the checker switches itself off; these cases are about its counting.
        checker->setEnabled(true);
    }
    void sideHit() { checker->RegisterHit(other, {3.0f, 0.0f, 0.0f}, RammingChecker::VehicleLayer); }
    int count() const { return checker->rammingVehicles.empty() ? 0 : checker->rammingVehicles.front().RammingCount; }

    Runtime runtime;
    RammingChecker* checker = nullptr;
    NetworkView* other = nullptr;
};

TEST_F(RammingCheckerTest, HeadOnAndOtherLayersNeverCount)
{
    checker->RegisterHit(other, {0.5f, 0.0f, 5.0f}, RammingChecker::VehicleLayer);
    checker->RegisterHit(other, {3.0f, 0.0f, 0.0f}, 0);
    EXPECT_TRUE(checker->rammingVehicles.empty());
}

TEST_F(RammingCheckerTest, TheEleventhSpacedHitAsksAndHitsWithinASecondCountOnce)
{
    sideHit();
    for (int i = 0; i < 5; ++i)
        sideHit();
    EXPECT_EQ(count(), 1);
    for (int i = 0; i < 9; ++i) {
        runtime.step(1.05f);
        sideHit();
    }
    EXPECT_EQ(count(), 10);
    EXPECT_FALSE(checker->ShowingRammingMessage);
    sideHit();
    EXPECT_TRUE(checker->ShowingRammingMessage);

    // Allowing answers the window: this rammer is left alone, and the checker listens again.
    checker->AllowCollisions();
    EXPECT_FALSE(checker->ShowingRammingMessage);
    EXPECT_TRUE(checker->rammingVehicles.front().AllowCollisions);
}

TEST_F(RammingCheckerTest, ARecordAgesOutAfterAMinute)
{
    sideHit();
    runtime.step(1.05f);
    sideHit();
    EXPECT_EQ(count(), 2);
    for (int i = 0; i < 61; ++i)
        runtime.step(1.0f);
    EXPECT_TRUE(checker->rammingVehicles.empty());
    sideHit();
    EXPECT_EQ(count(), 1);
}

} // namespace
