/*
 * Turns the vehicle's state into sounds and exhaust puffs. The first update with a controller
 * loads the prefabs, and later ones go straight to the effects: smoke, wheel bumps, then the
 * looping surface sounds. Hits take a separate path, from the collision callback to DoHitSounds,
 * limited by LastHitTime. Each effect checks its own resources, so one missing prefab silences
 * that effect and leaves the unrelated ones working.
 */
#include "vehicle/physics/CarEffects.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace CustomVP {

namespace {

constexpr const char* kSoundsChild = "Sounds";

// Speed (the controller's unit) at which skids start to sound and reach full volume, and at which rolling and
// splashing are loudest.
constexpr float skidSpeedStart = 1.0f;
constexpr float skidSpeedRange = 6.0f;
constexpr float rollingFullSpeed = 20.0f;
// Slip below which a tyre does not squeal, and the span over which the squeal grows to full.
constexpr float skidSlipStart = 0.3f;
constexpr float skidSlipRange = 0.7f;
// Diesel smoke: a full pedal below this speed.
constexpr float smokeMaxSpeed = 10.0f;

// Returns null when the prefab can't be loaded or its copy has no AudioSource, so callers must
// test the result.
AudioSource* soundFrom(const char* path, Transform* parent, const Vector3& position, const Quaternion& rotation)
{
    const GameObject* original = Content::load(path);
    if (!original)
        return nullptr;
    return GameObject::instantiate(*original, position, rotation, parent)->getComponent<AudioSource>();
}

// Calling play only on a stopped source keeps a running loop from starting over on each update.
void keepPlaying(AudioSource* s)
{
    if (s && !s->isPlaying() && s->isActiveAndEnabled())
        s->play();
}

void setVolume(const Ref<AudioSource>& s, float volume)
{
    if (AudioSource* source = s.get())
        source->volume = volume;
}

} // namespace

// Only carController is required, as onUpdate does nothing without it. The smoke is skipped when
// there is no engine.
void CarEffects::onCreate()
{
    GameObject* self = gameObject();
    carController = self->getComponent<CarController1>();
    tankController = self->getComponent<TankController>();
    engine = self->getComponent<EngineController>();
}

void CarEffects::LoadResources()
{
    Transform* sounds = transform()->find(kSoundsChild);
    // A vehicle without the child object gets its sounds attached directly to itself.
    Transform* parent = sounds ? sounds : transform();
    const Vector3 at = transform()->position();
    const Quaternion facing = transform()->rotation();
    HitSound = soundFrom(HitPath, parent, at, facing);
    SkidSound = soundFrom(SkidPath, parent, at, facing);
    WheelBumpSound = soundFrom(WheelBumpPath, parent, at, facing);
    OffroadSound = soundFrom(OffroadPath, parent, at, facing);
    WaterSplashSound = soundFrom(WaterSplashPath, parent, at, facing);
    if (const GameObject* smoke = Content::load(ExhaustParticlePath)) {
        GameObject* copy = GameObject::instantiate(*smoke, transform());
        copy->transform()->setLocalPosition(Vector3::zero());
        ExhaustParticle = copy->getComponent<ParticleSystem>();
    }
    surfaceManager = SurfaceManager::Instance;
    // Set even if some prefabs were missing, so a failed load isn't tried again on each update.
    ResourcesLoaded = true;
}

void CarEffects::onUpdate()
{
    if (!carController)
        return;
    if (!ResourcesLoaded)
        LoadResources();
    DoParticles();
    DoWheelBumpSounds();
    if (surfaceManager)
        DoSurfaceSounds();
}

// Emits one particle per active exhaust point and update, so the smoke's density follows the frame
// rate.
void CarEffects::DoParticles()
{
    ParticleSystem* smoke = ExhaustParticle.get();
    const EngineController* e = engine.get();
    if (!smoke || ExhaustPoints.empty() || !e || !e->Diesel)
        return;
    const CarController1* car = carController.get();
    // The pedal must be exactly at 1 or -1; 0.99 gives no smoke.
    if (std::fabs(car->Throttle) != 1.0f || std::fabs(car->Speed) >= smokeMaxSpeed)
        return;
    for (const Ref<Transform>& point : ExhaustPoints) {
        Transform* p = point.get();
        if (!p || !p->gameObject()->activeInHierarchy())
            continue;
        // All exhausts share one particle system, so it has to be moved to each point before
        // emitting there.
        smoke->transform()->setPositionAndRotation(p->position(), p->rotation());
        smoke->emit(1);
    }
}

