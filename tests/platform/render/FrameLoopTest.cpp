/*
 * Runs the frame loop twice on one runtime, ended first by its frame limit and then by a quit from
 * a component. The frame count carries on from the first run into the second.
 */
#include "platform/render/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Quits the game in the given frame.
class Quitter : public Component
{
public:
    // Compared with the runtime's running frame count, not with the frames of the current loop
    // call.
    int quitFrame = 0;
    std::vector<float> frameTimes;
    void onUpdate() override
    {
        frameTimes.push_back(Time::unscaledFrameTime());
        if (Time::frameCount() == quitFrame)
            Runtime::current().applicationQuit();
    }
};

} // namespace

TEST(FrameLoop, RunsFixedFramesUntilTheLimitOrAQuit)
{
    Runtime runtime;
    auto graphics = Graphics::headless();
    auto* quitter = GameObject::create("Quitter")->addComponent<Quitter>();
    // Out of reach of the first run, so that the limit of 4 ends it.
    quitter->quitFrame = 1000;
    GameObject::create("Camera")->addComponent<Camera>();
    std::vector<int> announced;
    FrameLoopOptions options;
    options.maxFrames = 4;
    options.fixedFrameTime = true;
    options.frameTime = 0.05f;
    options.beforeFrame = [&](int frame) { announced.push_back(frame); };
    EXPECT_EQ(runFrameLoop(*graphics, options), 4);
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4}));
    // Compared exactly, since a fixed frame time must not depend on the clock.
    EXPECT_EQ(quitter->frameTimes, (std::vector<float>(4, 0.05f)));
    EXPECT_EQ(graphics->backend().stats().cameras, 1) << "the loop joins the graphics layer to the frames";

    quitter->quitFrame = 6;
    // Zero means no limit, which leaves the quit as the way out. The quitting frame is still
    // counted.
    options.maxFrames = 0;
    EXPECT_EQ(runFrameLoop(*graphics, options), 2) << "frames 5 and 6, then the game quit";
}
