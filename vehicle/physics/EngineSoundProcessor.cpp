/*
 * Builds an engine note from looping audio layers and remixes them every frame. On start it looks
 * for a car controller among its parents and creates the layers, silent but already playing. After
 * that, each update turns RPM into a position on the volume and pitch curves and splits the low,
 * medium and high bands by load. The engine writes RPM, load and the switches from outside, and
 * this code only reads them, except that load is forced to 0 when there is no car controller.
 */
#include "vehicle/physics/EngineSoundProcessor.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "vehicle/physics/CarController1.h"

#include <cmath>

using namespace engine;

namespace {

constexpr float layerMinDistance = 5.0f;
constexpr float layerMaxDistance = 20.0f;

// The layers in the order they are made, enabled and stopped.
template <class F> void forEachLayer(EngineSoundProcessor& p, F f)
{
    for (Ref<AudioSource>* layer : {&p.idleSound, &p.lowOffSound, &p.lowOnSound, &p.medOffSound, &p.medOnSound,
                                    &p.highOffSound, &p.highOnSound, &p.limiterSound, &p.turboSound})
        f(*layer);
}

void set(const Ref<AudioSource>& layer, float volume, float pitch)
{
    // A layer can be gone, because DestroySounds removes some of them while onUpdate goes on
    // mixing.
    if (AudioSource* s = layer.get()) {
        s->volume = volume;
        s->pitch = pitch;
    }
}

} // namespace

void EngineSoundProcessor::onStart()
{
    carController = gameObject()->getComponentInParent<CustomVP::CarController1>(true);
    LoadSounds();
}

AudioSource* EngineSoundProcessor::CreateAudioSource(const std::shared_ptr<AudioClip>& clip)
{
    auto* source = gameObject()->addComponent<AudioSource>();
    source->playOnAwake = false;
    source->maxDistance = layerMaxDistance;
    source->minDistance = layerMinDistance;
    source->setClip(clip);
    source->loop = true;
    source->spatialBlend = 1.0f;
    // Volume and pitch start at 0, so a layer stays silent until onUpdate first finds its curve
    // above the threshold.
    source->volume = 0.0f;
    source->pitch = 0.0f;
    source->play();
    return source;
}

void EngineSoundProcessor::LoadSounds()
{
    idleSound = CreateAudioSource(idleClip);
    lowOffSound = CreateAudioSource(lowOffClip);
    lowOnSound = CreateAudioSource(lowOnClip);
    medOffSound = CreateAudioSource(medOffClip);
    medOnSound = CreateAudioSource(medOnClip);
    highOffSound = CreateAudioSource(highOffClip);
    highOnSound = CreateAudioSource(highOnClip);
    limiterSound = CreateAudioSource(maxRPMClip);
    turboSound = CreateAudioSource(turboClip);
    // The gear change is optional: without the template gearShiftSound stays empty and GearShift
    // does nothing.
    if (const GameObject* shift = Content::load(GearShiftPath)) {
        GameObject* copy =
            GameObject::instantiate(*shift, transform()->position(), transform()->rotation(), transform());
        gearShiftSound = copy->getComponent<AudioSource>();
    }
    SoundsLoaded = true;
}

void EngineSoundProcessor::onEnable()
{
    // Before LoadSounds has run there are no layers to start, and it starts them itself.
    if (!SoundsLoaded)
        return;
    forEachLayer(*this, [](Ref<AudioSource>& layer) {
        if (AudioSource* s = layer.get(); s && s->isActiveAndEnabled())
            s->play();
    });
}

void EngineSoundProcessor::onDisable()
{
    if (!SoundsLoaded)
        return;
    forEachLayer(*this, [](Ref<AudioSource>& layer) {
        if (AudioSource* s = layer.get())
            s->stop();
    });
}

void EngineSoundProcessor::GearShift()
{
    // A shift during the previous shift sound is dropped, not restarted.
    if (AudioSource* s = gearShiftSound.get(); s && !s->isPlaying())
        s->play();
}

void EngineSoundProcessor::DestroySounds()
{
    if (SoundsDestroyed)
        return;
    // The idle and coasting layers stay, so the vehicle can still be heard. The layers are
    // components on this object and go singly, while the gear change is its own copied object and
    // goes whole.
    for (Ref<AudioSource>* layer : {&lowOnSound, &medOnSound, &highOnSound, &limiterSound, &turboSound})
        if (AudioSource* s = layer->get())
            GameObject::destroy(s);
    if (AudioSource* s = gearShiftSound.get())
        GameObject::destroy(s->gameObject());
    SoundsDestroyed = true;
}

void EngineSoundProcessor::onUpdate()
{
    // A layer stopped with its object (the vehicle switched off and on again) starts again: the stack always plays.
    forEachLayer(*this, [](Ref<AudioSource>& layer) {
        if (AudioSource* s = layer.get(); s && !s->isPlaying() && s->isActiveAndEnabled())
            s->play();
    });
    // With RPMLimit 8000, 4000 rpm reads the curves at 0.5 and 6000 rpm at 0.75.
    const float x = std::fabs(RPM / RPMLimit);
    const float idle = idleVolCurve.evaluate(x);
    const float low = lowVolCurve.evaluate(x);
    const float med = medVolCurve.evaluate(x);
    const float high = highVolCurve.evaluate(x);
    const float limiter = maxRPMVolCurve.evaluate(x);
    const float turbo = turboVolCurve.evaluate(x);

    // Must come before the mixing below: with load 0 the coasting layers get the full band volume.
    if (!carController) {
        DestroySounds();
        load = 0.0f;
    }
    if (idle > LayerThreshold)
        set(idleSound, idle, idlePitchCurve.evaluate(x));
    // Load shares out one band's volume: low 0.8 at load 0.25 gives 0.2 on throttle and 0.6
    // coasting. Both take the same pitch, so they stay in tune.
    if (low > LayerThreshold) {
        const float pitch = lowPitchCurve.evaluate(x);
        set(lowOnSound, low * load, pitch);
        set(lowOffSound, low * (1.0f - load), pitch);
    }
    if (med > LayerThreshold) {
        const float pitch = medPitchCurve.evaluate(x);
        set(medOnSound, med * load, pitch);
        set(medOffSound, med * (1.0f - load), pitch);
    }
    // The limiter volume read here is from the previous update, as it is set further down. At 0.4,
    // with high and load at 1, the on-throttle note falls to 0.6.
    if (high > LayerThreshold) {
        const float pitch = highPitchCurve.evaluate(x);
        // The limiter's stutter replaces the steady top note rather than sounding over it.
        const float limiterNow = limiterSound ? limiterSound->volume : 0.0f;
        set(highOnSound, high * load * (1.0f - limiterNow), pitch);
        set(highOffSound, high * (1.0f - load), pitch);
    }
    // No threshold applies here, so the limiter goes silent in the same frame that
    // RevLimiterAllowed turns false.
    if (limiterSound)
        set(limiterSound, RevLimiterAllowed ? limiter * load : 0.0f, maxRPMPitchCurve.evaluate(x));
    // Above the threshold the whistle follows load: turbo 0.5 at load 0.8 plays at 0.4, and an
    // engine without Turbo is held at 0.
    if (turbo > TurboThreshold && turboSound)
        set(turboSound, Turbo ? turbo * load : 0.0f, turboPitchCurve.evaluate(x));
}
