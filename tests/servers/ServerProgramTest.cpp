/*
 * Starts the server program with options it must refuse and checks the exit code and the reason on
 * stderr. Bad values exit with 2 and a port held by an in-process server with 1, so a case also
 * fails when the program stops for the wrong reason. Each run has to end by itself, because
 * runServer reads until the program's stderr is closed.
 */
#include "TestServer.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

struct Run
{
    int exitCode = -1;
    std::string errors;
};

// Runs the server program with these arguments until it exits on its own.
Run runServer(std::vector<std::string> arguments)
{
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The program's own path goes in before the pointers are taken, because an insert may move the
    // strings that argv points into.
    arguments.insert(arguments.begin(), OFFROAD_SERVER_PROGRAM);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, OFFROAD_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Run run;
    char buffer[512];
    // Reading to the end before waitpid matters: a child with more to say than the pipe holds
    // would block and never exit.
    for (ssize_t n = 0; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.errors.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal gives -1, which matches no case.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ServerProgramTest, BadOptionsAndATakenPortStopTheServerWithAReason)
{
    TestServer running;
    TempFolder folder;
    const std::string data = folder.path().string();
    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    };
    const std::vector<Case> cases{
        {{"--port", "abc", "--data", data}, 2, "bad port: abc"},
        {{"--port", "99999", "--data", data}, 2, "bad port: 99999"},
        {{"--port", "0", "--data", data}, 2, "bad port: 0"},
        {{"--room-port", "70000", "--data", data}, 2, "bad room port: 70000"},
        {{"--gift-code", "1234:5:5:0", "--data", data}, 2, "bad gift code"},
        {{"--gift-code", "1234:-5:5", "--data", data}, 2, "bad gift code"},
        {{"--gift-code", "1234:0:0", "--data", data}, 2, "bad gift code"},
        {{"--port", std::to_string(running.server->port()), "--data", data}, 1, "the port is taken"},
    };
    for (const auto& c : cases) {
        const auto run = runServer(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[1];
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.arguments[1] << ": " << run.errors;
    }
    // The server that holds the port still answers, so the refused one has not disturbed it.
    EXPECT_EQ(running.get("/GetMaps.php?ID=aaaaaaaaaa").status, 404);
}

} // namespace
