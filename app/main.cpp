#include "content/AdOverlay.h"
#include "content/ContentCatalog.h"
#include "content/MenuScenes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RepeatableRun.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/services/HttpBackendClient.h"
#include "platform/services/ServiceAddress.h"
#include "platform/ui/UiSystem.h"
#include "scenes/WeatherController.h"
#include "servers/LocalServices.h"

#include <charconv>
#include <cstdlib>
#include <future>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* usage =
    "usage: offroad [--headless] [--frames N] [--screenshot FILE] [--data-dir DIR] "
    "[--services URL] [--scene NAME] [--input-script FILE] [--window WxH] [--weather dry|rain] [--draw-last N]\n"
    "  --headless         no window, no sound: a fixed frame time and scripted input\n"
    "  --frames N         stop after N frames\n"
    "  --screenshot FILE  save the picture of the last of --frames N as a PNG\n"
    "  --data-dir DIR     keep the saved game, settings and game.log in DIR\n"
    "  --services URL     use the online services hosted at URL\n"
    "  --scene NAME       start in the scene NAME instead of the boot scene, for example \"Freemode Jungle\"\n"
    "  --input-script FILE  play the keys and touches written in FILE, at a fixed frame time; its quit line\n"
    "                     ends the run after that frame\n"
    "  --window WxH       open the window W by H pixels (default 1280x720), as on a phone of that screen\n"
    "  --weather dry|rain start the driving scenes dry or in rain instead of at random; it still changes later\n"
    "  --draw-last N      of --frames, draw only the last N: the frames before them run their updates only\n";

struct Options
{
    bool headless = false;
    // 0: until the window closes (60 headless).
    int frames = 0;
    std::string screenshot;
    // The online services of a hosted server; empty: the game runs its own on loopback.
    std::string services;
    // The scene to start in; empty: the boot scene, which moves on to the menu.
    std::string scene;
    std::string inputScript;
    int windowWidth = 1280;
    int windowHeight = 720;
    std::string weather;
    // 0: every frame is drawn.
    int drawLast = 0;
};

enum class Parsed
{
    Run,
    // --help: the usage on stdout, exit 2.
    Help,
    // An option it does not know or that lacks its value: the usage on stderr, exit 2.
    Usage,
    // A value it cannot use, with its own error line: exit 2.
    Refused
};

// Reads a count of frames, at least 1; false with the option's error line when the text is not one.
bool count(std::string_view option, const std::string& text, int& into)
{
    const std::string name(option);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), into);
    if (error == std::errc::result_out_of_range && !text.starts_with('-')) {
        engine::Log::error(name + " " + text + " is too large: at most " +
                           std::to_string(std::numeric_limits<int>::max()));
        return false;
    }
    if (error != std::errc() || end != text.data() + text.size() || into < 1) {
        engine::Log::error(name + " needs a whole number of at least 1, not " + text);
        return false;
    }
    return true;
}

Parsed parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto missing = [&] {
            std::cerr << "offroad: " << arg << " needs a value\n";
            return Parsed::Usage;
        };
        // An option's value never starts with "--": that is the next option, and this one lacks its value.
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
                return false;
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" || arg == "--draw-last") {
            if (!value(text))
                return missing();
            if (!count(arg, text, arg == "--frames" ? options.frames : options.drawLast))
                return Parsed::Refused;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot))
                return missing();
        } else if (arg == "--services") {
            if (!value(options.services))
                return missing();
        } else if (arg == "--scene") {
            if (!value(options.scene))
                return missing();
        } else if (arg == "--window") {
            if (!value(text))
                return missing();
            const std::size_t x = text.find('x');
            int w = 0, h = 0;
            const bool read =
                x != std::string::npos && std::from_chars(text.data(), text.data() + x, w).ptr == text.data() + x &&
                std::from_chars(text.data() + x + 1, text.data() + text.size(), h).ptr == text.data() + text.size();
            if (!read || w < 320 || h < 240 || w > 8192 || h > 8192) {
                engine::Log::error("--window needs WIDTHxHEIGHT in pixels, 320x240 to 8192x8192, not " + text);
                return Parsed::Refused;
            }
            options.windowWidth = w;
            options.windowHeight = h;
        } else if (arg == "--weather") {
            if (!value(options.weather))
                return missing();
            if (options.weather != "dry" && options.weather != "rain") {
                engine::Log::error("--weather needs dry or rain, not " + options.weather);
                return Parsed::Refused;
            }
        } else if (arg == "--input-script") {
            if (!value(options.inputScript))
                return missing();
        } else if (arg == "--data-dir") {
            // The data folder has read it already.
            if (!value(text))
                return missing();
        } else if (arg == "--help") {
            return Parsed::Help;
        } else if (!arg.starts_with("--data-dir=")) {
            std::cerr << "offroad: unknown option " << arg << "\n";
            return Parsed::Usage;
        }
    }
    if (options.drawLast > 0 && options.frames == 0) {
        engine::Log::error("--draw-last needs --frames: the last frames are counted from the end of the run");
        return Parsed::Refused;
    }
    if (options.services.empty())
        if (const char* fromEnvironment = std::getenv("MUDROCK_SERVICES"))
            options.services = fromEnvironment;
    if (!options.services.empty() && options.services.rfind("http://", 0) != 0 &&
        options.services.rfind("https://", 0) != 0) {
        engine::Log::error("--services needs an http:// or https:// address, not " + options.services);
        return Parsed::Refused;
    }
    return Parsed::Run;
}

