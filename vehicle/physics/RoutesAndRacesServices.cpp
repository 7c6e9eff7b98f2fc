/*
 * Keeps the registered pointer in per-runtime state without owning it, so lookup gives null when
 * no runtime exists, whereas registering needs a current runtime.
 */
#include "vehicle/physics/RoutesAndRacesServices.h"

#include "platform/core/Runtime.h"

namespace {

struct Registered
{
    RoutesAndRacesServices* services = nullptr;
};

} // namespace

RoutesAndRacesServices* RoutesAndRacesServices::current()
{
    if (!engine::Runtime::exists())
        return nullptr;
    return engine::Runtime::current().state<Registered>().services;
}

void RoutesAndRacesServices::registerServices(RoutesAndRacesServices* services)
{
    engine::Runtime::current().state<Registered>().services = services;
}
