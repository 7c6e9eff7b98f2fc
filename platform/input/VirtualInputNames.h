/*
 * Spells each virtual input name once as a compile-time constant, then gathers the constants into
 * two tables, one for axes and one for buttons. The constants are what code passes to the
 * VirtualInput functions, which look names up by their exact text. The tables serve code that
 * needs to walk or search the whole set. A new name has to be added in both places, since nothing
 * derives the tables from the constants. This matters because VirtualInput creates an unknown name
 * on first use, so a misspelling gives a silent zero or an unpressed button, not an error.
 */
#pragma once

#include <array>
#include <string_view>

namespace engine {

// Every virtual axis and button name the game writes or reads. On-screen controls are configured with these names
// and the code that acts on input reads the same ones, so one list keeps writers and readers from drifting apart.
namespace VirtualInputNames {

// Axes.
inline constexpr const char* Horizontal = "Horizontal"; // steering; drone sideways flight
// Driving and drone flight share this axis and Horizontal, so a change to the sign or range a
// control writes reaches both.
inline constexpr const char* Vertical = "Vertical";     // throttle and brake; drone forward flight
// The drone needs an axis of its own for height, as the two above already carry its sideways and
// forward flight.
inline constexpr const char* DroneHeight = "DroneHeight";
// The text has a space that the constant's name lacks, here and in DragY. Lookup compares the
// text, so "DragX" would reach a different axis.
inline constexpr const char* DragX = "Drag X"; // the level editor's touch pad
inline constexpr const char* DragY = "Drag Y";
// An axis keeps the last value written to it and does not fall back by itself, so whoever writes a
// movement also has to write the 0 that ends it.
inline constexpr const char* Zoom = "Zoom";

// Vehicle controls.
inline constexpr std::array<const char*, 4> SetDiffLock = {"SetDiffLock0", "SetDiffLock1", "SetDiffLock2",
                                                           "SetDiffLock3"};
// Low and high gear are two buttons, not one switch: a press names the gear wanted, whatever the
// current one is.
inline constexpr const char* SetLowGear = "SetLowGear";
inline constexpr const char* SetHighGear = "SetHighGear";
// The index is the number at the end of the name, so SetDrive[2] is "SetDrive2". Valid indexes are
// 0 to 2, and 0 to 3 for SetDiffLock; operator[] does not promise a check at run time.
inline constexpr std::array<const char*, 3> SetDrive = {"SetDrive0", "SetDrive1", "SetDrive2"};
inline constexpr const char* Repair = "Repair";
inline constexpr const char* Ebrake = "Ebrake";
inline constexpr const char* ShiftUp = "ShiftUp";
inline constexpr const char* ShiftDown = "ShiftDown";
// A virtual button knows only whether it is held and when it last changed, so whether the lights
// are on has to be kept by the code that reads this.
inline constexpr const char* ToggleLights = "ToggleLights";

// Trailers and the carried vehicle.
inline constexpr const char* LoadOnOtherTrailer = "LoadOnOtherTrailer";
inline constexpr const char* UnloadFromOtherTrailer = "UnloadFromOtherTrailer";
inline constexpr const char* CancelTrailerLoadWaiting = "CancelTrailerLoadWaiting";
inline constexpr const char* AcceptTrailering = "AcceptTrailering";
// Accepting and declining have separate names because a button carries no value that could tell
// the answers apart. The winch request below follows the same pattern.
inline constexpr const char* DeclineTrailering = "DeclineTrailering";
inline constexpr const char* AttachTrailer = "AttachTrailer";
inline constexpr const char* DetachTrailer = "DetachTrailer";
inline constexpr const char* SwapVehicles = "SwapVehicles";

// Winch.
inline constexpr const char* ToggleWinch = "ToggleWinch";
// These two are virtual button names, not the KeyCode values spelled the same way. A keyboard
// arrow drives them only if InputSystem::bindKey ties it to the name.
inline constexpr const char* LeftArrow = "LeftArrow";
inline constexpr const char* RightArrow = "RightArrow";
// Attach and Detach belong to the winch; the trailer has AttachTrailer and DetachTrailer. Names
// match as whole strings, so the shared beginning causes no mix-up.
inline constexpr const char* Attach = "Attach";
inline constexpr const char* SendWinchRequest = "SendWinchRequest";
inline constexpr const char* AcceptWinchRequest = "AcceptWinchRequest";
inline constexpr const char* DeclineWinchRequest = "DeclineWinchRequest";
inline constexpr const char* Detach = "Detach";
inline constexpr const char* LandAnchor = "LandAnchor";
inline constexpr const char* TowWinch = "TowWinch";

// Camera and the ramming answer.
inline constexpr const char* Swipe = "Swipe";
inline constexpr const char* BlockCollisions = "BlockCollisions";
inline constexpr const char* AllowCollisions = "AllowCollisions";

// Trail race windows.
inline constexpr const char* ReadyToRace = "ReadyToRace";
inline constexpr const char* BackToMenu = "BackToMenu";
inline constexpr const char* Spectate = "Spectate";
inline constexpr const char* OfferRestart = "OfferRestart";
inline constexpr const char* AcceptRestart = "AcceptRestart";
inline constexpr const char* WaitForAnotherPlayer = "WaitForAnotherPlayer";
inline constexpr const char* ContinueRaceAlone = "ContinueRaceAlone";

// Level editor: held gestures, then one-shot actions.
inline constexpr const char* MoveStamp = "MoveStamp";
// Held gestures suit getButton, which stays true from the press until the release.
inline constexpr const char* SizeStamp = "SizeStamp";
inline constexpr const char* MoveProp = "MoveProp";
inline constexpr const char* SizeProp = "SizeProp";
inline constexpr const char* LiftProp = "LiftProp";
inline constexpr const char* MoveCheckpoint = "MoveCheckpoint";
inline constexpr const char* MoveMudStamp = "MoveMudStamp";
inline constexpr const char* SizeMudStamp = "SizeMudStamp";
// The one-shot actions begin here. They suit getButtonDown, which is true for a single frame, so
// holding the button does not repeat the action.
inline constexpr const char* RemoveStamp = "RemoveStamp";
inline constexpr const char* RemovePath = "RemovePath";
inline constexpr const char* ApplyCheckpoint = "ApplyCheckpoint";
inline constexpr const char* RemoveCheckpoint = "RemoveCheckpoint";
inline constexpr const char* RemoveMudStamp = "RemoveMudStamp";
inline constexpr const char* ApplyMudStamp = "ApplyMudStamp";

// The views point at the literals above and own no text. A std::string has to be built explicitly
// from one before it can be passed to VirtualInput.
inline constexpr std::array<std::string_view, 6> axes = {Horizontal, Vertical, DroneHeight, DragX, DragY, Zoom};

// The size is written by hand and has to follow the list. Too small a number does not compile, but
// too large a one does, and leaves empty names at the end. The two arrays are spelled out element
// by element because an array cannot be placed inside the list as a whole. The order is that of
// the constants above, which makes a missing entry easier to spot.
inline constexpr std::array<std::string_view, 56> buttons = {SetDiffLock[0],
                                                             SetDiffLock[1],
                                                             SetDiffLock[2],
                                                             SetDiffLock[3],
                                                             SetLowGear,
                                                             SetHighGear,
                                                             SetDrive[0],
                                                             SetDrive[1],
                                                             SetDrive[2],
                                                             Repair,
                                                             Ebrake,
                                                             ShiftUp,
                                                             ShiftDown,
                                                             ToggleLights,
                                                             LoadOnOtherTrailer,
                                                             UnloadFromOtherTrailer,
                                                             CancelTrailerLoadWaiting,
                                                             AcceptTrailering,
                                                             DeclineTrailering,
                                                             AttachTrailer,
                                                             DetachTrailer,
                                                             SwapVehicles,
                                                             ToggleWinch,
                                                             LeftArrow,
                                                             RightArrow,
                                                             Attach,
                                                             SendWinchRequest,
                                                             AcceptWinchRequest,
                                                             DeclineWinchRequest,
                                                             Detach,
                                                             LandAnchor,
                                                             TowWinch,
                                                             Swipe,
                                                             BlockCollisions,
                                                             AllowCollisions,
                                                             ReadyToRace,
                                                             BackToMenu,
                                                             Spectate,
                                                             OfferRestart,
                                                             AcceptRestart,
                                                             WaitForAnotherPlayer,
                                                             ContinueRaceAlone,
                                                             MoveStamp,
                                                             SizeStamp,
                                                             MoveProp,
                                                             SizeProp,
                                                             LiftProp,
                                                             MoveCheckpoint,
                                                             MoveMudStamp,
                                                             SizeMudStamp,
                                                             RemoveStamp,
                                                             RemovePath,
                                                             ApplyCheckpoint,
                                                             RemoveCheckpoint,
                                                             RemoveMudStamp,
                                                             ApplyMudStamp};

} // namespace VirtualInputNames

} // namespace engine
