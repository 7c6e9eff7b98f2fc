/*
 * Connects the sources and the listener to a back end through the runtime's frame hooks.
 * Construction only settles the back end; nothing is driven until attach() adds the hook and makes
 * this the current system. After that, frame start advances the sources' clocks and the draw step
 * sends the resulting voices and the listener's pose.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// The sound system a game plays through.
struct AttachedAudio
{
    AudioSystem* system = nullptr;
};

} // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem()
{
    // The runtime may end before this system does, and its hook list and state must not be touched
    // then.
    if (!Runtime::alive(runtime_))
        return;
    runtime_->removeHook(this);
    AttachedAudio& attached = runtime_->state<AttachedAudio>();
    // A system attached later may have taken the slot, so it is cleared only while it still points
    // here.
    if (attached.system == this)
        attached.system = nullptr;
}

std::unique_ptr<AudioSystem> AudioSystem::headless()
{
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::make_unique<NullAudioBackend>()));
}

std::unique_ptr<AudioSystem> AudioSystem::openDevice()
{
    std::unique_ptr<AudioBackend> backend = OpenAlBackend::open();
    if (!backend)
        backend = std::make_unique<NullAudioBackend>();
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(backend)));
}

AudioSystem* AudioSystem::current()
{
    return Runtime::exists() ? Runtime::current().state<AttachedAudio>().system : nullptr;
}

void AudioSystem::attach()
{
    if (runtime_ || !Runtime::exists())
        return;
    runtime_ = &Runtime::current();
    runtime_->addHook(this, hookOrder);
    runtime_->state<AttachedAudio>().system = this;
}

void AudioSystem::onFrameStart(int)
{
    AudioSource::advanceAll(Time::unscaledFrameTime());
}

void AudioSystem::onDraw()
{
    // With no listener the voices are still sent, heard from the origin at volume 0, so they keep
    // their place in the back end.
    const AudioListener* listener = AudioListener::active();
    const Vector3 position = listener ? listener->transform()->position() : Vector3();
    const Quaternion rotation = listener ? listener->transform()->rotation() : Quaternion::identity();
    backend_->update(AudioSource::voicesOfAll(), position, rotation, AudioListener::effectiveVolume());
}

} // namespace engine
