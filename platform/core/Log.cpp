#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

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
};

LogState& state()
{
    static LogState s;
    return s;
}

const char* prefix(LogLevel level)
{
    switch (level)
    {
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
    if (level >= s.consoleLevel)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    if (s.file.is_open())
    {
        s.file << prefix(level) << text << '\n';
        s.file.flush();
    }
    for (auto* capture : s.captures)
        capture->lines.push_back({level, std::string(text)});
}

void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

void setFile(const std::string& path)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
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
        std::erase(s.captures, impl_);
    }
    delete impl_;
}

std::vector<LogLine> LogCapture::lines() const
{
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
