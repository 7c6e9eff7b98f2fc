#pragma once

// Runs the game as a player starts it, headless, on a data folder of a test's own. For the tests of the game's
// program: the target defines OFFROAD_PATH (the built game) and SOURCE_ROOT (the checkout, for content/play/).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

// The start of a command that runs a program with no display and no sound device, whatever the test's shell has.
inline constexpr const char* headlessEnvironment =
    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null";

// The input script of that name under content/play/.
inline std::string playScript(const std::string& name)
{
    return std::string(SOURCE_ROOT) + "/content/play/" + name;
}

// Runs the game headless with the options on folder/data and gives what it printed (kept in folder/printed.txt);
// the exit code goes to `code`, -1 when the game did not exit by itself.
inline std::string playHeadless(const std::filesystem::path& folder, const std::string& options, int& code)
{
    const std::string log = (folder / "printed.txt").string();
    const std::string command = std::string(headlessEnvironment) + " '" OFFROAD_PATH "' --headless --data-dir '" +
                                (folder / "data").string() + "' " + options + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The last line of the printed text that starts with `start`; empty when there is none.
inline std::string lastLineWith(const std::string& printed, const std::string& start)
{
    const size_t at = printed.rfind(start);
    return at == std::string::npos ? std::string() : printed.substr(at, printed.find('\n', at) - at);
}
