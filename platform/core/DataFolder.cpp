/*
 * Decides where the game's files go and whether they can be written. setUp picks the folder from
 * the arguments or the environment, tests it by opening the log file and records the result for
 * savesOff. Other callers get the folder through path, which resolves a default if none is set.
 * Path and flag share one mutex that is not recursive, so no function here may call path or file
 * while holding it.
 */
#include "platform/core/DataFolder.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kEnvironmentVariable = "MUDROCK_DATA_DIR";
constexpr std::string_view kOption = "--data-dir";
constexpr const char* kLogFileName = "game.log";

struct FolderState
{
    std::mutex mutex;
    std::string path;
    bool savesOff = false;
};

FolderState& folderState()
{
    static FolderState s;
    return s;
}

// An empty HOME counts as unset; the password database is asked next, and the working directory is
// the last resort.
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

std::string defaultFolder()
{
    if (const char* fromEnvironment = std::getenv(kEnvironmentVariable); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return homeFolder() + "/.local/share/mud-and-rock";
}

} // namespace

namespace DataFolder {

// Empty means not chosen yet, so setting an empty path brings the default back on the next call.
std::string path()
{
    auto& s = folderState();
    std::lock_guard lock(s.mutex);
    if (s.path.empty())
        s.path = defaultFolder();
    return s.path;
}

void setPath(const std::string& folder)
{
    auto& s = folderState();
    std::lock_guard lock(s.mutex);
    s.path = folder;
    // The flag described the previous folder, so it does not carry over to the new one.
    s.savesOff = false;
}

bool setUp(int argc, const char* const* argv)
{
    std::string chosen;
    // The last option given wins. "--data-dir" as the final argument has no value and is ignored,
    // and an empty value falls back to the default folder.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == kOption && i + 1 < argc)
            chosen = argv[++i];
        else if (arg.starts_with(kOption) && arg.size() > kOption.size() && arg[kOption.size()] == '=')
            chosen = std::string(arg.substr(kOption.size() + 1));
    }
    setPath(chosen.empty() ? defaultFolder() : chosen);
    // Writing the log file shows whether anything can be saved at all; one line says so rather than one per save.
    const std::string folder = path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The second error check keeps the reason is_directory itself reported from being replaced.
    if (!error && !std::filesystem::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    // Append mode leaves an existing log intact. If errno is 0, EACCES stands in, since a zero
    // code would read as success.
    if (!error && !std::ofstream(file(kLogFileName), std::ios::app))
        error = std::error_code(errno ? errno : EACCES, std::generic_category());
    {
        const std::lock_guard lock(folderState().mutex);
        folderState().savesOff = static_cast<bool>(error);
    }
    if (error) {
        Log::error("Saves are off: the data folder " + folder + " cannot be written (" + error.message() + ")");
        return false;
    }
    Log::setFile(file(kLogFileName));
    return true;
}

bool savesOff()
{
    const std::lock_guard lock(folderState().mutex);
    return folderState().savesOff;
}

bool ensureExists()
{
    const std::string folder = path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        Log::error("Cannot create the data folder " + folder + ": " + error.message());
        return false;
    }
    return true;
}

std::string file(const std::string& name)
{
    // The name should be relative: joining an absolute one would discard the folder.
    return (std::filesystem::path(path()) / name).string();
}

} // namespace DataFolder

} // namespace engine
