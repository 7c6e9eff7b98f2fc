#pragma once

#include "servers/LocalServer.h"
#include "servers/ServiceHeaders.h"
#include "tests/support/TempFolder.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// A map text with the header lines the server reads its list fields from.
inline std::string mapText(const std::string& name, bool visible = true, const std::string& author = "Author",
                           const std::string& description = "Description")
{
    return name + "\n" + description + "\n0\n" + (visible ? "True" : "False") + "\n" + author +
           "\n7\n512\n0.5\nTrue\n0.3\nFalse\nFalse\nFalse\n0.1\n0\n-1|0|False\n-1|0|False\n-1|0|"
           "False\n\n0\n0\n0\n0\n0\n";
}

struct Reply
{
    int status = 0;
    std::string body;
};

// The whole server on an ephemeral loopback port, with a client that speaks the game's requests.
class TestServer
{
public:
    // In a fresh folder, or in `dataDir` with whatever it holds.
    explicit TestServer(servers::ServerConfig config = {}, const std::filesystem::path& dataDir = {})
    {
        config.dataDir = dataDir.empty() ? folder.path() : dataDir;
        config.threads = 2;
        server = std::make_unique<servers::LocalServer>(config);
        server->start();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }

    Reply get(const std::string& path, const httplib::Headers& headers = {})
    {
        auto result = client->Get(path.c_str(), headers);
        return result ? Reply{result->status, result->body} : Reply{};
    }

    // Uploads as the player of `ticket`: by default a player of its own ("uploader-device"), with "" without any
    // session.
    Reply upload(const std::string& id, const std::string& text, std::optional<std::string> ticket = std::nullopt)
    {
        if (!ticket) {
            if (uploader.empty())
                uploader = login("uploader-device");
            ticket = uploader;
        }
        const httplib::MultipartFormDataItems form{{"file", "file", "", ""}, {"file", text, id, "text/xml"}};
        auto result = client->Post("/UploadFile.php", ticket->empty() ? httplib::Headers{} : session(*ticket), form);
        return result ? Reply{result->status, result->body} : Reply{};
    }

    Reply page(const std::string& query) { return get("/GetMaps.php?meta&" + query); }

    nlohmann::json call(const std::string& name, const nlohmann::json& body, const std::string& ticket = "",
                        int* status = nullptr)
    {
        httplib::Headers headers;
        if (!ticket.empty())
            headers.emplace(servers::ServiceHeaders::sessionTicket, ticket);
        auto result = client->Post(("/api/" + name).c_str(), headers, body.dump(), "application/json");
        if (status)
            *status = result ? result->status : 0;
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }

    // Logs a device in and returns its session ticket.
    std::string login(const std::string& deviceId, const std::string& displayName = "")
    {
        const auto ticket =
            call("login", {{"titleId", "9B2E"}, {"deviceId", deviceId}, {"createAccount", true}})["sessionTicket"]
                .get<std::string>();
        if (!displayName.empty())
            call("displayName", {{"displayName", displayName}}, ticket);
        return ticket;
    }

    static httplib::Headers session(const std::string& ticket)
    {
        return {{servers::ServiceHeaders::sessionTicket, ticket}};
    }

    TempFolder folder;
    std::unique_ptr<servers::LocalServer> server;
    std::unique_ptr<httplib::Client> client;
    // The session of the default uploader, once it has uploaded.
    std::string uploader;
};

// A client that speaks raw bytes, for requests no well-behaved client would send.
class RawConnection
{
public:
    // From `from`, any 127.x.y.z: another client address on the same machine.
    explicit RawConnection(int port, const char* from = nullptr) : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) { return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
    // Ends the sending side only, as a client does that has said all it will say.
    void finishSending() { ::shutdown(socket_, SHUT_WR); }

    // Everything the server sends until it closes the connection, or until `seconds` have passed.
    std::string receiveUntilClosed(double seconds = 5.0)
    {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        closed_ = false;
        while (std::chrono::steady_clock::now() < until) {
            pollfd entry{socket_, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            char buffer[4096];
            const auto n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    // Whether the last receiveUntilClosed() ended because the server closed the connection.
    bool closedByServer() const { return closed_; }

private:
    int socket_;
    bool connected_ = false;
    bool closed_ = false;
};

// The status of a raw reply ("HTTP/1.1 431 ..." gives 431), 0 when there is none.
inline int statusOf(const std::string& reply)
{
    return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : 0;
}
