/*
 * Holds the machine's figures and the game's display settings in one process-wide state behind a
 * mutex. Plain getters and setters go through read and write, which lock for a single field;
 * functions touching several fields lock for themselves. The mutex is not recursive, so nothing
 * that holds it may call another function that takes it. The device id, the browser start and the
 * low-memory notice build on the same state.
 */
#include "platform/core/Device.h"

#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// POSIX leaves this declaration to the program; openUrl hands it to the browser helper as its
// environment.
extern char** environ;

namespace engine {

namespace {

constexpr const char* kDeviceIdFile = "device-id";
constexpr std::size_t kDeviceIdLength = 40;

struct DeviceState
{
    std::mutex mutex;
    int screenWidth = 1280;
    int screenHeight = 720;
    int displayWidth = 1280;
    int displayHeight = 720;
    bool fullScreen = true;
    int qualityLevel = 2;
    // 0 in either override means none is set, and the system's figure is used.
    int systemMemoryOverride = 0;
    int graphicsMemory = 0;
    int processorOverride = 0;
    bool headless = true;
    int targetFrameRate = -1;
    bool neverSleep = false;
    Device::Orientations orientations;
    // The folder the cached id belongs to; a change of data folder makes the cached id stale.
    std::string deviceIdFolder;
    std::string deviceId;
    int nextHandlerId = 1;
    std::vector<std::pair<int, std::function<void()>>> lowMemoryHandlers;
};

DeviceState& state()
{
    static DeviceState s;
    return s;
}

// Returns a copy taken under the lock, so the caller holds no reference into the shared state.
template <typename T> T read(T DeviceState::*field)
{
    std::lock_guard lock(state().mutex);
    return state().*field;
}

template <typename T> void write(T DeviceState::*field, T value)
{
    std::lock_guard lock(state().mutex);
    state().*field = value;
}

// Reads name, number and unit in threes, so "MemTotal: 16384000 kB" gives 16000. The loop ends at
// the first entry that does not fit this pattern; without a match, or without the file, the result
// is 0.
int readSystemMemoryMB()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    long long kilobytes = 0;
    std::string unit;
    while (meminfo >> name >> kilobytes >> unit)
        if (name == "MemTotal:")
            return static_cast<int>(kilobytes / 1024);
    return 0;
}

// Uppercase digits do not pass, so a stored id containing them is replaced by a new one.
bool isDeviceId(std::string_view text)
{
    return text.size() == kDeviceIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string newDeviceId()
{
    std::random_device source;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    while (id.size() < kDeviceIdLength) {
        // Each word yields eight digits, lowest four bits first, so 40 digits take five words;
        // 0x1234abcd becomes "dcba4321".
        const unsigned word = source();
        for (int shift = 0; shift < 32 && id.size() < kDeviceIdLength; shift += 4)
            id += kHex[(word >> shift) & 0xF];
    }
    return id;
}

// Written beside the final name and renamed over it, so a crash never leaves a half-written id behind.
bool storeDeviceId(const std::string& path, const std::string& id)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << id << '\n';
        // Flushed before the check so that a full disk shows up here, while the old file is still
        // in place. The closing brace then closes the stream ahead of the rename.
        out.flush();
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Only web addresses may reach the browser: no files, no other schemes, nothing a program could take as an option.
bool isWebAddress(std::string_view url)
{
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd + 3 >= url.size())
        return false;
    const std::string_view scheme = url.substr(0, schemeEnd);
    if (!text::equalsIgnoreCaseAscii(scheme, "http") && !text::equalsIgnoreCaseAscii(scheme, "https"))
        return false;
    // Refuses spaces, control characters and DEL. The cast matters where char is signed: bytes
    // from 0x80 up would turn negative and be refused as well.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

} // namespace

int Device::screenWidth()
{
    return read(&DeviceState::screenWidth);
}

int Device::screenHeight()
{
    return read(&DeviceState::screenHeight);
}

void Device::setScreenSize(int width, int height)
{
    // At least one pixel each way, so code dividing by a side never meets zero.
    std::lock_guard lock(state().mutex);
    state().screenWidth = std::max(width, 1);
    state().screenHeight = std::max(height, 1);
}

void Device::setResolution(int width, int height, bool fullScreen)
{
    // Called before the lock is taken, because setScreenSize locks the same mutex.
    setScreenSize(width, height);
    std::lock_guard lock(state().mutex);
    state().fullScreen = fullScreen;
}

bool Device::fullScreen()
{
    return read(&DeviceState::fullScreen);
}

int Device::displayWidth()
{
    return read(&DeviceState::displayWidth);
}

int Device::displayHeight()
{
    return read(&DeviceState::displayHeight);
}

void Device::setDisplaySize(int width, int height)
{
    std::lock_guard lock(state().mutex);
    state().displayWidth = std::max(width, 1);
    state().displayHeight = std::max(height, 1);
}

int Device::qualityLevel()
{
    return read(&DeviceState::qualityLevel);
}

void Device::setQualityLevel(int level)
{
    // With five levels the range is 0 to 4, so 7 becomes 4 and -1 becomes 0.
    write(&DeviceState::qualityLevel, std::clamp(level, 0, kQualityLevelCount - 1));
}

int Device::systemMemoryMB()
{
    if (const int set = read(&DeviceState::systemMemoryOverride); set > 0)
        return set;
    // Read once per process, on the first call that finds no override.
    static const int fromSystem = readSystemMemoryMB();
    return fromSystem;
}

void Device::setSystemMemoryMB(int megabytes)
{
    // 0 or a negative value removes the override and brings the system's figure back.
    write(&DeviceState::systemMemoryOverride, std::max(megabytes, 0));
}

int Device::graphicsMemoryMB()
{
    return read(&DeviceState::graphicsMemory);
}

void Device::setGraphicsMemoryMB(int megabytes)
{
    write(&DeviceState::graphicsMemory, std::max(megabytes, 0));
}

int Device::processorCount()
{
    if (const int set = read(&DeviceState::processorOverride); set > 0)
        return set;
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void Device::setProcessorCount(int count)
{
    write(&DeviceState::processorOverride, std::max(count, 0));
}

// The lock is held through the file work, so two threads asking at once cannot create two
// different ids. DataFolder's mutex is taken inside this one, so DataFolder must not call Device
// while holding its own.
std::string Device::deviceUniqueIdentifier()
{
    const std::string folder = DataFolder::path();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.deviceId.empty() && s.deviceIdFolder == folder)
        return s.deviceId;

    const std::string path = DataFolder::file(kDeviceIdFile);
    std::string stored;
    // A missing or unreadable file leaves the string empty, which fails the check below and leads
    // to a new id.
    std::ifstream(path) >> stored;
    if (isDeviceId(stored)) {
        s.deviceId = stored;
    } else {
        s.deviceId = newDeviceId();
        // The id is already cached at this point, so a failed store still gives the same answer
        // until the data folder changes.
        if (!DataFolder::ensureExists() || !storeDeviceId(path, s.deviceId))
            Log::warning("Cannot keep the device id in " + path + "; it holds for this run only");
    }
    s.deviceIdFolder = folder;
    return s.deviceId;
}

bool Device::headless()
{
    return read(&DeviceState::headless);
}

void Device::setHeadless(bool headless)
{
    write(&DeviceState::headless, headless);
}

// True means the helper was started, or the address logged when headless; whether a page really
// opened is not known here.
bool Device::openUrl(const std::string& url)
{
    if (!isWebAddress(url)) {
        Log::warning("Refused to open the address " + url);
        return false;
    }
    if (headless()) {
        Log::info("Open URL: " + url);
        return true;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    // The spawn call wants writable strings, hence the local copies. No shell is involved, so
    // characters such as & or ; in the address keep their plain meaning.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so any nonzero result is a failure.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::warning("Cannot start the browser for " + url);
        return false;
    }
    // Reaped aside so the browser helper neither blocks the frame nor lingers as a zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

int Device::targetFrameRate()
{
    return read(&DeviceState::targetFrameRate);
}

void Device::setTargetFrameRate(int framesPerSecond)
{
    // Stored without clamping, because -1 is a meaningful value here.
    write(&DeviceState::targetFrameRate, framesPerSecond);
}

bool Device::neverSleep()
{
    return read(&DeviceState::neverSleep);
}

void Device::setNeverSleep(bool neverSleep)
{
    write(&DeviceState::neverSleep, neverSleep);
}

Device::Orientations Device::allowedOrientations()
{
    return read(&DeviceState::orientations);
}

void Device::setAllowedOrientations(const Orientations& orientations)
{
    write(&DeviceState::orientations, orientations);
}

int Device::addLowMemoryHandler(std::function<void()> handler)
{
    std::lock_guard lock(state().mutex);
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer handler.
    const int id = state().nextHandlerId++;
    state().lowMemoryHandlers.emplace_back(id, std::move(handler));
    return id;
}

// An unknown id changes nothing. A notice already under way works on its own copy and may still
// call the removed handler, so what the handler uses must outlive that notice.
void Device::removeLowMemoryHandler(int id)
{
    std::lock_guard lock(state().mutex);
    std::erase_if(state().lowMemoryHandlers, [id](const auto& entry) { return entry.first == id; });
}

void Device::notifyLowMemory()
{
    std::vector<std::pair<int, std::function<void()>>> handlers;
    {
        // The lock covers only the copying; held any longer, a handler that calls back into Device
        // would deadlock.
        std::lock_guard lock(state().mutex);
        handlers = state().lowMemoryHandlers;
    }
    // A copy, so a handler may add or remove handlers while the notice runs.
    for (auto& [id, handler] : handlers)
        if (handler)
            handler();
}

} // namespace engine
