/*
 * Keeps both shares in the current runtime's state, so a new runtime starts at full size again.
 */
#include "platform/render/DynamicResolution.h"

#include "platform/core/Runtime.h"

#include <algorithm>

namespace engine {

namespace {

struct Shares
{
    float width = 1.0f;
    float height = 1.0f;
};

Shares& shares()
{
    return Runtime::current().state<Shares>();
}

} // namespace

void DynamicResolution::resizeBuffers(float widthScale, float heightScale)
{
    shares().width = std::clamp(widthScale, 0.1f, 1.0f);
    shares().height = std::clamp(heightScale, 0.1f, 1.0f);
}

float DynamicResolution::widthScaleFactor()
{
    // Without a runtime there is no state to read, and the answer is full size.
    return Runtime::exists() ? shares().width : 1.0f;
}

float DynamicResolution::heightScaleFactor()
{
    return Runtime::exists() ? shares().height : 1.0f;
}

} // namespace engine
