#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel
{
    // Detail for whoever reads game.log after a problem: not printed to stderr unless asked for.
    Debug,
    Info,
    Warning,
    Error
};

struct LogLine
{
    LogLevel level;
    std::string text;
};

// The game's debug log: every line goes to the log file once one is set, with the time it was written, and lines
// from Info up to stderr as well. Thread-safe.
namespace Log {

void debug(std::string_view text);
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Appends to this file from now on; an empty path stops writing to a file.
void setFile(const std::string& path);
// Lines below this level are not printed to stderr (they still reach the file and captures).
void setConsoleLevel(LogLevel level);

// Runs call with what the libraries it reaches print to stderr held back (device probes of sound and display
// libraries print lines the player cannot act on); the log's own lines still show. Gives back what was held back.
std::string holdBackLibraryOutput(const std::function<void()>& call);

} // namespace Log

// Collects every line written while it lives, for tests. Captures nest; each sees all lines.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    bool contains(std::string_view text) const;
    int count(LogLevel level) const;
    void clear();

    struct Impl;

private:
    Impl* impl_;
};

} // namespace engine
