#include "content/AdOverlay.h"
#include "content/ContentCatalog.h"
#include "content/ViewScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/services/HttpBackendClient.h"
#include "platform/services/ServiceAddress.h"
#include "platform/ui/UiSystem.h"
#include "servers/LocalServices.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct Options
{
    bool headless = false;
    // 0: until the window closes (60 headless).
    int frames = 0;
    std::string screenshot;
    // The online services of a hosted server; empty: the game runs its own on loopback.
    std::string services;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless")
            options.headless = true;
        else if (arg == "--frames" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.frames);
            if (error != std::errc() || end != value.data() + value.size() || options.frames < 1) {
                engine::Log::error("--frames needs a whole number of at least 1, not " + std::string(value));
                return false;
            }
        } else if (arg == "--screenshot" && i + 1 < argc)
            options.screenshot = argv[++i];
        else if (arg == "--services" && i + 1 < argc)
            options.services = argv[++i];
        else if (arg == "--data-dir" && i + 1 < argc)
            ++i; // the data folder has read it already
    }
    if (options.services.empty())
        if (const char* fromEnvironment = std::getenv("MUDROCK_SERVICES"))
            options.services = fromEnvironment;
    if (!options.services.empty() && options.services.rfind("http://", 0) != 0 &&
        options.services.rfind("https://", 0) != 0) {
        engine::Log::error("--services needs an http:// or https:// address, not " + options.services);
        return false;
    }
    return true;
}

// A hosted server when one is named, else the services started here; none when they could not start (the game then
// plays offline with the backend stand-in).
std::unique_ptr<servers::LocalServer> connectServices(const std::string& address)
{
    if (!address.empty()) {
        engine::ServiceAddress::setBase(address);
        engine::GameBackend::setCurrent(std::make_unique<engine::HttpBackendClient>(engine::ServiceAddress::base()));
        return nullptr;
    }
    auto local = servers::startLocalServices(engine::DataFolder::file("services"));
    if (local)
        engine::ServiceAddress::setBase(local->baseAddress());
    return local;
}

} // namespace

int main(int argc, char** argv)
{
    engine::DataFolder::setUp(argc, argv);
    Options options;
    if (!parse(argc, argv, options))
        return 2;

    const auto localServices = connectServices(options.services);
    registerGameContent();
    engine::Runtime runtime;
    std::unique_ptr<engine::Graphics> graphics;
    if (!options.headless) {
        graphics = engine::Graphics::windowed(engine::WindowOptions{});
        // A machine without a display (a server, CI) still runs the game, headless, rather than failing; a picture
        // that was asked for cannot be taken there, so that stays an error.
        if (!graphics && !options.screenshot.empty()) {
            engine::Log::error("Mud & Rock needs a display with OpenGL 3.3 for --screenshot");
            return 1;
        }
        if (!graphics) {
            engine::Log::warning("No display with OpenGL 3.3: running headless");
            options.headless = true;
        }
    }
    if (options.headless) {
        graphics = engine::Graphics::headless();
        if (options.frames == 0)
            options.frames = 60;
    }
    graphics->attach();
    engine::InputSystem input;
    input.attach();
    if (engine::Window* window = graphics->window())
        input.listenTo(*window);
    const std::unique_ptr<engine::AudioSystem> audio =
        options.headless ? engine::AudioSystem::headless() : engine::AudioSystem::openDevice();
    audio->attach();
    engine::UiSystem ui;
    ui.attach();
    AdOverlay::create();
    engine::SceneManager::load(ViewScene::name);

    engine::FrameLoopOptions loop;
    loop.maxFrames = options.frames;
    loop.fixedFrameTime = options.headless;
    if (!options.screenshot.empty()) {
        if (options.frames == 0)
            engine::Log::warning("--screenshot is taken after the last of --frames N: none will be taken");
        loop.beforeFrame = [&](int frame) {
            if (frame == options.frames)
                graphics->requestScreenshot(options.screenshot);
        };
    }
    const int ran = engine::runFrameLoop(*graphics, loop);
    engine::Log::info("Mud & Rock: ran " + std::to_string(ran) + " frames" + (options.headless ? " headless" : ""));
    // A screenshot that was asked for and not written is a failed run, so scripts and tests notice.
    if (!options.screenshot.empty() && !graphics->lastScreenshotWritten())
        return 3;
    return 0;
}
