/*
 * Writes small clips with VideoWriter, reads them back with VideoReader and plays them with
 * VideoPlayer on a headless runner. Each picture's grey level encodes its index, so a test can
 * tell from one pixel which picture was decoded or is being shown. The file tests check the round
 * trip and the refusals; the player tests advance a fixed frame time and compare the frame index,
 * the texture, the sound source and the count of ends.
 */
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoReader.h"
#include "platform/video/VideoWriter.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kRate = 10;

// Picture i of the test clip: its top half one grey level, its bottom half black, the level stepping by 20 a
// picture, so a decoded picture tells both which one it is and which way up it came out.
Texture2D testPicture(int i)
{
    Texture2D picture(kWidth, kHeight, Color::black());
    // Picture 0 has level 40, picture 2 has 80 and picture 5 has 140, far enough apart for the
    // tests' tolerance of 6.
    const float level = static_cast<float>(40 + 20 * i) / 255.0f;
    // Row 0 is the bottom of a texture, so the upper half of the rows is the top of the picture.
    for (int y = kHeight / 2; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, Color(level, level, level));
    return picture;
}

int topLevel(const Texture2D& t)
{
    // Reads the first of the pixel's four bytes, enough for a grey. The pixel is four rows below
    // the top edge and eight columns in, well away from the border between the halves, where lossy
    // coding could mix the levels.
    return t.bytes()[(static_cast<std::size_t>(t.height() - 4) * t.width() + 8) * 4];
}
int bottomLevel(const Texture2D& t)
{
    return t.bytes()[(static_cast<std::size_t>(4) * t.width() + 8) * 4];
}

// A clip of `pictures` pictures at kRate a second with a one-channel ramp as its sound.
std::string writeClip(const TempFolder& folder, int pictures, std::vector<float>* soundOut = nullptr)
{
    const std::string path = (folder.path() / "clip.mkv").string();
    auto writer = VideoWriter::create(path, kWidth, kHeight, kRate, 1, 8000);
    EXPECT_TRUE(writer);
    // 8000 samples a second over 10 pictures a second is 800 a picture, so sound and pictures last
    // equally long.
    std::vector<float> sound(800 * static_cast<std::size_t>(pictures));
    // The ramp runs from -100/128 to 99/128 and repeats every 200 samples. These fractions fit
    // 16-bit samples exactly and stay clear of full scale.
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = static_cast<float>(static_cast<int>(i % 200) - 100) / 128.0f;
    EXPECT_TRUE(writer->addSound(sound));
    for (int i = 0; i < pictures; ++i)
        EXPECT_TRUE(writer->addFrame(testPicture(i)));
    EXPECT_TRUE(writer->finish());
    if (soundOut)
        *soundOut = sound;
    return path;
}

TEST(VideoFile, PicturesAndSoundComeBackInOrderAndTheRightWayUp)
{
    TempFolder folder("video");
    std::vector<float> sound;
    const std::string path = writeClip(folder, 6, &sound);

    auto reader = VideoReader::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->width(), kWidth);
    EXPECT_EQ(reader->height(), kHeight);
    EXPECT_FLOAT_EQ(reader->frameRate(), static_cast<float>(kRate));
    Texture2D shown;
    // The second pass shows that rewinding after the end gives the same pictures from the first
    // one on.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(reader->readFrame(shown)) << "picture " << i << " of pass " << pass;
            EXPECT_NEAR(topLevel(shown), 40 + 20 * i, 6) << "picture " << i;
            EXPECT_NEAR(bottomLevel(shown), 0, 6) << "picture " << i;
        }
        EXPECT_FALSE(reader->readFrame(shown));
        ASSERT_TRUE(reader->rewind());
    }

    // The sound is read after the pictures have been gone through twice, and must still come back
    // whole.
    const auto clip = reader->readSound("Clip");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 8000);
    ASSERT_EQ(clip->data().size(), sound.size());
    // A stride of 37 shares no factor with the ramp's 200, so the checks land on different parts
    // of it.
    for (std::size_t i = 0; i < sound.size(); i += 37)
        EXPECT_NEAR(clip->data()[i], sound[i], 1.0f / 16000.0f) << "sample " << i;
}

