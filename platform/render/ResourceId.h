#pragma once

#include <cstdint>

namespace engine {

// Identity of a mesh, texture or target for the back ends' caches. A copy gets an id of its own, so an edited
// copy never shows its original's uploaded data.
class ResourceId
{
public:
    ResourceId() : value_(next()) {}
    ResourceId(const ResourceId&) : value_(next()) {}
    ResourceId& operator=(const ResourceId&) { return *this; }

    std::uint64_t value() const { return value_; }

private:
    static std::uint64_t next();
    std::uint64_t value_;
};

} // namespace engine
