#pragma once

#include "servers/LocalServer.h"
#include "servers/ServiceHeaders.h"
#include "tests/support/TempFolder.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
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
    explicit TestServer(servers::ServerConfig config = {})
    {
        config.dataDir = folder.path();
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

    Reply upload(const std::string& id, const std::string& text, const httplib::Headers& headers = {})
    {
        const httplib::MultipartFormDataItems form{{"file", "file", "", ""}, {"file", text, id, "text/xml"}};
        auto result = client->Post("/UploadFile.php", headers, form);
        return result ? Reply{result->status, result->body} : Reply{};
    }

    // Uploads a new map and returns the uploader token the server handed out.
    std::string uploadNew(const std::string& id, const std::string& text, const httplib::Headers& headers = {})
    {
        const auto reply = upload(id, text, headers);
        const auto at = reply.body.find("token=");
        return at == std::string::npos ? std::string() : reply.body.substr(at + 6);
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
    static httplib::Headers token(const std::string& token) { return {{servers::ServiceHeaders::mapToken, token}}; }

    TempFolder folder;
    std::unique_ptr<servers::LocalServer> server;
    std::unique_ptr<httplib::Client> client;
};
