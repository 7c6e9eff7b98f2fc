/*
 * Keeps what each source plays as a list of entries: at most one for the source's own clip, the
 * rest one-shots. Enabled sources are listed in the current runtime's state; advanceAll moves
 * their clocks and drops entries that have ended, and voicesOfAll turns what remains into voices
 * for a back end. A restart or a seek takes a fresh voice id, which makes the back end begin again
 * at the entry's time.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One counter serves every source, so ids do not clash in a back end that keys its voices by them.
uint64_t nextVoiceId = 1;

struct EnabledSources
{
    std::vector<AudioSource*> list;
};

std::vector<AudioSource*>& enabledSources()
{
    return Runtime::current().state<EnabledSources>().list;
}

} // namespace

AudioSource::Playing* AudioSource::main()
{
    for (Playing& p : playing_.items)
        if (!p.oneShot)
            return &p;
    return nullptr;
}

const AudioSource::Playing* AudioSource::main() const
{
    return const_cast<AudioSource*>(this)->main();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip)
{
    if (clip == clip_)
        return;
    // One-shots play on; only the source's own clip ends.
    std::erase_if(playing_.items, [](const Playing& p) { return !p.oneShot; });
    clip_ = std::move(clip);
}

void AudioSource::play()
{
    // Clearing first keeps at most one entry that is not a one-shot, which main() relies on.
    // Lifting the pause also resumes one-shots that were held.
    std::erase_if(playing_.items, [](const Playing& p) { return !p.oneShot; });
    paused_ = false;
    // A disabled source cannot play: nothing would ever move its clock on or stop it.
    if (!isActiveAndEnabled())
        Log::warning("Sound source on " + name() + " is disabled and does not play");
    else if (clip_)
        playing_.items.push_back(Playing{nextVoiceId++, clip_, 0.0f, 1.0f, false});
}

void AudioSource::stop()
{
    playing_.items.clear();
    paused_ = false;
}

void AudioSource::pause()
{
    paused_ = true;
}

void AudioSource::unPause()
{
    paused_ = false;
}

// Leaves the pause as it is, so a one-shot added to a paused source waits at its start until
// unPause() or play().
void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale)
{
    if (!isActiveAndEnabled())
        Log::warning("Sound source on " + name() + " is disabled and does not play");
    else if (clip)
        playing_.items.push_back(Playing{nextVoiceId++, std::move(clip), 0.0f, volumeScale, true});
}

bool AudioSource::isPlaying() const
{
    return !paused_ && !playing_.items.empty();
}

float AudioSource::time() const
{
    const Playing* p = main();
    return p ? p->time : 0.0f;
}

void AudioSource::setTime(float seconds)
{
    if (Playing* p = main()) {
        p->time = math::clamp(seconds, 0.0f, p->clip->length());
        // A seek is a fresh start for the back end.
        p->id = nextVoiceId++;
    }
}

void AudioSource::advance(float seconds)
{
    if (paused_)
        return;
    const float step = seconds * std::max(pitch, 0.0f);
    std::erase_if(playing_.items, [&](Playing& p) {
        const float length = p.clip->length();
        p.time += step;
        if (p.time < length)
            return false;
        if (loop && !p.oneShot && length > 0.0f) {
            // Keeps the overshoot: a 2 s clip at 1.9 s moved on by 0.3 s continues at 0.2 s under
            // the same id. Empty clips are kept out because fmod by 0 gives NaN; they end instead.
            p.time = std::fmod(p.time, length);
            return false;
        }
        return true;
    });
}

// A source torn down without its disabled callback must not stay listed.
AudioSource::~AudioSource()
{
    std::erase(enabledSources(), this);
}

void AudioSource::onEnable()
{
    enabledSources().push_back(this);
    if (playOnAwake && clip_)
        play();
}

void AudioSource::onDisable()
{
    stop();
    std::erase(enabledSources(), this);
}

void AudioSource::advanceAll(float seconds)
{
    for (AudioSource* source : enabledSources())
        source->advance(seconds);
}

std::vector<AudioVoice> AudioSource::voicesOfAll()
{
    std::vector<AudioVoice> voices;
    for (const AudioSource* s : enabledSources()) {
        const Vector3 position = s->transform()->position();
        // A muted source still hands over its voices, at gain 0, so unmuting picks the sound up
        // where it has got to.
        const float gain = s->mute ? 0.0f : math::clamp01(s->volume);
        for (const Playing& p : s->playing_.items)
            voices.push_back(AudioVoice{p.id, p.clip, p.time, gain * p.volumeScale, s->pitch, s->loop && !p.oneShot,
                                        s->paused_, math::clamp01(s->spatialBlend), position, s->minDistance,
                                        s->maxDistance});
    }
    return voices;
}

} // namespace engine
