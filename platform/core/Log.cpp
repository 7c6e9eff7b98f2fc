/*
 * Sends each log line to the console if its level is high enough, to a file if one is open, and to
 * every registered LogCapture. All of these live in one LogState behind one mutex. The console is
 * a duplicate of stderr, which lets holdBackLibraryOutput point stderr itself at a temporary file
 * during a call and return what was written there.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace engine {

struct LogCapture::Impl
{
    std::vector<LogLine> lines;
};

namespace {

struct LogState
{
    std::mutex mutex;
    std::ofstream file;
    LogLevel consoleLevel = LogLevel::Info;
    std::vector<LogCapture::Impl*> captures;
    // The process's stderr as it was at the first line: library output held back by redirecting stderr does not
    // take the log's lines with it.
    FILE* console = nullptr;
};

LogState& state()
{
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState s;
    return s;
}

FILE* console(LogState& s)
{
    if (!s.console) {
        const int copy = dup(STDERR_FILENO);
        s.console = copy >= 0 ? fdopen(copy, "w") : nullptr;
        if (!s.console) {
            // When fdopen fails the descriptor is still ours to close; lines then go to plain
            // stderr.
            if (copy >= 0)
                close(copy);
            s.console = stderr;
        }
    }
    return s.console;
}

// "2026-05-01 14:03:07.250 ", local time.
std::string timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // Appends to the 19 characters of date and time: 250 ms becomes ".250 ", 24 characters in all.
    std::snprintf(text + length, sizeof text - length, ".%03d ", static_cast<int>(millis));
    return text;
}

const char* prefix(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
    case LogLevel::Info:
        return "";
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    }
    return "";
}

} // namespace

namespace Log {

void write(LogLevel level, std::string_view text)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (level >= s.consoleLevel) {
        FILE* out = console(s);
        // The length is passed explicitly because a string_view need not end in a null character.
        std::fprintf(out, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
    if (s.file.is_open()) {
        s.file << timestamp() << prefix(level) << text << '\n';
        s.file.flush();
    }
    // Captures receive every level, even lines too low for the console.
    for (auto* capture : s.captures)
        capture->lines.push_back({level, std::string(text)});
}

void debug(std::string_view text)
{
    write(LogLevel::Debug, text);
}
void info(std::string_view text)
{
    write(LogLevel::Info, text);
}
void warning(std::string_view text)
{
    write(LogLevel::Warning, text);
}
void error(std::string_view text)
{
    write(LogLevel::Error, text);
}

void setFile(const std::string& path)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // An empty path therefore just turns file logging off.
    s.file.close();
    if (!path.empty())
        s.file.open(path, std::ios::app);
}

void setConsoleLevel(LogLevel level)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

std::string holdBackLibraryOutput(const std::function<void()>& call)
{
    // One redirection at a time: a second would save the first one's temporary file as the real
    // stderr. The mutex is not recursive, so call must not come back into this function.
    static std::mutex holding;
    const std::lock_guard hold(holding);
    {
        auto& s = state();
        const std::lock_guard lock(s.mutex);
        // Makes the duplicate before stderr is redirected; made later, it would point at the
        // temporary file.
        console(s);
    }
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    const int saved = sink ? dup(STDERR_FILENO) : -1;
    // If redirecting is impossible the call still runs, its output goes to stderr as usual and an
    // empty string is returned.
    if (saved < 0 || dup2(fileno(sink), STDERR_FILENO) < 0) {
        if (saved >= 0)
            close(saved);
        if (sink)
            std::fclose(sink);
        call();
        return {};
    }
    {
        // Put back even when the call throws.
        struct PutBack
        {
            int saved;
            ~PutBack()
            {
                std::fflush(stderr);
                dup2(saved, STDERR_FILENO);
                close(saved);
            }
        } putBack{saved};
        // The inner scope ends right after this, so stderr is flushed and restored before the file
        // is read.
        call();
    }
    std::string held;
    // The duplicated descriptor shares its file position with sink, which now stands at the end of
    // the output.
    std::rewind(sink);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;)
        held.append(buffer, n);
    std::fclose(sink);
    return held;
}

} // namespace Log

LogCapture::LogCapture() : impl_(new Impl)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(impl_);
}

LogCapture::~LogCapture()
{
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Unregistered under the lock before the delete, so write cannot append to a freed
        // capture.
        std::erase(s.captures, impl_);
    }
    delete impl_;
}

std::vector<LogLine> LogCapture::lines() const
{
    // The lock is held while the lines are copied, as another thread may be appending.
    std::lock_guard lock(state().mutex);
    return impl_->lines;
}

bool LogCapture::contains(std::string_view text) const
{
    std::lock_guard lock(state().mutex);
    return std::any_of(impl_->lines.begin(), impl_->lines.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::count(LogLevel level) const
{
    std::lock_guard lock(state().mutex);
    return static_cast<int>(
        std::count_if(impl_->lines.begin(), impl_->lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::clear()
{
    std::lock_guard lock(state().mutex);
    impl_->lines.clear();
}

} // namespace engine
