#include "platform/audio/AudioListener.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

float globalVolume = 1.0f;

std::vector<AudioListener*>& enabledListeners()
{
    static std::vector<AudioListener*> list;
    return list;
}

} // namespace

float AudioListener::volume()
{
    return globalVolume;
}

void AudioListener::setVolume(float volume)
{
    globalVolume = math::clamp01(volume);
}

AudioListener* AudioListener::active()
{
    auto& list = enabledListeners();
    return list.empty() ? nullptr : list.back();
}

float AudioListener::effectiveVolume()
{
    return active() ? globalVolume : 0.0f;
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
