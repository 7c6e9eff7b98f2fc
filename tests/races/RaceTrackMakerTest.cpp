/*
 * Builds a race track by scripted mouse clicks on a small terrain and checks the points, the
 * spline, the road mesh and the carved ground. The fixture looks straight down, so a world point
 * can be turned into a mouse position, and plays the script ahead of each frame. Left clicks add
 * points and right clicks remove them, the road appears once a loop can be closed, and Return
 * bakes the track and clears the maker for the next one.
 */
#include "races/RaceTrackMaker.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Mesh.h"
#include "platform/render/SplineRoad.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace engine;

namespace {

// A 200 m square of ground 10 m up with a 4 m mound in its middle, seen from straight above, and the track maker
// driven by scripted mouse clicks at world points.
class RaceTrackMakerTest : public ::testing::Test
{
protected:
    RaceTrackMakerTest()
    {
        graphics->attach();
        input.attach();
        auto data = std::make_shared<TerrainData>();
        data->setHeightmapResolution(129);
        // Heights are fractions of the 50 m size: 0.2 is 10 m and 0.28 is 14 m. With 129 samples
        // over 200 m, neighbours are 200 / 128 = 1.5625 m apart.
        data->setSize({200.0f, 50.0f, 200.0f});
        Array2D<float> heights(129, 129, 0.2f);
        // Rows are z and columns x. Samples 59 to 69 in x and 11 to 21 in z are raised, which puts
        // the mound's centre at x = 100, z = 25, just south of the track's first side at z = 40.
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                if (std::abs(x - 64) < 6 && std::abs(z - 16) < 6)
                    heights(z, x) = 0.28f;
        data->setHeights(0, 0, heights);
        terrain = Terrain::createTerrainGameObject(data)->getComponent<Terrain>();
        GameObject* eye = GameObject::create("Main Camera");
        eye->setTag(Camera::mainCameraTag);
        camera = eye->addComponent<Camera>();
        // The camera hangs 300 m up, 290 m above the flat ground, so the far plane has to reach
        // well past that.
        camera->farClipPlane = 1000.0f;
        eye->transform()->setPosition({100.0f, 300.0f, 100.0f});
        eye->transform()->setRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
        maker = GameObject::create("Maker")->addComponent<RaceTrackMaker>();
        // The script is played before each frame, so an input written for a frame is already in
        // place when the maker runs in it.
        runner.setBeforeFrame([&](int frame) { script.play(frame, input); });
        runner.runFrames(1);
    }

