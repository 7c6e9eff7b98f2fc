#include "content/GameClips.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/DataFolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoReader.h"
#include "tests/support/PictureHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

// The reel is made on first use in the data folder and read from there afterwards: twelve pictures a second for
// four seconds, each different from the one before (the truck moves), with four seconds of sound.
TEST(GameClips, TheReelIsMadeOnceInTheDataFolderAndPlaysWhole)
{
    TempFolder data("clips");
    DataFolder::setPath(data.path().string());
    const std::string reel = GameClips::trailReel();
    ASSERT_EQ(std::filesystem::path(reel).parent_path(), data.path() / "Clips");
    const auto made = std::filesystem::last_write_time(reel);
    EXPECT_EQ(GameClips::trailReel(), reel);
    EXPECT_EQ(std::filesystem::last_write_time(reel), made);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path() / "Clips"), {}), 1)
        << "no half-written file is left beside the reel";

    auto reader = VideoReader::open(reel);
    ASSERT_TRUE(reader);
    Texture2D previous;
    Texture2D shown;
    int pictures = 0;
    while (reader->readFrame(shown)) {
        if (pictures > 0) {
            EXPECT_NE(shown.bytes(), previous.bytes()) << "picture " << pictures << " repeats the one before";
        }
        previous = shown;
        ++pictures;
    }
    EXPECT_EQ(pictures, 48);
    const auto sound = reader->readSound("Reel");
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->length(), 4.0f, 0.01f);
}

// Run by the test below in its own process under a virtual display: the garage's screen seen face on, a second
// or two into the reel.
TEST(GameClipsPictureDraw, TheScreen)
{
    const char* when = pictureCase();
    if (!when)
        GTEST_SKIP() << "drawn by GameClipsPicture.TheScreenPlaysTheReel";
    PictureStage stage("clips-picture-data");
    ASSERT_TRUE(stage.ready());
    TempFolder data("clips");
    DataFolder::setPath(data.path().string());
    stage.ground({0.35f, 0.34f, 0.32f});
    stage.sun(50.0f, 20.0f);
    GameClips::placeScreen({0.0f, 1.5f, 4.0f}, Quaternion::identity(), 3.2f);
    const Camera& camera = stage.camera({0.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 4.0f});
    ASSERT_TRUE(stage.shoot(std::string(when) == "early" ? 60 : 100));
    std::ofstream spots = stage.spots();
    // The screen's top middle (sky), its bottom middle (the trail) and its middle (where the truck drives).
    for (const Vector3& at : {Vector3{0.0f, 2.25f, 3.9f}, Vector3{0.0f, 0.72f, 3.9f}, Vector3{0.0f, 1.5f, 3.9f}}) {
        const PictureSpot s = spotOf(camera, at);
        spots << s.x << " " << s.y << "\n";
    }
}

// The screen shows the reel the right way up, glowing whatever the light: sky at the top, the brown trail at the
// bottom; and it plays, so the picture a second later is another one.
TEST(GameClipsPicture, TheScreenPlaysTheReel)
{
    const PictureRun run("clips-picture");
    Texture2D shots[2];
    int middle[2][2] = {};
    const char* whens[] = {"early", "late"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(whens[i]);
        ASSERT_TRUE(run.draw("GameClipsPictureDraw.TheScreen", whens[i]));
        shots[i] = run.picture(whens[i]);
        std::ifstream spots = run.spots(whens[i]);
        int x = 0, y = 0;
        spots >> x >> y;
        const Color sky = averageAround(shots[i], x, y, 3);
        EXPECT_GT(sky.b, sky.r + 0.1f) << sky.r << "," << sky.g << "," << sky.b;
        spots >> x >> y;
        const Color trail = averageAround(shots[i], x, y, 3);
        EXPECT_GT(trail.r, trail.b + 0.1f) << trail.r << "," << trail.g << "," << trail.b;
        spots >> middle[i][0] >> middle[i][1];
    }
    float changed = 0.0f;
    for (int dy = -60; dy <= 60; dy += 6)
        for (int dx = -120; dx <= 120; dx += 6)
            changed += colourDifference(averageAround(shots[0], middle[0][0] + dx, middle[0][1] + dy, 1),
                                        averageAround(shots[1], middle[1][0] + dx, middle[1][1] + dy, 1));
    EXPECT_GT(changed, 5.0f) << "the two pictures are the same: the reel does not play";
}
