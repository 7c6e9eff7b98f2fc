/*
 * Logs a failed check with its condition and place first, because abort() ends the process and
 * nothing after it runs.
 */
#include "platform/core/Assert.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <string>

namespace engine::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line)
{
    Log::error(std::string("Check failed: ") + message + " (" + condition + ") at " + file + ":" +
               std::to_string(line));
    std::abort();
}

} // namespace engine::detail
