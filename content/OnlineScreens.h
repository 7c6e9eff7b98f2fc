#pragma once

class MenuManager;
namespace engine {
class Transform;
}

// The menu's online screens: the choice of the online game (free roam, capture the flag, trail race, a private
// game), the trail-race lobby with its list of open races to join and hosting one, and the choice of the bet and the
// trail for a hosted race.
namespace OnlineScreens {

void build(MenuManager& menu, engine::Transform* ui);

// Paths of the widgets tests tap.
inline constexpr const char* GameTypeBody = "Menu Canvas/Online Games/Body/";
inline constexpr const char* LobbyBody = "Menu Canvas/Trail Race Lobby/Body/";
inline constexpr const char* LobbyRooms = "Menu Canvas/Trail Race Lobby/Body/Rooms";
inline constexpr const char* TrailsBody = "Menu Canvas/Trail Selector/Body/";

} // namespace OnlineScreens
