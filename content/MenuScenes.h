#pragma once

// The boot scene (a short splash while the first start's grant is made) and the "Menu" scene: the garage room with
// its camera, the side bar, the main menu, the settings tab and the menu's windows, sized for a phone held
// landscape (laid out at 1280 x 720 and scaled with the screen's height).
namespace MenuScenes {

inline constexpr const char* bootName = "Boot";
inline constexpr const char* menuName = "Menu";

// Where the main menu's play button sits at 1280 x 720, in pixels from the top left, for picture checks.
struct PlayButton
{
    float right = 40.0f;
    float bottom = 40.0f;
    float width = 340.0f;
    float height = 120.0f;
};
inline constexpr PlayButton playButton{};

void add();

// Wires the menu's online play to the realtime client and the multiplayer manager. The game does it at start; a
// tool or test that does not stays offline, and its menus open no connection. Without connectOnOpen (a headless
// run) the menu connects only once an online game is chosen.
void linkMenuToRooms(bool connectOnOpen = true);

} // namespace MenuScenes
