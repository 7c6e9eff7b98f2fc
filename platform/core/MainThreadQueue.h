#pragma once

#include <functional>

namespace engine {

// Runs fn on the main thread at the start of the next frame. Safe to call from any thread; work from worker
// threads (web replies, backend answers) reaches game code this way.
void postToMainThread(std::function<void()> fn);

namespace MainThreadQueue {
// Runs everything posted so far, in order; what the calls post goes to the next frame.
void drain();
// Drops everything posted, so a new runtime does not run work meant for an old one.
void clear();
} // namespace MainThreadQueue

} // namespace engine