TEST(VideoFile, BadSizesAndMissingFilesAreRefusedWithAReason)
{
    TempFolder folder("video");
    LogCapture log;
    // The width of 63 is odd, which the writer refuses.
    EXPECT_FALSE(VideoWriter::create((folder.path() / "odd.mkv").string(), 63, 48, kRate));
    EXPECT_FALSE(VideoReader::open((folder.path() / "none.mkv").string()));
    EXPECT_EQ(log.count(LogLevel::Error), 2);

    auto writer = VideoWriter::create((folder.path() / "a.mkv").string(), kWidth, kHeight, kRate);
    ASSERT_TRUE(writer);
    // The picture must have the writer's own size, 64 x 48.
    EXPECT_FALSE(writer->addFrame(Texture2D(32, 32)));
    // This writer was created without sound settings, so it has no track to take the samples.
    EXPECT_FALSE(writer->addSound({0.0f}));
}

// Sets up one object that carries the renderer, the sound source and the player, with a clip of
// five pictures, half a second long. The members are constructed before the constructor's body
// runs, so the folder and the runtime exist by the time the clip is written and the objects are
// made.
class VideoPlayerTest : public ::testing::Test
{
protected:
    VideoPlayerTest()
    {
        audio->attach();
        GameObject* screen = GameObject::create("Screen");
        renderer = screen->addComponent<MeshRenderer>(std::make_shared<Material>());
        source = screen->addComponent<AudioSource>();
        // The source must stay quiet until the player starts it, or the checks on isPlaying would
        // prove nothing.
        source->playOnAwake = false;
        player = screen->addComponent<VideoPlayer>();
        player->url = writeClip(folder, 5);
        player->loopPointReached = [this](VideoPlayer&) { ++ends; };
    }

    TempFolder folder{"video"};
    Runtime runtime;
    std::unique_ptr<AudioSystem> audio = AudioSystem::headless();
    // Four frames a picture.
    HeadlessRunner runner{0.025f};
    MeshRenderer* renderer = nullptr;
    AudioSource* source = nullptr;
    VideoPlayer* player = nullptr;
    int ends = 0;
};

TEST_F(VideoPlayerTest, PlayingShowsThePictureDueOnTheRendererWithItsSound)
{
    player->play();
    // Preparing happens inside play, so the first picture is up before any frame has run.
    ASSERT_TRUE(player->isPrepared());
    EXPECT_EQ(renderer->material()->mainTexture(), player->targetTexture);
    EXPECT_EQ(player->frame(), 0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(topLevel(*player->targetTexture), 40, 6);

    // 9 frames of 0.025 s make 0.225 s, which at 10 pictures a second falls in picture 2, level
    // 80.
    runner.runFrames(9);
    EXPECT_EQ(player->frame(), 2);
    EXPECT_NEAR(topLevel(*player->targetTexture), 80, 6);

    // A stopped clock holds the picture.
    Time::setTimeScale(0.0f);
    runner.runFrames(8);
    EXPECT_EQ(player->frame(), 2);
    // The clock runs again before the pause, so what holds the picture next is the pause alone.
    Time::setTimeScale(1.0f);

    player->pause();
    runner.runFrames(8);
    EXPECT_EQ(player->frame(), 2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(VideoPlayerTest, AClipThatEndsStopsOnItsLastPictureOrLoops)
{
    player->play();
    // 40 frames are a full second, twice the clip's length, yet the end is reported only once.
    runner.runFrames(40);
    EXPECT_FALSE(player->isPlaying());
    // The last of five pictures is index 4, with level 40 + 80 = 120.
    EXPECT_EQ(player->frame(), 4);
    EXPECT_NEAR(topLevel(*player->targetTexture), 120, 6);
    EXPECT_EQ(ends, 1);

    // Played again after its end it starts over.
    player->isLooping = true;
    player->play();
    EXPECT_EQ(player->frame(), 0);
    // 20 frames play the clip through once, which adds the second end, and 9 more reach picture 2
    // of the next round.
    runner.runFrames(20 + 9);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(player->frame(), 2);
    EXPECT_NEAR(topLevel(*player->targetTexture), 80, 6);

    player->stop();
    // Stopping leaves no current picture, shown as -1, unlike pausing, which keeps the index.
    EXPECT_EQ(player->frame(), -1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(VideoPlayerTest, AMissingClipPlaysNothingAndSaysSo)
{
    player->url = (folder.path() / "gone.mkv").string();
    LogCapture log;
    player->play();
    runner.runFrames(4);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->isPrepared());
    // One error after four more frames: the failed open is not reported again each frame.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

} // namespace
} // namespace engine
