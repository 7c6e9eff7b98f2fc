#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Runs fn on the main thread at the start of the next frame. Safe to call from any thread; work from worker
// threads (web replies, backend answers) reaches game code this way.
void postToMainThread(std::function<void()> fn);

namespace MainThreadQueue {

// A place in the queue kept, on the main thread, for work that another thread will post later (a web reply).
using Expected = std::uint64_t;
Expected expect();
// Posts the work a place was kept for; safe from any thread.
void post(Expected place, std::function<void()> fn);
// Gives up a kept place whose work will never come (a request cut off).
void forget(Expected place);

// Runs everything posted so far, in order; what the calls post goes to the next frame. While waiting is on, it
// first waits for the work of every place kept before it, and runs all of it in the order the places were kept:
// a reply then always lands in the frame after its request, whatever the other thread's timing.
void drain();
// Drops everything posted, so a new runtime does not run work meant for an old one.
void clear();
// Whether drain() waits for kept places (a run that must repeat); off by default, so a frame never waits.
void setWaitForExpected(bool wait);

} // namespace MainThreadQueue

} // namespace engine
