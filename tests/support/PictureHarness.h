#pragma once

// Picture tests draw in a child process of their own test program under a virtual display with software GL, so a
// test run never needs a screen and one picture's window never leaks into the next. The parent test names a
// drawing test and a case; the child (the same program, filtered to that drawing test) finds both in its
// environment, draws the case, and writes <case>.png and the points the picture should show, <case>.txt.
//
// Parent:
//     PictureRun run("rig-picture");
//     ASSERT_TRUE(run.draw("RigPictureDraw.OneVehicle", "Pickup"));
//     const Texture2D shot = run.picture("Pickup");
//
// Child:
//     const char* name = pictureCase();
//     if (!name) GTEST_SKIP() << "drawn by RigPicture...";
//     PictureStage stage("rig-picture-data");
//     ... stage.box(...), stage.sun(...), stage.camera(...) ...
//     ASSERT_TRUE(stage.shoot(150));
//     stage.spots() << ...;
//
// PICTURE_KEEP=<folder> keeps every test's pictures under <folder>/<run name> to look at afterwards.

#include "content/ContentCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Where a world point lands in a picture, y counted from the bottom as the pixels are.
struct PictureSpot
{
    int x = 0;
    int y = 0;
};

inline PictureSpot spotOf(const engine::Camera& camera, const engine::Vector3& world)
{
    const engine::Vector3 s = camera.worldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
}

// How far apart two colours are: the sum of the channel differences.
inline float colourDifference(const engine::Color& a, const engine::Color& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The mean colour of the square of pixels `radius` around (x, y).
inline engine::Color averageAround(const engine::Texture2D& shot, int x, int y, int radius = 6)
{
    engine::Color sum = engine::Color::clear();
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx, ++n)
            sum = sum + shot.getPixel(x + dx, y + dy);
    return sum / static_cast<float>(n);
}

// The case the child is asked to draw, or null when the drawing test runs on its own (it then skips).
inline const char* pictureCase()
{
    return std::getenv("PICTURE_DIR") ? std::getenv("PICTURE_CASE") : nullptr;
}

// The child's world: fresh settings in a folder of their own, the game's content, a runtime and a window.
class PictureStage
{
public:
    // The last frames of a shot are drawn, the picture being the last of them.
    static constexpr int kDrawnFrames = 3;

    explicit PictureStage(const std::string& dataPrefix)
        : data_(dataPrefix), dir_(std::getenv("PICTURE_DIR")), name_(std::getenv("PICTURE_CASE"))
    {
        engine::StoredSettings::current().open(data_.path().string());
        registerGameContent();
        runtime_ = std::make_unique<engine::Runtime>();
        graphics_ = engine::Graphics::windowed(engine::WindowOptions{});
        // Only the frames that make the picture are drawn: the scene's updates run alone until then, so a long
        // run up to the picture costs what a headless one does.
        if (graphics_) {
            graphics_->attach();
            graphics_->setDrawing(false);
        }
    }
    ~PictureStage()
    {
        engine::StoredSettings::current().close();
        graphics_.reset();
        runtime_.reset();
    }
    PictureStage(const PictureStage&) = delete;
    PictureStage& operator=(const PictureStage&) = delete;

    bool ready() const { return graphics_ != nullptr; }
    const std::string& name() const { return name_; }

    // A solid, painted box standing in the world (the ground, a block under a wheel).
    engine::GameObject* box(const std::string& name, const engine::Vector3& at, const engine::Vector3& size,
                            const engine::Color& colour)
    {
        engine::GameObject* o = engine::GameObject::create(name);
        o->transform()->setPosition(at);
        o->addComponent<engine::BoxCollider>()->setSize(size);
        o->addComponent<engine::MeshFilter>()->mesh = engine::PrimitiveMeshes::cube(size);
        auto paint = std::make_shared<engine::Material>(name);
        paint->setColor(colour);
        o->addComponent<engine::MeshRenderer>(paint);
        return o;
    }

