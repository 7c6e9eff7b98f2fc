#pragma once

#include <chrono>
#include <cstdint>

namespace engine::RepeatableRun {

// Where a repeatable run's draws come from: the shared generator and every generator that would be seeded from
// the system's entropy.
inline constexpr std::uint64_t seed = 1;
// The calendar a repeatable run starts at: noon UTC on 1 January 2026, then on by the frames' real time.
inline constexpr std::chrono::sys_seconds calendarStart{std::chrono::seconds(1767268800)};

// Makes this process repeat bit for bit for the same input and data folder: every random draw follows one fixed
// seed, the calendar follows the frame clock from a fixed moment, and each reply of another thread (a web request)
// is waited for and handed over at the start of the next frame, in the order the requests were sent. A run with
// a fixed frame time (headless, or scripted input) starts with it, before anything draws or reads the clock.
void begin();

} // namespace engine::RepeatableRun
