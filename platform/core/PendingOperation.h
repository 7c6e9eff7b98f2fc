#pragma once

namespace engine {

// Something that finishes later (a web request, an asynchronous load): routines can wait for it.
class PendingOperation
{
public:
    virtual ~PendingOperation() = default;
    virtual bool isDone() const = 0;
};

} // namespace engine
