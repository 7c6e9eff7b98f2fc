#pragma once

#include "garage/MenuManager.h"

// What the dealership sells, by kind, and for how much; the drone models of the garage in the order the driving
// scenes number them.
namespace Dealership {

// Fills the menu's category lists, trailers and drones.
void stock(MenuManager& menu);

} // namespace Dealership
