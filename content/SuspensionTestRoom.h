#pragma once

#include "platform/core/Vector3.h"

class SuspensionTestRoomController;

// The garage's suspension test room, built beside the garage behind its right wall: a bay with three tracks of bump
// tiles (low speed bumps, a whoop run rocking the vehicle side to side, and rocks under the wheel tracks) that scroll
// under the held vehicle.
namespace SuspensionTestRoom {

// Where the vehicle is held in the room.
inline constexpr engine::Vector3 carPoint{60.0f, 1.0f, 0.0f};
// Names of the patterns, in pattern order.
inline constexpr const char* patternNames[] = {"BUMPS", "WHOOPS", "ROCKS"};

SuspensionTestRoomController& build();

} // namespace SuspensionTestRoom
