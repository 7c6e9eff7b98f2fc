#pragma once

namespace engine {

// Starts the ENet library once for the process (it is shut down at exit); false when it cannot start.
bool startEnet();

} // namespace engine
