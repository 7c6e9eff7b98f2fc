#pragma once

// Checks of what a programmer can get wrong in the engine's use: a component used after it was destroyed, the
// physics world stepped from inside its own step, a handle of another game, a scene loaded from inside a scene's
// build.
//
// Design: such a fault is found where it happens, not frames later as a crash in another place, so the builds that
// look for faults (Debug and the sanitizer build, CMake option GAME_CHECKS) stop the game at the first one with the
// condition and the place. A release build checks nothing and goes on as the code below the check says, usually
// with a log line and the call skipped. Input from a player, a file or the network is never checked here: that is
// handled where it enters.
#if defined(GAME_CHECKS) && GAME_CHECKS
#define ENGINE_ASSERT(condition, message)                                                                              \
    ((condition) ? static_cast<void>(0) : ::engine::detail::assertFailed(#condition, message, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so a check cannot rot in the builds that skip it.
#define ENGINE_ASSERT(condition, message) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

namespace engine {

// Whether this build checks its callers.
constexpr bool checksOn()
{
#if defined(GAME_CHECKS) && GAME_CHECKS
    return true;
#else
    return false;
#endif
}

namespace detail {

[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace detail

} // namespace engine
