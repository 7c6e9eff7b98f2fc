/*
 * Hands out ids from an atomic counter, so concurrent calls get different values.
 */
#include "platform/render/ResourceId.h"

#include <atomic>

namespace engine {

std::uint64_t ResourceId::next()
{
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}

} // namespace engine
