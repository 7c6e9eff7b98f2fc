#pragma once

#include <string>

class CarUIControl;
class freeMode_Script;
namespace engine {
class GameObject;
class TerrainData;
} // namespace engine

// The in-drive HUD screen every driving scene places: the control panels of the three schemes (arrows, tilt, the
// steering wheel) with the pedals, the gauge cluster (speed, gear, tachometer, health, temperature, tilt), the
// drivetrain, repair, flip and winch buttons, the camera, map and pause buttons, the notification line, and the
// race, route, trail-race, flag and request windows, all bound to one CarUIControl.
//
// The layout is made for a phone held sideways: the canvas scales with the screen height from 720 units, and every
// control sits against a corner or an edge, so a 1280 x 720 window and a 2400 x 1080 phone show the same HUD, the
// wider screen with more room between the two thumbs' controls.
namespace DrivingHud {

// Paths of the widgets tests and tools tap, below the HUD's root object "HUD".
inline constexpr const char* Root = "HUD";
inline constexpr const char* PauseButton = "HUD/TopBar/Pause";
inline constexpr const char* CameraButton = "HUD/TopBar/Camera";
inline constexpr const char* MapButton = "HUD/TopBar/Map";
inline constexpr const char* RepairButton = "HUD/CarExtras/Repair";
inline constexpr const char* RepairYes = "HUD/Windows/RepairWindow/Yes";
inline constexpr const char* RepairNo = "HUD/Windows/RepairWindow/No";
inline constexpr const char* Resume = "HUD/Windows/PausePanel/Resume";
inline constexpr const char* Home = "HUD/Windows/PausePanel/Home";
inline constexpr const char* SchemeSwitch = "HUD/Windows/PausePanel/Controls";
inline constexpr const char* GaugeHandle = "HUD/GaugeHandle";
inline constexpr const char* Gas = "HUD/Pedals/Gas";
inline constexpr const char* Brake = "HUD/Pedals/Brake";
inline constexpr const char* SteerLeft = "HUD/Controls/ArrowControls/Left";
inline constexpr const char* SteerRight = "HUD/Controls/ArrowControls/Right";
inline constexpr const char* Wheel = "HUD/Controls/SteeringWheelControls/Wheel";
inline constexpr const char* DriveButton0 = "HUD/CarExtras/Drive/RWD";

// Builds the HUD into the scene being built (or the active scene) and returns its controller, already awake. A story
// scene's pause panel has no restart: the story days restart through their own screens.
CarUIControl* create(bool storyScene = false);

// The free-mode map's teleport runs: the story event hub the run's end goes through, the free-mode hook with its
// clock, a start button, the run's timer and points, the two result panels and the teleport points, spread over
// the middle of the terrain on its ground. Placed into the scene being built.
freeMode_Script* createTeleportMission(const engine::TerrainData& terrain);

inline constexpr const char* TeleportStart = "TeleportMission/Start";
inline constexpr const char* TeleportRun = "TeleportMission/Run";
inline constexpr const char* TeleportFail = "TeleportMission/LevelFail";
inline constexpr const char* TeleportFailOk = "TeleportMission/LevelFail/Ok";
inline constexpr const char* TeleportComplete = "TeleportMission/LevelComplete";

// A root object with a screen canvas scaled like the HUD's (720 units to the screen's height), placed inactive so
// what is built below it is bound before it wakes.
engine::GameObject* createCanvas(const std::string& name, int sortingOrder);

// Registers the name-tag templates "UI/PlayerInfoPanel" and "UI/DroneInfoPanel".
void add();

} // namespace DrivingHud
