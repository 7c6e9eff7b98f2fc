#pragma once

#include <functional>
#include <string>

// A player's vote on a community map, sent to the map server at the services' address: up (1) or down (-1), with a
// request id that every try carries, so a try whose answer was lost is counted once. The answer says whether the
// server took the vote; only then should the game remember it as given.
namespace MapVote {

inline constexpr const char* Path = "ChangeMapRating.php";
inline constexpr int Attempts = 10;

// Any amount above 0 votes up, any other down. Without the services' address nothing is sent and the answer is no.
void Send(const std::string& mapId, int amount, std::function<void(bool taken)> done);

} // namespace MapVote
