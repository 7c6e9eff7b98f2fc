/*
 * Keeps the enabled listeners in the current runtime's state, in the order they were enabled, and
 * the last one hears. Disabling that one hands hearing back to the one enabled before it. The
 * volume is stored beside the list, so it keeps its value while listeners come and go.
 */
#include "platform/audio/AudioListener.h"

#include "platform/core/MathUtil.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct Listeners
{
    std::vector<AudioListener*> enabled;
    float volume = 1.0f;
};

Listeners& listeners()
{
    return Runtime::current().state<Listeners>();
}

std::vector<AudioListener*>& enabledListeners()
{
    return listeners().enabled;
}

} // namespace

float AudioListener::volume()
{
    return listeners().volume;
}

void AudioListener::setVolume(float volume)
{
    listeners().volume = math::clamp01(volume);
}

AudioListener* AudioListener::active()
{
    auto& list = enabledListeners();
    return list.empty() ? nullptr : list.back();
}

float AudioListener::effectiveVolume()
{
    return active() ? volume() : 0.0f;
}

// A listener torn down without its disabled callback must not stay listed.
AudioListener::~AudioListener()
{
    std::erase(enabledListeners(), this);
}

void AudioListener::onEnable()
{
    enabledListeners().push_back(this);
}

void AudioListener::onDisable()
{
    std::erase(enabledListeners(), this);
}

} // namespace engine
