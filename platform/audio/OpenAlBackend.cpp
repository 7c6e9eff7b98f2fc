/*
 * Makes the voice list heard through OpenAL, with one AL source per voice id and one AL buffer per
 * clip. Each update sends the listener's pose, creates sources for new ids, sends the properties
 * that changed and deletes sources whose id has left the list. Sources go before buffers, here and
 * on destruction, because AL refuses to delete a buffer that a source still uses. Between updates
 * AL plays by its own clock; a voice's time is read only when its source is created.
 */
#include "platform/audio/OpenAlBackend.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine {

namespace {

// AL refuses a pitch of 0; the slowest it plays stands for a stopped clock.
constexpr float minimumPitch = 0.01f;

// The game's space has z forward (left-handed); OpenAL's has z backward.
void toAl(const Vector3& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

template <size_t N> bool sameFloats(const ALfloat (&a)[N], const ALfloat (&b)[N])
{
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

// Sends a float property only when it changed since the last send.
void sendFloat(ALuint source, ALenum property, float value, float& sent)
{
    // The first send is skipped too when the value equals the cached one, so a cache must start at
    // AL's own default or at a value that is never sent.
    if (value == sent)
        return;
    alSourcef(source, property, value);
    sent = value;
}

void sendInt(ALuint source, ALenum property, int value, int& sent)
{
    if (value == sent)
        return;
    alSourcei(source, property, value);
    sent = value;
}

ALCdevice* device(void* p)
{
    return static_cast<ALCdevice*>(p);
}

} // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::open()
{
    // Without a sound card the sound libraries print several lines of their own; the warning below says it all.
    ALCdevice* dev = nullptr;
    Log::holdBackLibraryOutput([&] { dev = alcOpenDevice(nullptr); });
    if (!dev) {
        Log::warning("No audio device: the game runs silent");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(dev, nullptr);
    // A context that was created but cannot be made current has to be destroyed before its device
    // is closed.
    if (!context || !alcMakeContextCurrent(context)) {
        Log::warning("The audio device gave no context: the game runs silent");
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(dev);
        return nullptr;
    }
    // Past the reference distance the gain falls as reference / distance, and it stops falling at
    // the maximum distance. With distances 1 and 500, a voice 10 units away plays at 0.1, and one
    // beyond 500 stays at 0.002 instead of going silent.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(dev, context));
}

OpenAlBackend::~OpenAlBackend()
{
    for (auto& [id, source] : sources_) {
        alSourceStop(source.id);
        alDeleteSources(1, &source.id);
    }
    for (const auto& [clip, buffer] : buffers_)
        alDeleteBuffers(1, &buffer);
    // A context should not be current when it is destroyed, and the device can close only once its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(device(device_));
}

unsigned OpenAlBackend::bufferFor(const std::shared_ptr<AudioClip>& clip)
{
    // A clip is converted and uploaded on first use. AL keeps its own copy, so samples written to
    // the clip afterwards are not heard while this buffer exists.
    if (const auto it = buffers_.find(clip); it != buffers_.end())
        return it->second;
    // A stereo clip plays as recorded (AL does not place stereo in space); more channels are folded to mono.
    const int channels = clip->channels() == 2 ? 2 : 1;
    std::vector<int16_t> pcm(static_cast<size_t>(clip->samples()) * channels);
    const auto& data = clip->data();
    for (int frame = 0; frame < clip->samples(); ++frame) {
        for (int c = 0; c < channels; ++c) {
            float sum = 0.0f;
            if (channels == 2) {
                sum = data[static_cast<size_t>(frame) * 2 + c];
            } else {
                // Averaging instead of summing keeps the result within -1..1: four channels
                // holding 0.8, 0.4, 0 and 0 fold to 0.3. A mono clip takes the same path with one
                // channel.
                for (int k = 0; k < clip->channels(); ++k)
                    sum += data[static_cast<size_t>(frame) * clip->channels() + k];
                sum /= static_cast<float>(clip->channels());
            }
            pcm[static_cast<size_t>(frame) * channels + c] =
                static_cast<int16_t>(std::lround(std::clamp(sum, -1.0f, 1.0f) * 32767.0f));
        }
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
    buffers_.emplace(clip, buffer);
    return buffer;
}

void OpenAlBackend::dropUnusedBuffers()
{
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // The keys are weak, so this map does not keep clips in memory. A clip that is still
        // sounding is held by the voice list during update(), so its buffer stays.
        if (it->first.expired()) {
            alDeleteBuffers(1, &it->second);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlBackend::update(const std::vector<AudioVoice>& voices, const Vector3& listenerPosition,
                           const Quaternion& listenerRotation, float listenerGain)
{
    // AL calls act on whichever context is current, and another back end may have changed it since
    // the last update.
    alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
    ALfloat position[3];
    toAl(listenerPosition, position);
    ALfloat orientation[6];
    // AL takes the orientation as six floats, the forward vector and then the up vector.
    toAl(listenerRotation * Vector3(0.0f, 0.0f, 1.0f), orientation);
    toAl(listenerRotation * Vector3(0.0f, 1.0f, 0.0f), orientation + 3);
    const float gain = std::max(listenerGain, 0.0f);
    if (!listenerSent_ || !sameFloats(position, listenerPosition_)) {
        alListenerfv(AL_POSITION, position);
        std::copy(std::begin(position), std::end(position), listenerPosition_);
    }
    if (!listenerSent_ || !sameFloats(orientation, listenerOrientation_)) {
        alListenerfv(AL_ORIENTATION, orientation);
        std::copy(std::begin(orientation), std::end(orientation), listenerOrientation_);
    }
    if (!listenerSent_ || gain != listenerGain_) {
        alListenerf(AL_GAIN, gain);
        listenerGain_ = gain;
    }
    listenerSent_ = true;

    std::unordered_set<uint64_t> live;
    for (const AudioVoice& v : voices) {
        // Skipped before its id is marked live, so a source already made for this id is removed
        // below.
        if (!v.clip)
            continue;
        live.insert(v.id);
        auto [it, added] = sources_.try_emplace(v.id);
        Source& source = it->second;
        if (added) {
            alGenSources(1, &source.id);
            // The buffer is attached first because the offset is a position within it. The offset
            // lets a voice with a new id start part-way, as after a seek to 12 s.
            alSourcei(source.id, AL_BUFFER, static_cast<ALint>(bufferFor(v.clip)));
            alSourcef(source.id, AL_SEC_OFFSET, v.time);
        }
        const ALuint id = source.id;
        sendFloat(id, AL_GAIN, std::max(v.gain, 0.0f), source.gain);
        sendFloat(id, AL_PITCH, std::max(v.pitch, minimumPitch), source.pitch);
        sendInt(id, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE, source.looping);
        // AL has no partial blend, so this is a switch: 0.4 plays flat and 0.5 is placed. A flat
        // voice sits at zero relative to the listener and so moves along with it.
        const bool placed = v.spatialBlend >= 0.5f;
        sendInt(id, AL_SOURCE_RELATIVE, placed ? AL_FALSE : AL_TRUE, source.relative);
        ALfloat at[3] = {0.0f, 0.0f, 0.0f};
        if (placed)
            toAl(v.position, at);
        if (!source.positionSent || !sameFloats(at, source.position)) {
            alSourcefv(id, AL_POSITION, at);
            std::copy(std::begin(at), std::end(at), source.position);
            source.positionSent = true;
        }
        sendFloat(id, AL_REFERENCE_DISTANCE, std::max(v.minDistance, 0.0f), source.referenceDistance);
        // Keeps the maximum from falling below the minimum: distances of 5 and 2 are sent as 5 and
        // 5.
        sendFloat(id, AL_MAX_DISTANCE, std::max(v.maxDistance, v.minDistance), source.maxDistance);
        // A new source starts unless paused; after that only a turn of the pause flag changes the play state, and a
        // clip that played to its end stays ended.
        if (!source.started || v.paused != source.paused) {
            ALint state = AL_INITIAL;
            alGetSourcei(id, AL_SOURCE_STATE, &state);
            // A new voice that arrives paused is left in its initial state, and the later unpause
            // starts it from the offset set above.
            if (v.paused && state == AL_PLAYING)
                alSourcePause(id);
            else if (!v.paused && (state == AL_INITIAL || state == AL_PAUSED))
                alSourcePlay(id);
            source.paused = v.paused;
            source.started = true;
        }
    }
    // Removes the sources of voices that were stopped, ended or given a new id. erase() returns
    // the next entry, so the loop steps on only when it keeps one.
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        alSourceStop(it->second.id);
        alDeleteSources(1, &it->second.id);
        it = sources_.erase(it);
    }
    dropUnusedBuffers();
}

bool OpenAlBackend::sourcePlaying(uint64_t voiceId) const
{
    const auto it = sources_.find(voiceId);
    if (it == sources_.end())
        return false;
    // Asks AL instead of the cached flags, so a clip that has run out by itself counts as not
    // playing.
    ALint state = AL_INITIAL;
    alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

unsigned OpenAlBackend::sourceBuffer(uint64_t voiceId) const
{
    const auto it = sources_.find(voiceId);
    if (it == sources_.end())
        return 0;
    // Buffer 0 is AL's name for no buffer, which matches the 0 returned for an unknown voice.
    ALint buffer = 0;
    alGetSourcei(it->second.id, AL_BUFFER, &buffer);
    return static_cast<unsigned>(buffer);
}

unsigned OpenAlBackend::sourceName(uint64_t voiceId) const
{
    const auto it = sources_.find(voiceId);
    return it == sources_.end() ? 0 : it->second.id;
}

} // namespace engine
