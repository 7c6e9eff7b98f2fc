#pragma once

#include <functional>
#include <string>

namespace engine {

// What the game asks of the machine it runs on: screen, quality level, memory, processors, a lasting device id,
// the browser, and the system's low-memory notice.
//
// The figures are process-wide. The window layer reports the screen and display size and the graphics memory it
// finds; headless runs keep the defaults or set them, so tests can drive size- and memory-dependent choices.
class Device
{
public:
    static constexpr int kQualityLevelCount = 5;

    struct Orientations
    {
        bool landscapeLeft = true;
        bool landscapeRight = true;
        bool portrait = false;
        bool portraitUpsideDown = false;
    };

    // The drawing surface in pixels (1280 x 720 headless until set).
    static int screenWidth();
    static int screenHeight();
    static void setScreenSize(int width, int height);
    // The game's request for a render resolution; the surface takes it at once (the window follows when shown).
    static void setResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
    // The display's own size, which a lowered resolution leaves unchanged.
    static int displayWidth();
    static int displayHeight();
    static void setDisplaySize(int width, int height);

    // 0 (lowest) to kQualityLevelCount - 1; a level outside that range is clamped. 2 until set.
    static int qualityLevel();
    static void setQualityLevel(int level);

    // Total memory of the machine in megabytes, read from the system; a value set here replaces it (tests).
    static int systemMemoryMB();
    static void setSystemMemoryMB(int megabytes);
    // Memory of the graphics device in megabytes as the window layer reports it; 0 while unknown.
    static int graphicsMemoryMB();
    static void setGraphicsMemoryMB(int megabytes);
    // Logical processors, at least 1; a value set here replaces the system's.
    static int processorCount();
    static void setProcessorCount(int count);

    // 40 lowercase hex digits, made once from the system's random source and kept in the file "device-id" of the
    // data folder, so the same install answers the same id on every run.
    static std::string deviceUniqueIdentifier();

    // Headless runs never start other programs. True until the window layer starts.
    static bool headless();
    static void setHeadless(bool headless);
    // Opens an http or https address in the browser (xdg-open, started directly with the address as its one
    // argument); headless, the address is only logged. Any other address is refused with a warning: false.
    static bool openUrl(const std::string& url);

    // Frames per second the loop aims at; -1 for the platform's default.
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);
    // Whether the screen is kept from dimming and sleeping while the game runs.
    static bool neverSleep();
    static void setNeverSleep(bool neverSleep);
    static Orientations allowedOrientations();
    static void setAllowedOrientations(const Orientations& orientations);

    // The low-memory notice: handlers run in the order they were added, on the thread that raises the notice (the
    // window layer raises it on the main thread).
    static int addLowMemoryHandler(std::function<void()> handler);
    static void removeLowMemoryHandler(int id);
    static void notifyLowMemory();
};

} // namespace engine
