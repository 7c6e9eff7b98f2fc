/*
 * Kills a real server process in the middle of map uploads and checks what a new server finds in
 * the same data folder. One client overwrites a single map again and again while a raw socket
 * holds a second upload half sent; after twenty answered overwrites the process gets SIGKILL. The
 * database file is then checked by itself, and a server inside the test opens the folder and must
 * serve one complete version of the first map and nothing of the second. The scopes in the test
 * end each user of the folder before the next one opens it.
 */
#include "TestServer.h"

#include "servers/Database.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

// POSIX has the program declare this itself; it is handed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace {

// A port that nothing listens on right now: the server program takes only ports from 1 to 65535.
int freePort()
{
    // Binding with the port left at 0 lets the system choose one, and getsockname then tells
    // which.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

// The real server program in a child process, so that it can be killed outright.
class ServerProcess
{
public:
    explicit ServerProcess(const std::filesystem::path& dataDir)
    {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stderr becomes the write end of the pipe, which is where the constructor
        // reads the address line from.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string data = dataDir.string();
        const std::string port = std::to_string(freePort());
        // The room server takes any free port, so parallel runs never meet on the default one.
        const char* args[] = {OFFROAD_SERVER_PROGRAM, "--port", port.c_str(), "--room-port", "0", "--data",
                              data.c_str(),           nullptr};
        EXPECT_EQ(posix_spawn(&pid_, OFFROAD_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(args), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        log_ = out[0];
        // The server names its address once it answers.
        const std::string ready = "Online services at http://127.0.0.1:";
        std::string text;
        char c = 0;
        // Reads single bytes up to the slash after the port, so that the number is complete.
        // back() is reached only once the text holds the ready line, so never on an empty string.
        // A child that exits early ends the pipe, and the loop with it, because the parent has
        // closed its own write end.
        while (text.find(ready) == std::string::npos || text.back() != '/') {
            if (::read(log_, &c, 1) != 1)
                break;
            text += c;
        }
        const auto at = text.find(ready);
        // atoi stops at the slash; 0 means that the server never named its address, which the test
        // checks for.
        port_ = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + ready.size());
    }
    ~ServerProcess()
    {
        kill();
        ::close(log_);
    }

    int port() const { return port_; }
    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Makes the destructor's second call do nothing, since the child is already reaped and its
        // pid may belong to another process.
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int log_ = -1;
    int port_ = 0;
};

int connectTo(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return socket;
}

// Content-Length counts the full body, so a sender that stops halfway leaves the server waiting
// for the rest.
std::string uploadRequest(const std::string& id, const std::string& text, const std::string& ticket)
{
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nfile\r\n"
                             "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                             id + "\"\r\nContent-Type: text/xml\r\n\r\n" + text + "\r\n--b--\r\n";
    return "POST /UploadFile.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
           "X-Session-Ticket: " +
           ticket + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The number shows in both the name and the description's length (version 25 has 20025 letters),
// so a text mixed from two versions equals neither.
std::string version(int n)
{
    return mapText("Version " + std::to_string(n), true, "Author", std::string(20000 + n, 'v'));
}

TEST(ServerCrashTest, KilledServerKeepsEveryMapWholeAndConsistent)
{
    TempFolder folder;
    std::string ticket;
    {
        ServerProcess process(folder.path());
        ASSERT_GT(process.port(), 0);
        httplib::Client client("127.0.0.1", process.port());
        const auto login = client.Post("/api/login", R"({"titleId":"9B2E","deviceId":"crash","createAccount":true})",
                                       "application/json");
        ASSERT_TRUE(login);
        ticket = nlohmann::json::parse(login->body)["sessionTicket"].get<std::string>();
        const httplib::MultipartFormDataItems form{{"file", "file", "", ""},
                                                   {"file", version(0), "aaaaaaaaaa", "text/xml"}};
        const auto first = client.Post("/UploadFile.php", TestServer::session(ticket), form);
        ASSERT_TRUE(first);
        ASSERT_EQ(first->body, "success");

        // Overwrites go on without pause from another client while the server is killed after the twentieth.
        std::atomic<int> answered = 0;
        std::atomic<bool> stop = false;
        std::atomic<bool> writing = true;
        std::thread writer([&] {
            httplib::Client writerClient("127.0.0.1", process.port());
            for (int n = 1; !stop && n < 10000; ++n) {
                const httplib::MultipartFormDataItems next{{"file", "file", "", ""},
                                                           {"file", version(n), "aaaaaaaaaa", "text/xml"}};
                if (!writerClient.Post("/UploadFile.php", TestServer::session(ticket), next))
                    break;
                ++answered;
            }
            // Lets the waiting loop below end if the writer gives up before twenty answers.
            writing = false;
        });
        // A new map whose body never arrives in full.
        const int partial = connectTo(process.port());
        const auto request = uploadRequest("bbbbbbbbbb", version(0), ticket);
        ASSERT_GT(::send(partial, request.data(), request.size() / 2, 0), 0);
        while (answered < 20 && writing)
            std::this_thread::yield();
        // The kill comes before stop, so that the writer is still uploading when the server dies;
        // its next request then fails and ends its loop.
        process.kill();
        stop = true;
        writer.join();
        ::close(partial);
    }

    {
        servers::Database db((folder.path() / servers::LocalServer::databaseFile).string());
        auto check = db.query("PRAGMA integrity_check");
        ASSERT_TRUE(check.next());
        EXPECT_EQ(check.text(0), "ok");
    }
    servers::ServerConfig config;
    config.dataDir = folder.path();
    servers::LocalServer server(config);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());

    const auto text = client.Get("/GetMaps.php?ID=aaaaaaaaaa");
    ASSERT_TRUE(text);
    const int n = std::atoi(text->body.c_str() + std::string("Version ").size());
    // Each answered overwrite must have survived. The number may be above 20, as more uploads can
    // finish before the kill lands.
    EXPECT_GE(n, 20);
    EXPECT_EQ(text->body, version(n));
    const auto page = client.Get("/GetMaps.php?meta&from=0&count=20&sortType=None&search=&favsList=&includeHidden=1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body.rfind("aaaaaaaaaa|Version " + std::to_string(n) + "|vvv", 0), 0u);
    EXPECT_EQ(page->body.substr(page->body.rfind('\n') + 1), "1");
    EXPECT_EQ(client.Get("/GetMaps.php?ID=bbbbbbbbbb")->status, 404);
}

} // namespace