void CarEffects::DoWheelBumpSounds()
{
    AudioSource* bump = WheelBumpSound.get();
    if (!bump)
        return;
    for (const _Wheel& w : carController->wheels) {
        const WheelComponent* wc = w.wc.get();
        if (!wc || !wc->wheelCollider)
            continue;
        // With the default of 1 the change must exceed 0.1. A negative change, the suspension
        // extending, never passes. When several wheels bump in one update, the first starts the
        // sound and the others find it playing.
        if (wc->deltaCompression > MinWheelBumpValue * 0.1f && wc->wheelCollider->grounded && !bump->isPlaying())
            bump->play();
    }
}

// Skid needs both speed and slip, while rolling and splash need speed and ground contact. With
// default maxima, speed 4 and slip 0.65 give k = 3/6 = 0.5 and a slip share of 0.35/0.7 = 0.5, so
// skid is 0.25. For the same speed m = 4/20 = 0.2, making offroad 0.04 and splash 0.1.
CarEffects::SurfaceVolumes CarEffects::surfaceVolumes(float speed, bool grounded, float slip, bool skidAllowed,
                                                      bool offroad, bool splash) const
{
    const float s = std::fabs(speed);
    const float k = math::clamp01((s - skidSpeedStart) / skidSpeedRange);
    const float m = grounded ? std::min(s / rollingFullSpeed, 1.0f) : 0.0f;
    SurfaceVolumes v;
    // Slip below the start makes the product negative, and the clamp turns that into silence.
    v.skid = skidAllowed ? math::clamp01(k * (slip - skidSlipStart) / skidSlipRange) * SkidMaxVolume : 0.0f;
    v.offroad = offroad ? m * OffroadMaxVolume : 0.0f;
    v.splash = splash ? m * MaxSplashVolume : 0.0f;
    return v;
}

void CarEffects::DoSurfaceSounds()
{
    // The skid and off-road sources are required, but splash is optional: both helpers accept a
    // null source.
    if (!SkidSound || !OffroadSound)
        return;
    keepPlaying(SkidSound.get());
    keepPlaying(OffroadSound.get());
    keepPlaying(WaterSplashSound.get());

    const CarController1* car = carController.get();
    const SurfaceMaterial* ground = surfaceManager->SurfaceMaterialUnderCar;
    // Without a known ground material all three flags are false, so the loops keep running at
    // volume 0.
    const bool skidAllowed = ground && ground->SkidSounds && !car->tankController;
    // The literal scan: the slip of the last grounded wheel whose forward slip beats the slip found so far.
    float slip = 0.0f;
    for (const _Wheel& w : car->wheels) {
        const WheelComponent* wc = w.wc.get();
        // The bar to beat is the CommonSlip taken last, not that wheel's sLong. If the first wheel
        // has sLong 0.2 and CommonSlip 0.5, a second with sLong 0.4 is passed over.
        if (wc && wc->sLong > slip && wc->wheelCollider && wc->wheelCollider->grounded)
            slip = wc->CommonSlip;
    }
    const SurfaceVolumes v = surfaceVolumes(car->Speed, car->Grounded, slip, skidAllowed,
                                            ground && ground->OffroadSounds, ground && ground->WaterSplashSounds);
    setVolume(SkidSound, v.skid);
    setVolume(OffroadSound, v.offroad);
    setVolume(WaterSplashSound, v.splash);
}

void CarEffects::onCollisionEnter(const Collision& collision)
{
    DoHitSounds(collision);
}

void CarEffects::DoHitSounds(const Collision& collision)
{
    AudioSource* hit = HitSound.get();
    // LastHitTime moves only when a hit really sounds, so weak or foreign contacts don't delay the
    // next one.
    if (!hit || Time::gameTime() - LastHitTime < HitSpacing)
        return;
    // As a scale, a 1000 kg car stopped from 2 m/s takes 2000 N·s, which just reaches the default
    // threshold.
    if (collision.impulse.magnitude() < MinCollisionSoundForce || collision.contacts.empty())
        return;
    const CarController1* car = carController.get();
    if (!car)
        return;
    // Only contacts on the listed body colliders count, and the first match ends the search, so a
    // collision with many contact points sounds once.
    for (const ContactPoint& contact : collision.contacts)
        for (const Ref<Collider>& body : car->BodyColliders)
            if (body && contact.thisCollider == body) {
                hit->play();
                LastHitTime = Time::gameTime();
                return;
            }
}

} // namespace CustomVP
