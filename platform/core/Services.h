#pragma once

#include "platform/core/Runtime.h"

#include <memory>
#include <utility>

namespace engine {

// A service that a lower layer of the game declares and a higher one provides, one provider per runtime.
//
// Design: the vehicle must tell the HUD of a roll-over without knowing the HUD, and a test must drive a vehicle
// without one. The lower layer declares an interface of what it asks; the layer above provides the implementation
// when its scene objects start, a test may provide its own first. The provider is the runtime's state like the
// physics world, so a fresh runtime asks a fresh scene, and with none provided every ask is skipped.
template <class T> class Service
{
public:
    // This runtime's provider; none when nothing provided one or no runtime runs.
    static T* get() { return Runtime::exists() ? Runtime::current().state<Slot>().provider.get() : nullptr; }
    // Replaces this runtime's provider (none takes it away).
    static void provide(std::unique_ptr<T> provider)
    {
        Runtime::current().state<Slot>().provider = std::move(provider);
    }
    // Provides the one make() returns unless this runtime has a provider already: the first one, or a test's, stays.
    template <class Make> static void provideOnce(Make&& make)
    {
        std::unique_ptr<T>& provider = Runtime::current().state<Slot>().provider;
        if (!provider)
            provider = std::forward<Make>(make)();
    }

private:
    struct Slot
    {
        std::unique_ptr<T> provider;
    };
};

} // namespace engine
