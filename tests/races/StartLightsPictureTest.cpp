/*
 * Checks by picture that the start lights glow in the right colours. The work is split over two
 * tests: the second runs the first as a drawing job, which renders the tree and writes down where
 * each sampled lamp is, whether it is lit and in what colour. The second then compares those notes
 * with the pixels.
 */
#include "content/TrailCourses.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/LensFlare.h"
#include "races/LightTree.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

// Run by the test below under a virtual display: a start-light tree seen from the grid, the host's lane (left) two
// steps into the countdown and the guest's lane at the start, and where each lamp shows.
TEST(StartLightsPictureDraw, Tree)
{
    // There is no picture case in an ordinary run, so the drawing test skips itself there.
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by StartLightsPicture.TheLitLampsGlowInTheirColoursAndTheOthersStayDark";
    PictureStage stage("start-lights-data");
    ASSERT_TRUE(stage.ready());
    stage.ground(Color(0.45f, 0.4f, 0.3f));
    stage.sun(40.0f, 20.0f);
    GameObject* post = GameObject::create("LightTreePost");
    LightTree& tree = TrailCourses::lightTree(*post->transform());
    Camera& camera = stage.camera({0.0f, 2.3f, -6.0f}, {0.0f, 2.3f, 0.0f}, 30.0f);
    tree.Player1Lights.SetLightState(static_cast<int>(LightState::Countdown2));
    tree.Player2Lights.SetLightState(static_cast<int>(LightState::Start));
    ASSERT_TRUE(stage.shoot(10));
    auto out = stage.spots();
    // Six lamps a lane are sampled, one from each of the pre-stage and stage rows and the four
    // single ones, which makes the twelve counted below.
    for (const LightSet* lane : {&tree.Player1Lights, &tree.Player2Lights})
        for (const Ref<LensFlare>& lamp : {lane->PreStageLights[0], lane->StageLights[1], lane->Countdown3Light,
                                           lane->Countdown2Light, lane->Countdown1Light, lane->StartLight}) {
            // Field order here must match the reading loop in the other test, and lamp names must
            // hold no spaces, since the reader splits on them.
            const PictureSpot at = spotOf(camera, lamp->transform()->position());
            out << lamp->gameObject()->name() << " " << at.x << " " << at.y << " " << (lamp->brightness > 0.0f) << " "
                << lamp->color.r << " " << lamp->color.g << " " << lamp->color.b << "\n";
        }
}

TEST(StartLightsPicture, TheLitLampsGlowInTheirColoursAndTheOthersStayDark)
{
    const PictureRun run("start-lights-picture");
    ASSERT_TRUE(run.draw("StartLightsPictureDraw.Tree", "Tree"));
    const Texture2D shot = run.picture("Tree");
    ASSERT_EQ(shot.width(), 1280);
    auto spots = run.spots("Tree");
    int lamps = 0, lit = 0;
    std::string lamp;
    PictureSpot at;
    int shining = 0;
    Color colour;
    while (spots >> lamp >> at.x >> at.y >> shining >> colour.r >> colour.g >> colour.b) {
        SCOPED_TRACE(lamp);
        ++lamps;
        // Averaged around the spot, so a single odd pixel does not decide.
        const Color seen = averageAround(shot, at.x, at.y, 3);
        if (shining) {
            ++lit;
            EXPECT_LT(colourDifference(seen, colour), 0.3f) << "a lit lamp in its colour at " << at.x << ", " << at.y;
        } else {
            // The three channels together stay under 1.2, so on average under 0.4 each.
            EXPECT_LT(seen.r + seen.g + seen.b, 1.2f) << "a dark lamp at " << at.x << ", " << at.y;
        }
    }
    // Without this count, an empty or cut-off list would pass, as the loop would simply end early.
    EXPECT_EQ(lamps, 12);
    // Host: pre-stage, stage, countdown 3 and 2; guest: pre-stage, stage and start.
    EXPECT_EQ(lit, 7);
}
