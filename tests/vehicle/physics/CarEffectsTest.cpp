/*
 * Checks how loud a vehicle's surface loops are and what sets off its hit sound, wheel bump sound
 * and exhaust puffs. Most tests take a spawned vehicle from effectsOf, write contacts, wheel state
 * or speed by hand, and call the CarEffects method directly. The volume table needs no vehicle at
 * all, and the roof test leaves the collision to the physics. Wherever a sound must not start
 * again, the playback position is compared, because a restart puts it back to 0.
 */
#include "CarScene.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/SurfaceManager.h"
#include "vehicle/physics/WheelCollider.h"

using namespace engine;
using CustomVP::CarEffects;

namespace {

class CarEffectsTest : public CarScene
{
protected:
    // A shipped vehicle on the floor after its first frames, with its effects loaded.
    CarEffects& effectsOf(const std::string& vehicle)
    {
        floor();
        car = &spawn(vehicle, {0.0f, 1.2f, 0.0f});
        frames(3);
        auto* effects = car->gameObject()->getComponent<CarEffects>();
        EXPECT_TRUE(effects && effects->ResourcesLoaded) << vehicle;
        return *effects;
    }

    // One contact with an impulse straight up, so the impulse's length is the number passed in. A
    // null collider makes a contact that belongs to no body part.
    Collision hitOn(const Ref<Collider>& own, float impulse) const
    {
        Collision c;
        c.impulse = {0.0f, impulse, 0.0f};
        c.contacts.push_back(ContactPoint{{}, {0.0f, 1.0f, 0.0f}, 0.0f, own, nullptr});
        return c;
    }

