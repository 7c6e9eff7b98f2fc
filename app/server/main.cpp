/*
 * Runs the online services and the multiplayer room server in one process until SIGINT or SIGTERM
 * arrives. The command line is first turned into two configurations and a list of gift codes, and
 * a bad option ends the program with code 2 before either server exists. The room server then
 * starts, its port goes into the services' configuration, and the gift codes are stored before the
 * services start. The main thread only waits for a signal after that and stops both servers. A
 * failed start or an exception gives exit code 1.
 */
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "servers/GiftCodeStore.h"
#include "servers/LocalServer.h"
#include "servers/RoomServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr const char* usage =
    "usage: offroad-server [--host ADDRESS] [--port PORT] [--room-port PORT] [--data DIR] [--developer PLAYER_ID]...\n"
    "                      [--gift-code CODE:GOLD:MONEY[:USES]]...\n"
    "  --host       address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  --port       port to listen on, 1..65535 (default 8470); a port another program holds is refused\n"
    "  --room-port  UDP port of the multiplayer room server, 1..65535 (default 8471; 0 for any free one)\n"
    "  --data       folder of the database and the map pictures (default ./server-data)\n"
    "  --developer  backend player id that may overwrite or remove any community map\n"
    "  --gift-code  adds or replaces a gift code and what it grants (GOLD and MONEY 0 or more, not both 0);\n"
    "               USES, 1 or more, is how often it can be redeemed; without USES it never runs out\n";

// Holds one parsed --gift-code value until the server that stores it has been constructed; uses
// stays empty for a code without a limit.
struct GiftCodeOption
{
    std::string code;
    servers::GiftGrant grant;
    std::optional<std::int64_t> uses;
};

// A code that pays nothing, takes money away or can never be used is an operator's typo, not a gift.
std::optional<GiftCodeOption> parseGiftCode(const std::string& text)
{
    // SPRING:500:0:10 becomes 500 gold, no money and 10 uses, while SPRING:500:0 leaves uses
    // empty. The number of parts is tested first, so the later tests can index parts 1 and 2.
    const auto parts = engine::text::split(text, ':');
    GiftCodeOption option;
    if (parts.size() < 3 || parts.size() > 4 || parts[0].empty() ||
        !engine::text::parseLong(parts[1], option.grant.gold) ||
        !engine::text::parseLong(parts[2], option.grant.money) || option.grant.gold < 0 || option.grant.money < 0 ||
        option.grant.gold + option.grant.money == 0)
        return std::nullopt;
    option.code = parts[0];
    if (parts.size() == 4) {
        std::int64_t uses = 0;
        if (!engine::text::parseLong(parts[3], uses) || uses < 1)
            return std::nullopt;
        option.uses = uses;
    }
    return option;
}

// The range is checked on the 64-bit value before it is narrowed to int. Otherwise 4294975766,
// which is 2^32 + 8470, could wrap round to the valid port 8470.
std::optional<int> parsePort(const std::string& text)
{
    std::int64_t port = 0;
    if (!engine::text::parseLong(text, port) || port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<int>(port);
}

} // namespace

int main(int argc, char** argv)
{
    // A server's operator follows every request it answers.
    engine::Log::setConsoleLevel(engine::LogLevel::Debug);
    servers::ServerConfig config;
    config.port = 8470;
    servers::RoomServerConfig rooms;
    rooms.port = 8471;
    std::vector<GiftCodeOption> giftCodes;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h") {
            std::cout << usage;
            return 0;
        }
        // Help has been dealt with above and every other option takes a value, so a last argument
        // standing alone is an error whatever it says.
        if (!hasValue) {
            std::cerr << usage;
            return 2;
        }
        const std::string value = argv[++i];
        if (option == "--host")
            config.host = value;
        else if (option == "--port") {
            const auto port = parsePort(value);
            if (!port) {
                std::cerr << "bad port: " << value << " (a number from 1 to 65535)\n";
                return 2;
            }
            config.port = *port;
        } else if (option == "--room-port") {
            // 0 takes any free port; the log says which.
            const auto port = value == "0" ? std::optional<int>(0) : parsePort(value);
            if (!port) {
                std::cerr << "bad room port: " << value << " (a number from 1 to 65535)\n";
                return 2;
            }
            rooms.port = *port;
        } else if (option == "--data")
            config.dataDir = value;
        else if (option == "--developer")
            config.developers.push_back(value);
        else if (option == "--gift-code") {
            const auto code = parseGiftCode(value);
            if (!code) {
                std::cerr << "bad gift code: " << value << "\n" << usage;
                return 2;
            }
            giftCodes.push_back(*code);
        } else {
            std::cerr << usage;
            return 2;
        }
    }

    // The signals are taken before any server thread starts, so every thread inherits the block and only the
    // sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Once blocked, the signals no longer kill the process: one that comes during start-up stays
    // pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        // The rooms first: the services tell the games the port they took.
        rooms.host = config.host == "::" ? "0.0.0.0" : config.host;
        servers::RoomServer roomServer(rooms);
        if (!roomServer.start())
            return 1;
        // Read after start, because with --room-port 0 the real number is known only then, and
        // before the services are constructed from config.
        config.roomPort = roomServer.port();
        servers::LocalServer server(config);
        // Added ahead of start, so the codes are in place before the first request can ask for
        // one.
        for (const auto& code : giftCodes)
            server.giftCodes().add(code.code, code.grant, code.uses);
        // start() has said why in the log.
        if (!server.start())
            return 1;
        int received = 0;
        // Sleeps here for the server's whole life. Which signal came is not looked at, since both
        // mean stop.
        sigwait(&signals, &received);
        engine::Log::info("Stopping the online services");
        roomServer.stop();
        server.stop();
    } catch (const std::exception& error) {
        // An exception from constructing, filling or starting a server also lands here, so the
        // operator finds its message in the log.
        engine::Log::error(std::string("Server failed: ") + error.what());
        return 1;
    }
    return 0;
}
