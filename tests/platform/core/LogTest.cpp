/*
 * Tests the log through an in-memory capture and through real output. The second test forks a
 * child that points its stderr at a file, logs, and holds back what a library prints; the parent
 * waits for it to exit and then compares the two files it left.
 */
#include "platform/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

TEST(LogTest, CaptureSeesEveryLevelInOrder)
{
    LogCapture capture;
    Log::info("one");
    Log::warning("two");
    Log::error("three");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[2].text, "three");
    EXPECT_TRUE(capture.contains("tw"));
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
}

namespace {

// A file that cannot be opened reads as an empty string, so it shows up as a failed comparison.
std::string readAll(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), {});
}

} // namespace

// In a child process whose stderr is a file: what the libraries print while held back stays out of it, the log's own
// lines (even those written meanwhile) go in, and the log file stamps each line with the time.
TEST(LogTest, LibraryOutputIsHeldBackAndLogFileLinesCarryATime)
{
    const TempFolder folder("log-test");
    const std::string console = (folder.path() / "stderr.txt").string();
    const std::string logFile = (folder.path() / "game.log").string();
    // Redirecting stderr and setting the log file change the whole process, so they are done in a
    // child and leave the test runner's own output alone.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDERR_FILENO);
        Log::setFile(logFile);
        Log::info("before");
        const std::string held = Log::holdBackLibraryOutput([] {
            std::fprintf(stderr, "ALSA lib pcm.c: Unknown PCM default\n");
            Log::warning("during");
        });
        // The child reports its comparison through the log itself, where the parent's file checks
        // will see any difference.
        Log::info(held == "ALSA lib pcm.c: Unknown PCM default\n" ? "held back" : "not held back: " + held);
        std::fprintf(stderr, "after\n");
        // Leaves at once, without exit handlers or static destructors; returning instead would let
        // the child carry on with the parent's remaining tests.
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readAll(console), "before\nwarning: during\nheld back\nafter\n");

    const std::string log = readAll(logFile);
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} before\n)"
                             R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} warning: during\n)"
                             R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} held back\n)");
    // regex_match must cover the whole file, so the held-back line and the plain "after" must both
    // be absent from it.
    EXPECT_TRUE(std::regex_match(log, stamped)) << log;
}