    // Null until effectsOf sets it, and replaced by each further call.
    CustomVP::CarController1* car = nullptr;
};

TEST_F(CarEffectsTest, LoopingVolumesFollowSpeedSlipAndGround)
{
    CarEffects effects;
    struct Case
    {
        float speed;
        bool grounded;
        float slip;
        bool skidAllowed;
        float skid, offroad, splash;
    };
    // Skid is the product of two fractions: slip from 0.3 to 1 and speed from 1 to 7. Slip 0.65 at
    // speed 4 gives 0.5 x 0.5 = 0.25. Rolling and splashing rise with speed up to 20, to at most
    // 0.2 and 0.5, so speed 7 gives 0.2 x 7 / 20 = 0.07 and 0.5 x 7 / 20 = 0.175.
    const Case cases[] = {
        {0.0f, true, 1.0f, true, 0.0f, 0.0f, 0.0f},    // standing still: no skid whatever the slip
        {7.0f, true, 1.0f, true, 1.0f, 0.07f, 0.175f}, // full skid from speed 7
        {30.0f, true, 0.3f, true, 0.0f, 0.2f, 0.5f},   // slip 0.3 or less never squeals; rolling saturates at 20
        {4.0f, true, 0.65f, true, 0.25f, 0.04f, 0.1f}, // half the slip span at half the skid speed span
        {30.0f, false, 1.0f, true, 1.0f, 0.0f, 0.0f},  // airborne: no rolling or splashing
        {30.0f, true, 1.0f, false, 0.0f, 0.2f, 0.5f},  // a tracked vehicle, or ground that does not squeal
        {-20.0f, true, 1.0f, true, 1.0f, 0.2f, 0.5f},  // reversing counts the same
    };
    for (const Case& c : cases) {
        const CarEffects::SurfaceVolumes v =
            effects.surfaceVolumes(c.speed, c.grounded, c.slip, c.skidAllowed, true, true);
        EXPECT_NEAR(v.skid, c.skid, 1e-5f) << c.speed << " " << c.slip;
        EXPECT_NEAR(v.offroad, c.offroad, 1e-5f) << c.speed;
        EXPECT_NEAR(v.splash, c.splash, 1e-5f) << c.speed;
    }
    const CarEffects::SurfaceVolumes none = effects.surfaceVolumes(30.0f, true, 1.0f, true, false, false);
    EXPECT_FLOAT_EQ(none.offroad, 0.0f);
    EXPECT_FLOAT_EQ(none.splash, 0.0f);
}

TEST_F(CarEffectsTest, SurfaceLoopsPlayAllTheTimeAtTheGroundsVolumes)
{
    GameObject* ground = GameObject::create("SurfaceManager");
    auto* surfaces = ground->addComponent<CustomVP::SurfaceManager>();
    CustomVP::SurfaceMaterial gravel;
    gravel.OffroadSounds = true;
    gravel.SkidSounds = true;
    surfaces->SurfaceMaterialUnderCar = &gravel;
    // Set before the truck is spawned, since its effects have to find the manager while they load.
    CustomVP::SurfaceManager::Instance = surfaces;
    CarEffects& effects = effectsOf("Truck");
    ASSERT_TRUE(effects.surfaceManager);
    frames(2);
    for (const Ref<AudioSource>* loop : {&effects.SkidSound, &effects.OffroadSound, &effects.WaterSplashSound}) {
        ASSERT_TRUE(*loop);
        EXPECT_TRUE((*loop)->isPlaying());
        EXPECT_TRUE((*loop)->loop);
    }
    EXPECT_FLOAT_EQ(effects.WaterSplashSound->volume, 0.0f) << "gravel does not splash";
    EXPECT_EQ(effects.SkidSound->transform()->parent(), effects.transform()) << "no Sounds child on the truck";
    // The static pointer outlives this test, while the manager and the gravel it points to do not.
    CustomVP::SurfaceManager::Instance = nullptr;
}

TEST_F(CarEffectsTest, AHardBodyHitSoundsOnceInHalfASecond)
{
    CarEffects& effects = effectsOf("Truck");
    const Ref<Collider> body = car->BodyColliders[0];
    AudioSource* hit = effects.HitSound.get();
    ASSERT_TRUE(hit);
    // Longer than the half-second pause after a hit, so the silence checked next comes from the
    // impulse or the contact and not from a landing just before.
    seconds(0.6f);

    effects.onCollisionEnter(hitOn(body, 1999.0f));
    EXPECT_FALSE(hit->isPlaying()) << "below the least impulse";
    Ref<Collider> wheelOnly;
    // Far above the least impulse, so only the missing body collider can keep this hit silent.
    effects.onCollisionEnter(hitOn(wheelOnly, 50000.0f));
    EXPECT_FALSE(hit->isPlaying()) << "a contact that is not the body";

    effects.onCollisionEnter(hitOn(body, 2500.0f));
    EXPECT_TRUE(hit->isPlaying());
    EXPECT_FLOAT_EQ(effects.LastHitTime, Time::gameTime());
    seconds(0.3f);
    const float into = hit->time();
    effects.onCollisionEnter(hitOn(body, 2500.0f));
    EXPECT_FLOAT_EQ(hit->time(), into) << "0.3 s after the last hit it plays on, not again";
    seconds(0.3f);
    // This is 0.6 s after the hit that sounded but 0.3 s after the refused one, so a refused hit
    // must not start the pause anew.
    effects.onCollisionEnter(hitOn(body, 2500.0f));
    EXPECT_FLOAT_EQ(hit->time(), 0.0f) << "a hit more than 0.5 s later starts the sound again";
}

TEST_F(CarEffectsTest, RollingOntoItsRoofSoundsTheHit)
{
    floor();
    CustomVP::CarController1& truck = spawn("Truck", {0.0f, 3.0f, 0.0f});
    // Upside down, the body meets the floor before the wheels do.
    truck.transform()->setRotation(Quaternion::euler(0.0f, 0.0f, 180.0f));
    seconds(2.0f);
    auto* effects = truck.gameObject()->getComponent<CarEffects>();
    EXPECT_GT(effects->LastHitTime, 0.0f) << "the body landed on the floor hard enough to sound";
}

TEST_F(CarEffectsTest, WheelBumpDoesNotStartAgainWhilePlaying)
{
    CarEffects& effects = effectsOf("Truck");
    AudioSource* bump = effects.WheelBumpSound.get();
    ASSERT_TRUE(bump);
    CustomVP::WheelComponent* wheel = car->wheels[0].wc.get();
    // No frame runs from here on, so DoWheelBumpSounds reads exactly the values written by hand.
    wheel->wheelCollider->grounded = true;
    wheel->deltaCompression = 0.05f;
    effects.DoWheelBumpSounds();
    EXPECT_FALSE(bump->isPlaying()) << "a change of a twentieth is under the tenth needed";
    wheel->deltaCompression = 0.2f;
    wheel->wheelCollider->grounded = false;
    effects.DoWheelBumpSounds();
    EXPECT_FALSE(bump->isPlaying()) << "a wheel in the air does not bump";
    wheel->wheelCollider->grounded = true;
    effects.DoWheelBumpSounds();
    EXPECT_TRUE(bump->isPlaying());
    bump->setTime(0.1f);
    effects.DoWheelBumpSounds();
    EXPECT_FLOAT_EQ(bump->time(), 0.1f);
}

TEST_F(CarEffectsTest, OnlyADieselPullingHardAtLowSpeedSmokes)
{
    struct Case
    {
        const char* vehicle;
        float throttle, speed;
        int puffs;
    };
    // Rows after the first change one condition each: the throttle's sign does not matter, 0.9 is
    // too little, speed 12 is too fast, and the Truck is no diesel.
    const Case cases[] = {{"SixWheeler", 1.0f, 5.0f, 1},
                          {"SixWheeler", -1.0f, 5.0f, 1},
                          {"SixWheeler", 0.9f, 5.0f, 0},
                          {"SixWheeler", 1.0f, 12.0f, 0},
                          {"Truck", 1.0f, 5.0f, 0}};
    for (const Case& c : cases) {
        CarEffects& effects = effectsOf(c.vehicle);
        ASSERT_TRUE(effects.ExhaustParticle);
        ASSERT_EQ(effects.ExhaustPoints.size(), 1u);
        const int before = effects.ExhaustParticle->particleCount();
        // Written straight before DoParticles, with no frame between in which the controller could
        // replace them.
        car->Throttle = c.throttle;
        car->Speed = c.speed;
        effects.DoParticles();
        EXPECT_EQ(effects.ExhaustParticle->particleCount() - before, c.puffs)
            << c.vehicle << " throttle " << c.throttle << " speed " << c.speed;
        // The next vehicle spawns at the same place, so this one must be gone first.
        GameObject::destroyImmediate(car->gameObject());
    }
}

} // namespace