    // The flat ground every picture stands on, its top at y = 0.
    engine::GameObject* ground(const engine::Color& colour)
    {
        return box("Ground", {0.0f, -5.0f, 0.0f}, {200.0f, 10.0f, 200.0f}, colour);
    }

    void sun(float pitch, float yaw, float intensity = 1.1f)
    {
        engine::GameObject* sun = engine::GameObject::create("Sun");
        sun->transform()->setRotation(engine::Quaternion::euler(pitch, yaw, 0.0f));
        sun->addComponent<engine::Light>()->intensity = intensity;
    }

    engine::Camera& camera(const engine::Vector3& at, const engine::Vector3& look, float fieldOfView = 45.0f)
    {
        engine::GameObject* eye = engine::GameObject::create("Main Camera");
        eye->setTag(engine::Camera::mainCameraTag);
        auto* camera = eye->addComponent<engine::Camera>();
        camera->fieldOfView = fieldOfView;
        eye->transform()->setPosition(at);
        eye->transform()->lookAt(look);
        return *camera;
    }

    // Runs `frames` fixed-time frames and writes the last one as <case>.png; true once it is written.
    bool shoot(int frames)
    {
        const std::string picture = dir_ + "/" + name_ + ".png";
        engine::FrameLoopOptions loop;
        loop.maxFrames = frames;
        loop.fixedFrameTime = true;
        loop.beforeFrame = [&](int frame) {
            graphics_->setDrawing(frame > loop.maxFrames - kDrawnFrames);
            if (frame == loop.maxFrames)
                graphics_->requestScreenshot(picture);
        };
        engine::runFrameLoop(*graphics_, loop);
        graphics_->setDrawing(false);
        return graphics_->lastScreenshotWritten();
    }

    // Where the child writes what the parent checks in the picture, <case>.txt.
    std::ofstream spots() const { return std::ofstream(dir_ + "/" + name_ + ".txt"); }

private:
    TempFolder data_;
    std::string dir_;
    std::string name_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::Graphics> graphics_;
};

// The parent's side: a folder for the pictures, and each case drawn by a child under its own virtual display.
class PictureRun
{
public:
    explicit PictureRun(const std::string& name) : folder_(name)
    {
        if (const char* keep = std::getenv("PICTURE_KEEP")) {
            dir_ = (std::filesystem::path(keep) / name).string();
            std::filesystem::create_directories(dir_);
        } else {
            dir_ = folder_.path().string();
        }
    }

    const std::string& dir() const { return dir_; }

    // Runs this test program again under xvfb, filtered to `drawTest`, to draw `name`; its output goes to
    // <name>.log beside the picture.
    ::testing::AssertionResult draw(const std::string& drawTest, const std::string& name) const
    {
        const std::string command = underVirtualDisplay() + "ALSOFT_DRIVERS=null PICTURE_DIR='" + dir_ +
                                    "' PICTURE_CASE='" + name + "' /proc/" + std::to_string(::getpid()) +
                                    "/exe --gtest_filter=" + drawTest + " > '" + dir_ + "/" + name + ".log' 2>&1";
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return ::testing::AssertionFailure()
                   << "drawing " << name << " failed (see " << dir_ << "/" << name << ".log): " << command;
        if (!std::filesystem::exists(dir_ + "/" + name + ".png"))
            return ::testing::AssertionFailure() << "drawing " << name << " wrote no picture";
        return ::testing::AssertionSuccess();
    }

    // The picture drawn for `name`; empty (0 x 0) when it cannot be read.
    engine::Texture2D picture(const std::string& name) const
    {
        engine::Texture2D shot;
        shot.loadFile(dir_ + "/" + name + ".png");
        return shot;
    }

    std::ifstream spots(const std::string& name) const { return std::ifstream(dir_ + "/" + name + ".txt"); }

private:
    TempFolder folder_;
    std::string dir_;
};
