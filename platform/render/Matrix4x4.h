#pragma once

// The maths types live in the engine core; drawing code keeps including them from here.
#include "platform/core/Matrix4x4.h"
