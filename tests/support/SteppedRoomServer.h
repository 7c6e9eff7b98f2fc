#pragma once

#include "servers/RoomServer.h"

// The room server for games a test steps together (RoomGames): they run many times faster than real time, so each
// sends its streams and status calls many times as often per real second as a player does. The per-client message
// limits are real-time rates, so they are raised to match; everything else is as players meet it.
inline servers::RoomServerConfig steppedGamesServerConfig()
{
    servers::RoomServerConfig config;
    config.limits.messagesPerSecond *= 50.0;
    config.limits.messageBurst *= 50.0;
    config.limits.bytesPerSecond *= 50.0;
    return config;
}
