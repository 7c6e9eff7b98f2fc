// The race-track maker: opens a scene seen from high above and lays closed race tracks on its terrain. A left click
// on the ground adds a track point, a right click removes the point under the pointer, and holding Return carves the
// road into the terrain, makes it permanent and starts the next track.

#include "content/ContentCatalog.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/DataFolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/RepeatableRun.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/ui/UiSystem.h"
#include "races/RaceTrackMaker.h"
#include "scenes/CameraController.h"

#include <iostream>
#include <string>

namespace {

const char* usage =
    "usage: trackmaker [--headless] [--scene NAME] [--input-script FILE] [--frames N] [--data-dir DIR]\n"
    "  --scene NAME         the scene to lay tracks on (default \"Freemode Jungle\")\n"
    "  --headless           no window: a fixed frame time, for scripted runs\n"
    "  --input-script FILE  the clicks and keys to play (mouse lines: N mouse move X Y, N mouse B down)\n"
    "  --frames N           stop after N frames\n"
    "  --data-dir DIR       the data folder (log and settings)\n";

// The designer's view: the main camera high over the middle of the map, looking straight down.
void lookFromAbove()
{
    if (CameraController* rig = CameraController::Instance.get())
        rig->setEnabled(false);
    if (engine::Camera* camera = engine::Camera::main()) {
        camera->farClipPlane = 2000.0f;
        camera->transform()->setPosition({500.0f, 700.0f, 500.0f});
        camera->transform()->setRotation(engine::Quaternion::euler(90.0f, 0.0f, 0.0f));
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string scene = "Freemode Jungle", scriptFile;
    bool headless = false;
    int frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless")
            headless = true;
        else if (arg == "--scene" && hasValue)
            scene = argv[++i];
        else if (arg == "--input-script" && hasValue)
            scriptFile = argv[++i];
        else if (arg == "--frames" && hasValue && engine::text::parseInt(argv[i + 1], frames) && frames >= 0)
            ++i;
        else if (arg == "--data-dir" && hasValue)
            ++i;
        else {
            std::cerr << usage;
            return 2;
        }
    }
    if (!scriptFile.empty())
        engine::RepeatableRun::begin();
    engine::DataFolder::setUp(argc, argv);
    registerGameContent();
    if (!engine::SceneRegistry::has(scene)) {
        engine::Log::error("--scene names no scene of the game: " + scene);
        return 2;
    }
    engine::InputScript script;
    if (std::string problem; !scriptFile.empty() && !script.load(scriptFile, problem)) {
        engine::Log::error("--input-script: " + problem);
        return 2;
    }
    engine::Runtime runtime;
    std::unique_ptr<engine::Graphics> graphics = headless ? nullptr : engine::Graphics::windowed({});
    if (!graphics) {
        graphics = engine::Graphics::headless();
        headless = true;
    }
    // Headless without a quit line, a run is short.
    if (headless && frames == 0 && script.quitFrame() == 0)
        frames = 60;
    graphics->attach();
    engine::InputSystem input;
    input.attach();
    if (engine::Window* window = graphics->window())
        input.listenTo(*window);
    const std::unique_ptr<engine::AudioSystem> audio = engine::AudioSystem::headless();
    audio->attach();
    engine::UiSystem ui;
    ui.attach();
    engine::SceneManager::load(scene);

    engine::FrameLoopOptions loop;
    loop.maxFrames = frames;
    loop.fixedFrameTime = headless || !scriptFile.empty();
    loop.beforeFrame = [&](int frame) {
        // The scene is built during the first frame; the tool and its view come with the second.
        if (frame == 2) {
            lookFromAbove();
            engine::GameObject::create("Race Track Maker")->addComponent<RaceTrackMaker>();
        }
        script.play(frame, input);
    };
    loop.afterFrame = [&](int frame) {
        if (script.quitsAfter(frame) && !runtime.quitRequested())
            runtime.applicationQuit();
    };
    const int ran = engine::runFrameLoop(*graphics, loop);
    if (!runtime.quitRequested())
        runtime.applicationQuit();
    engine::Log::info("Track maker: ran " + std::to_string(ran) + " frames");
    return 0;
}