    // Plays one click of the button at each world point (or screen point, for a miss), a frame apart.
    void click(int button, const std::vector<Vector3>& at)
    {
        std::ostringstream lines;
        // Clicks start on the next frame and take two frames each. If the count is 10, two points
        // are pressed on frames 11 and 13 and released on 12 and 14, and the run of 2 * 2 + 1
        // frames leaves one more for the maker to settle.
        int frame = Time::frameCount() + 1;
        for (const Vector3& p : at) {
            const Vector3 s = camera->worldToScreenPoint(p);
            lines << frame << " mouse move " << s.x << " " << s.y << "\n"
                  << frame << " mouse " << button << " down\n"
                  << frame + 1 << " mouse " << button << " up\n";
            frame += 2;
        }
        std::string error;
        ASSERT_TRUE(script.parse(lines.str(), error)) << error;
        runner.runFrames(static_cast<int>(at.size()) * 2 + 1);
    }
    float groundAt(float x, float z) const
    {
        // The terrain is sampled by its share of the 200 m side, so x = 100 becomes 0.5; the
        // result is in metres.
        return terrain->terrainData()->getInterpolatedHeight(x / 200.0f, z / 200.0f);
    }
    size_t roadVertices() const
    {
        const SplineRoad* road = maker->m_spline->gameObject()->getComponent<SplineRoad>();
        // A road that is missing or has no mesh yet counts as zero vertices, so a test can ask
        // before the first road is laid.
        return road && road->mesh() ? road->mesh()->vertices.size() : 0;
    }

    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    InputSystem input;
    HeadlessRunner runner;
    InputScript script;
    Terrain* terrain = nullptr;
    Camera* camera = nullptr;
    RaceTrackMaker* maker = nullptr;
};

TEST_F(RaceTrackMakerTest, ClicksLayAClosedRoadThroughThePointsAndRightClicksTakeTheFirstNearOne)
{
    // The points are given at y = 10, the height of the flat ground, so the ray under the mouse
    // meets the terrain where the test means it to.
    click(0, {{60, 10, 40}, {140, 10, 40}});
    EXPECT_EQ(maker->path.size(), 2u);
    EXPECT_EQ(roadVertices(), 0u) << "two points show no road";
    EXPECT_EQ(maker->pathObjects.size(), 2u);
    EXPECT_EQ(maker->pathObjects[0]->name(), RaceTrackMaker::PointName);

    click(0, {{100, 10, 160}});
    ASSERT_EQ(maker->path.size(), 3u);
    // A closed loop has as many curves as points, the last one leading from the third point back
    // to index 0.
    ASSERT_EQ(maker->m_spline->curves.size(), 3u);
    EXPECT_EQ(maker->m_spline->curves.back().to, 0) << "the loop closes on the first point";
    EXPECT_GT(roadVertices(), 100u);

    // A click into the sky beside the ground hits nothing: no point, the road as it was.
    const size_t road = roadVertices();
    // x = 400 is 200 m beyond the terrain's edge.
    const Vector3 off = camera->worldToScreenPoint({400, 10, 100});
    std::string error;
    ASSERT_TRUE(script.parse(std::to_string(Time::frameCount() + 1) + " mouse move " + std::to_string(off.x) + " " +
                                 std::to_string(off.y) + "\n" + std::to_string(Time::frameCount() + 1) +
                                 " mouse 0 down\n" + std::to_string(Time::frameCount() + 2) + " mouse 0 up\n",
                             error));
    runner.runFrames(3);
    EXPECT_EQ(maker->path.size(), 3u);
    EXPECT_EQ(roadVertices(), road);

    // Two points within reach of a right click: only the one added first goes; a click far from all takes none.
    click(0, {{100.8f, 10, 161}});
    click(1, {{100.4f, 10, 160.5f}});
    ASSERT_EQ(maker->path.size(), 3u);
    EXPECT_NEAR(maker->path[2].x, 100.8f, 0.3f);
    click(1, {{30, 10, 170}});
    EXPECT_EQ(maker->path.size(), 3u);
    click(1, {{60, 10, 40}});
    EXPECT_EQ(maker->path.size(), 2u);
    EXPECT_EQ(maker->pathObjects.size(), 2u);
    // The spline is not rebuilt for fewer than three points, so its three curves outlast the
    // removed one.
    EXPECT_EQ(maker->m_spline->curves.size(), 3u) << "two points leave the road as it was";
}

TEST_F(RaceTrackMakerTest, HoldingReturnCarvesTheRoadBakesItAndStartsANewTrack)
{
    click(0, {{60, 10, 40}, {140, 10, 40}, {140, 10, 160}, {60, 10, 160}});
    ASSERT_EQ(maker->path.size(), 4u);
    // The smoothed loop bows out between its points: its first side crosses the mound south of the clicks.
    const std::vector<Vector3> course = maker->m_spline->Samples();
    float onMound = 0.0f;
    for (const Vector3& p : course)
        onMound = std::max(onMound, groundAt(p.x, p.z));
    // Flat ground is at 10 m and the mound's top at 14, so a sample above 13 proves that the
    // carving has a real hill to cut.
    EXPECT_GT(onMound, 13.0f) << "the mound stands on the track";
    // The middle of the loop, at least 40 m from the clicked points, serves as ground that carving
    // must leave alone.
    const float aside = groundAt(100, 100);

    std::string error;
    // Return goes down on the next frame and comes up three frames later, so it is held over
    // several frames; the five frames run include the release.
    ASSERT_TRUE(script.parse(std::to_string(Time::frameCount() + 1) + " key Return down\n" +
                                 std::to_string(Time::frameCount() + 4) + " key Return up\n",
                             error));
    runner.runFrames(5);
    EXPECT_TRUE(maker->path.empty()) << "a new, empty track";
    EXPECT_EQ(maker->m_spline->curves.size(), 0u);
    for (const Vector3& p : course)
        EXPECT_NEAR(groundAt(p.x, p.z), p.y, 0.3f) << "carved to the road at " << p.x << ", " << p.z;
    EXPECT_NEAR(groundAt(100, 100), aside, 1e-4f) << "the ground away from the road stays";
    GameObject* baked = GameObject::find("Road");
    ASSERT_NE(baked, nullptr);
    EXPECT_NE(baked->getComponent<MeshCollider>(), nullptr) << "the baked road can be driven on";
}

} // namespace
