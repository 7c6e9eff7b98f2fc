/*
 * Checks in a real picture that the editor's stamp tool marks the ground where it is placed.
 * LevelEditorPicture starts this same binary again under a virtual display, with
 * EDITOR_PICTURE_DIR telling LevelEditorPictureDraw where to write. The child loads the editor,
 * places a stamp, and saves stamp.png with the screen positions of the stamp's centre and of a
 * distant point in stamp.txt. The parent then compares the mean colours at these two positions.
 */
#include "content/ContentCatalog.h"
#include "content/LevelEditorScene.h"
#include "core/GameState.h"
#include "editor/LevelEditor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/render/Projector.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

// Run by the test below in its own process under a virtual display: a new map in the editor, the stamp tool placed
// at the middle of the map with a raising preview under it, seen through the editor's orbit camera. Writes the
// picture and where the stamp's centre and a point well off it stand in it.
TEST(LevelEditorPictureDraw, StampPreview)
{
    // Unset in an ordinary run, so the test skips itself unless the parent started it.
    const char* dir = std::getenv("EDITOR_PICTURE_DIR");
    if (!dir)
        GTEST_SKIP() << "drawn by LevelEditorPicture.AStampShowsItsMaskAndItsPreviewOnTheGround";
    const TempFolder data("editor-picture-data");
    StoredSettings::current().open(data.path().string());
    registerGameContent();
    GameState::mapToDownload.reset();
    // Seeded before the scene loads, so that draws from the shared generator repeat between runs.
    Random::shared().seed(2024);
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::windowed(WindowOptions{});
    ASSERT_TRUE(graphics);
    graphics->attach();
    SceneManager::load(LevelEditorScene::Name);

    const std::string picture = std::string(dir) + "/stamp.png";
    Vector3 centre, away;
    FrameLoopOptions loop;
    loop.maxFrames = 20;
    loop.fixedFrameTime = true;
    // The stamp is set up once, ahead of frame 10, and the picture taken at frame 20, which leaves
    // frames between for the preview to appear.
    loop.beforeFrame = [&](int frame) {
        LevelEditor* editor = LevelEditor::Instance.get();
        if (!editor)
            return;
        if (frame == 10) {
            Terrain* t = Terrain::activeTerrain();
            centre = t->getPosition() + t->terrainData()->size() * 0.5f;
            centre.y = t->sampleHeight(centre);
            // The second point is about 108 units from the centre on the ground plan, well beyond
            // the stamp's size of 40. Its height is sampled too, so that it lies on the terrain
            // and projects to the right pixel.
            away = centre + Vector3(90.0f, 0.0f, 60.0f);
            away.y = t->sampleHeight(away);
            // The orbit camera straight at its place, rather than easing there.
            editor->distance = editor->distanceTarget = 180.0f;
            editor->camY = editor->camYTarget = 55.0f;
            editor->cameraTarget->setPosition(centre);
            editor->ChangeLevelCreationStep(LevelCreationStep::Modifying);
            editor->ChangeModAction(ModAction::LandscapeRaising);
            editor->modStrength = 1.0f;
            editor->PlaceStamp(centre);
            editor->stampSize = 40.0f;
            editor->stampProjector->orthographicSize = 40.0f;
            // Comes last, when the action, strength, place and size it is to preview have all been
            // set.
            editor->PreviewStamp();
        }
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(picture);
    };
    runFrameLoop(*graphics, loop);
    ASSERT_TRUE(graphics->lastScreenshotWritten());
    // Projected after the loop, with the camera as the last frame left it, so the positions match
    // the picture.
    const Camera& camera = *Camera::main();
    const Vector3 c = camera.worldToScreenPoint(centre), a = camera.worldToScreenPoint(away);
    std::ofstream(std::string(dir) + "/stamp.txt") << static_cast<int>(c.x) << " " << static_cast<int>(c.y) << " "
                                                   << static_cast<int>(a.x) << " " << static_cast<int>(a.y) << "\n";
    // Closed before data goes out of scope, while its folder still exists.
    StoredSettings::current().close();
}

// The stamp's mask shows where it was placed, tinted by the projector, and the ground away from it does not.
TEST(LevelEditorPicture, AStampShowsItsMaskAndItsPreviewOnTheGround)
{
    const TempFolder folder("editor-picture");
    // When set, the value is used as the folder itself and is not created here, so it has to exist
    // already.
    const char* keep = std::getenv("EDITOR_PICTURE_KEEP");
    const std::string dir = keep ? keep : folder.path().string();
    // The shell runs this command, so the binary is named by this process's id; /proc/self would
    // be the shell's.
    const std::string command = underVirtualDisplay() + "ALSOFT_DRIVERS=null EDITOR_PICTURE_DIR='" + dir + "' /proc/" +
                                std::to_string(getpid()) +
                                "/exe --gtest_filter=LevelEditorPictureDraw.StampPreview > '" + dir +
                                "/stamp.log' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    Texture2D shot;
    std::ifstream png(dir + "/stamp.png", std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    ASSERT_TRUE(shot.loadImage(bytes));
    int cx = 0, cy = 0, ax = 0, ay = 0;
    std::ifstream(dir + "/stamp.txt") >> cx >> cy >> ax >> ay;
    // Averages 9 by 9 pixels, 81 in all, to even out the ground's texture. The positions are used
    // without a flip, so screen points and pixels must count y from the same edge.
    auto mean = [&](int x, int y) {
        Color sum = Color::clear();
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx, ++n)
                sum = sum + shot.getPixel(x + dx, y + dy);
        return sum / static_cast<float>(n);
    };
    const Color stamp = mean(cx, cy), ground = mean(ax, ay);
    EXPECT_GT(stamp.b, stamp.r + 0.1f) << "the stamp's cyan mask lies on the ground at its centre";
    // Measured against the ground's own tint, so bluish ground alone can't pass: with 0.3 at the
    // stamp and 0.25 on the ground, 0.3 is below 0.35 and the check fails.
    EXPECT_GT(stamp.b - stamp.r, ground.b - ground.r + 0.1f) << "and not away from it";
}