// Whether anything answers at the address, a moment's wait at most; any HTTP answer counts.
bool answers(const std::string& address)
{
    engine::HttpRequest request = engine::HttpRequest::get(address);
    request.connectTimeoutSeconds = 3.0f;
    request.timeoutSeconds = 5.0f;
    std::promise<long> status;
    engine::HttpClient client([](std::function<void()> result) { result(); }, 1);
    client.send(request, [&](const engine::HttpResponse& response) { status.set_value(response.status); });
    return status.get_future().get() != 0;
}

// A hosted server when one is named and answers, else the services started here when saves can be kept; none when
// they could not start or cannot be reached (the game then plays offline with the backend stand-in).
std::unique_ptr<servers::LocalServer> connectServices(const std::string& address, bool savesKept)
{
    if (!address.empty()) {
        engine::ServiceAddress::setBase(address);
        if (!answers(engine::ServiceAddress::base())) {
            engine::Log::warning("The online services at " + address + " do not answer: playing offline");
            engine::ServiceAddress::setBase("");
            return nullptr;
        }
        engine::GameBackend::setCurrent(std::make_unique<engine::HttpBackendClient>(engine::ServiceAddress::base()));
        return nullptr;
    }
    if (!savesKept)
        return nullptr;
    auto local = servers::startLocalServices(engine::DataFolder::file("services"));
    if (local)
        engine::ServiceAddress::setBase(local->baseAddress());
    return local;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    switch (parse(argc, argv, options)) {
    case Parsed::Help:
        std::cout << usage;
        return 2;
    case Parsed::Usage:
        std::cerr << usage;
        return 2;
    case Parsed::Refused:
        return 2;
    case Parsed::Run:
        break;
    }
    // A scripted run steps a fixed frame time and repeats bit for bit, so the same script drives the same way
    // however fast it draws and however often it runs.
    const bool repeatable = !options.inputScript.empty();
    if (repeatable)
        engine::RepeatableRun::begin();
    const bool savesKept = engine::DataFolder::setUp(argc, argv);

    const auto localServices = connectServices(options.services, savesKept);
    servers::useRoomServer(options.services);
    registerGameContent();
    MenuScenes::linkMenuToRooms(!options.headless);
    if (!options.weather.empty())
        WeatherController::firstDecision = options.weather == "rain";
    if (!options.scene.empty() && !engine::SceneRegistry::has(options.scene)) {
        engine::Log::error("--scene names no scene of the game: " + options.scene);
        return 2;
    }
    engine::InputScript script;
    if (std::string problem; !options.inputScript.empty() && !script.load(options.inputScript, problem)) {
        engine::Log::error("--input-script: " + problem);
        return 2;
    }
    // Each start draws its own sequence, as on a phone: vehicle ids and room names must differ between installs.
    if (!repeatable)
        engine::Random::shared() = engine::Random::fromEntropy();
    engine::Runtime runtime;
    std::unique_ptr<engine::Graphics> graphics;
    if (!options.headless) {
        engine::WindowOptions window;
        window.width = options.windowWidth;
        window.height = options.windowHeight;
        graphics = engine::Graphics::windowed(window);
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
        // A script that ends the run with its quit line sets the length; otherwise a headless run is short.
        if (options.frames == 0 && script.quitFrame() == 0)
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
    engine::SceneManager::load(options.scene.empty() ? MenuScenes::bootName : options.scene);

    engine::FrameLoopOptions loop;
    loop.maxFrames = options.frames;
    // A run that draws only its last frames steps a fixed frame time too, so its picture is the one every frame
    // drawn would end on.
    loop.fixedFrameTime = repeatable || options.headless || options.drawLast > 0;
    if (!options.screenshot.empty() && options.frames == 0)
        engine::Log::warning("--screenshot is taken after the last of --frames N: none will be taken");
    // The frames before the drawn ones cost what headless frames do; the picture is made by the last.
    const int firstDrawn = options.drawLast > 0 ? options.frames - options.drawLast + 1 : 1;
    loop.beforeFrame = [&](int frame) {
        graphics->setDrawing(frame >= firstDrawn);
        script.play(frame, input);
        if (!options.screenshot.empty() && frame == options.frames)
            graphics->requestScreenshot(options.screenshot);
    };
    // A script's quit line stops the game after its frame as closing the window does.
    loop.afterFrame = [&](int frame) {
        if (script.quitsAfter(frame) && !runtime.quitRequested())
            runtime.applicationQuit();
    };
    const int ran = engine::runFrameLoop(*graphics, loop);
    // A run that ends on its frame count quits as a closed window does: every component hears it.
    if (!runtime.quitRequested())
        runtime.applicationQuit();
    engine::Log::info("Mud & Rock: ran " + std::to_string(ran) + " frames" + (options.headless ? " headless" : ""));
    // A screenshot that was asked for and not written is a failed run, so scripts and tests notice.
    if (!options.screenshot.empty() && !graphics->lastScreenshotWritten())
        return 3;
    return 0;
}
