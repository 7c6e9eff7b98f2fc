/*
 * Checks how engine speed, load and two switches become the volume and pitch of looping sound
 * layers, and how a vehicle picks and drives its sound set. The first tests switch the engine off
 * and feed the processor by hand, one frame per set of inputs. The later ones spawn whole vehicles
 * and let the engine choose the set, pass on its state and play the gear change. Results are read
 * from the audio sources, or from the voices of a back end without sound output. Volumes change
 * only when a frame runs, so inputs come first, then a frame, then the checks.
 */
#include "CarScene.h"

#include "content/GameSounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "vehicle/physics/EngineSoundProcessor.h"

#include <memory>

using namespace engine;

namespace {

class EngineSoundTest : public CarScene
{
protected:
    // As a member of the derived fixture it is destroyed before the members of CarScene, so the
    // audio system goes first at the end of a test.
    std::unique_ptr<AudioSystem> audio = AudioSystem::headless();

    void SetUp() override
    {
        CarScene::SetUp();
        audio->attach();
    }

    // A sound set under a vehicle whose engine is switched off, so the test feeds the processor itself.
    EngineSoundProcessor& bareProcessor(const char* set = EngineController::GasTruckSoundSet)
    {
        CustomVP::CarController1& car = bareVehicle(4);
        car.gameObject()->getComponent<EngineController>()->setEnabled(false);
        // The copy has to hang below the car: a processor that finds no car controller drops its
        // load, limiter, turbo and gear change sounds.
        GameObject* copy = GameObject::instantiate(*Content::load(set), car.transform());
        // The processor needs a frame to get its layers ready before a test reads them.
        frames(1);
        return *copy->getComponent<EngineSoundProcessor>();
    }

    // A missing layer reads as -1, which no check here expects, so the test fails with a message
    // instead of following an empty reference.
    static float volume(const Ref<AudioSource>& s) { return s ? s->volume : -1.0f; }
    static float pitch(const Ref<AudioSource>& s) { return s ? s->pitch : -1.0f; }

    // Sets all four inputs and runs one frame, so the values read afterwards belong to these
    // inputs. Limiter and turbo go back to off unless a call asks for them.
    void feed(EngineSoundProcessor& p, float rpm, float load, bool limiter = false, bool turbo = false)
    {
        p.RPM = rpm;
        p.load = load;
        p.RevLimiterAllowed = limiter;
        p.Turbo = turbo;
        frames(1);
    }
};

TEST_F(EngineSoundTest, NineLayersLoopFromTheStartWithTheGearChangeBeside)
{
    EngineSoundProcessor& p = bareProcessor();
    EXPECT_TRUE(p.SoundsLoaded);
    int layers = 0;
    for (const Ref<AudioSource>* layer : {&p.idleSound, &p.lowOffSound, &p.lowOnSound, &p.medOffSound, &p.medOnSound,
                                          &p.highOffSound, &p.highOnSound, &p.limiterSound, &p.turboSound}) {
        // Stops the test at a missing layer, since the next lines use it.
        ASSERT_TRUE(*layer);
        EXPECT_TRUE((*layer)->loop);
        EXPECT_TRUE((*layer)->isPlaying());
        EXPECT_FLOAT_EQ((*layer)->minDistance, 5.0f);
        EXPECT_FLOAT_EQ((*layer)->maxDistance, 20.0f);
        EXPECT_FLOAT_EQ((*layer)->spatialBlend, 1.0f);
        ++layers;
    }
    EXPECT_EQ(layers, 9);
    ASSERT_TRUE(p.gearShiftSound);
    EXPECT_FALSE(p.gearShiftSound->isPlaying());
    // Every layer is heard by the back end, at 44.1 kHz.
    const auto& voices = static_cast<NullAudioBackend&>(audio->backend()).voices();
    // The gear change sound is loaded but not playing, so it takes no voice and the count stays at
    // the nine loops.
    EXPECT_EQ(voices.size(), 9u);
    for (const AudioVoice& v : voices)
        EXPECT_EQ(v.clip->frequency(), 44100);
}

TEST_F(EngineSoundTest, LayersCrossFadeByEngineSpeedAndSplitByLoad)
{
    EngineSoundProcessor& p = bareProcessor();
    // At idle only the idle recording sounds, at its own pitch.
    feed(p, 800.0f, 0.0f);
    EXPECT_FLOAT_EQ(volume(p.idleSound), 1.0f);
    EXPECT_FLOAT_EQ(pitch(p.idleSound), 1.0f);
    EXPECT_FLOAT_EQ(volume(p.lowOnSound), 0.0f);
    EXPECT_FLOAT_EQ(volume(p.lowOffSound), 0.0f);

    // At a recording's own speed that recording sounds alone at pitch 1, split between on and off by the load.
    struct Case
    {
        float rpm;
        // Pointers to members let a row name its two layers without a processor at hand; p.*c.on
        // then picks the layer from the one under test.
        const Ref<AudioSource> EngineSoundProcessor::*on;
        const Ref<AudioSource> EngineSoundProcessor::*off;
    };
    const Case recorded[] = {{2100.0f, &EngineSoundProcessor::lowOnSound, &EngineSoundProcessor::lowOffSound},
                             {3400.0f, &EngineSoundProcessor::medOnSound, &EngineSoundProcessor::medOffSound},
                             {4700.0f, &EngineSoundProcessor::highOnSound, &EngineSoundProcessor::highOffSound}};
    for (const Case& c : recorded)
        for (const float load : {0.0f, 0.25f, 1.0f}) {
            feed(p, c.rpm, load);
            // The load is shared out so that the pair adds up to 1: load 0.25 gives 0.25 to the on
            // layer and 0.75 to the off layer.
            EXPECT_FLOAT_EQ(volume(p.*c.on), load) << c.rpm << " rpm, load " << load;
            EXPECT_FLOAT_EQ(volume(p.*c.off), 1.0f - load) << c.rpm << " rpm, load " << load;
            EXPECT_FLOAT_EQ(pitch(p.*c.on), 1.0f) << c.rpm;
            EXPECT_FLOAT_EQ(pitch(p.*c.off), 1.0f) << c.rpm;
        }

    // Between two recordings both sound, together at full volume, the lower one bent up and the upper one down.
    feed(p, 2750.0f, 1.0f);
    // 2750 is halfway between the recordings at 2100 and 3400. With load 1 the off layers get
    // nothing, so the two on layers alone must add up to full volume.
    EXPECT_GT(volume(p.lowOnSound), 0.1f);
    EXPECT_GT(volume(p.medOnSound), 0.1f);
    EXPECT_NEAR(volume(p.lowOnSound) + volume(p.medOnSound), 1.0f, 1e-5f);
    EXPECT_GT(pitch(p.lowOnSound), 1.0f);
    EXPECT_LT(pitch(p.medOnSound), 1.0f);
    const float lowPitch = pitch(p.lowOnSound);
    // 3000 is still short of the next recording at 3400, so the low layer is still being updated
    // and its pitch can be compared.
    feed(p, 3000.0f, 1.0f);
    EXPECT_GT(pitch(p.lowOnSound), lowPitch) << "pitch rises with engine speed";
}

TEST_F(EngineSoundTest, LayerOutsideItsCurveKeepsItsLastVolume)
{
    EngineSoundProcessor& p = bareProcessor();
    feed(p, 2100.0f, 0.7f);
    // High revs: the low recordings' curve is flat at 0, so they are left as they were.
    feed(p, 5000.0f, 0.2f);
    // Neither the new load of 0.2 nor the curve's 0 is written to the layer, so the 0.7 and the
    // pitch of 1 from the feed at 2100 remain.
    EXPECT_FLOAT_EQ(volume(p.lowOnSound), 0.7f);
    EXPECT_FLOAT_EQ(pitch(p.lowOnSound), 1.0f);
    // Above the curve position 1 the curves hold their last keys.
    feed(p, 6000.0f, 1.0f);
    // The curve position is the engine speed divided by the cut-off of 6000, so 6000 is exactly 1
    // and 9000 is 1.5, where the pitch must be the same.
    const float top = pitch(p.highOnSound);
    feed(p, 9000.0f, 1.0f);
    EXPECT_FLOAT_EQ(pitch(p.highOnSound), top);
}

TEST_F(EngineSoundTest, LimiterSoundsOnlyWhenAllowedAndReplacesTheTopNote)
{
    EngineSoundProcessor& p = bareProcessor();
    feed(p, 6000.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(volume(p.limiterSound), 0.0f);
    EXPECT_FLOAT_EQ(volume(p.highOnSound), 1.0f);
    feed(p, 6000.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(volume(p.limiterSound), 1.0f);
    // The top note gives way to the limiter from the next frame, when it reads the limiter's volume.
    feed(p, 6000.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(volume(p.highOnSound), 0.0f);
    feed(p, 6000.0f, 0.5f, true);
    EXPECT_FLOAT_EQ(volume(p.limiterSound), 0.5f) << "coasting halves the limiter";
}

TEST_F(EngineSoundTest, TurboFollowsItsSwitchEngineSpeedAndLoad)
{
    EngineSoundProcessor& p = bareProcessor();
    feed(p, 3000.0f, 1.0f, false, true);
    EXPECT_NEAR(volume(p.turboSound), 0.5f, 1e-5f) << "the turbo curve at half the cut-off speed";
    EXPECT_NEAR(pitch(p.turboSound), 1.5f, 1e-5f);
    feed(p, 3000.0f, 0.4f, false, true);
    // The curve value is multiplied by the load: 0.5 * 0.4 = 0.2.
    EXPECT_NEAR(volume(p.turboSound), 0.2f, 1e-5f);
    // Speed and load stay as in the first feed, so the silence comes from the switch alone.
    feed(p, 3000.0f, 1.0f, false, false);
    EXPECT_FLOAT_EQ(volume(p.turboSound), 0.0f);
}

TEST_F(EngineSoundTest, WithoutACarControllerOnlyIdleAndCoastingLayersStay)
{
    // The set is created without a parent, so the processor finds no car controller above it.
    GameObject* shown = GameObject::instantiate(*Content::load(EngineController::GasTruckSoundSet));
    auto* p = shown->getComponent<EngineSoundProcessor>();
    frames(2);
    EXPECT_TRUE(p->SoundsDestroyed);
    // The references to the removed layers must read as empty, so code that tests them before use
    // skips them.
    EXPECT_FALSE(p->lowOnSound);
    EXPECT_FALSE(p->limiterSound);
    EXPECT_FALSE(p->turboSound);
    EXPECT_FALSE(p->gearShiftSound);
    ASSERT_TRUE(p->lowOffSound);
    // 2100 is the low recording's own speed, where its curve is at full volume and only the load
    // split decides.
    p->RPM = 2100.0f;
    frames(1);
    EXPECT_FLOAT_EQ(p->lowOffSound->volume, 1.0f) << "load 0: the coasting layer takes it all";
}

// The engine fits the set of its engine and vehicle kind; a template with its own set keeps it.
TEST_F(EngineSoundTest, EachVehicleKindGetsItsEngineSound)
{
    floor();
    struct Case
    {
        const char* vehicle;
        const char* set;
        bool turbo;
    };
    const Case cases[] = {{"Truck", "GasTruck", false},
                          {"SixWheeler", "DieselTruck", true},
                          {"RockCrawler", "Crawler", false},
                          {"SideBySide", "SideBySide", false},
                          {"ATV", "ATV", false},
                          {"DirtBike", "TwoStrokeBike", false},
                          {"SnowBike", "TwoStrokeBike", false},
                          {"Tracked", "TrackedDiesel", false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        CustomVP::CarController1& car = spawn(c.vehicle, {x, 1.0f, 0.0f});
        // Earlier vehicles stay in the scene, so each new one stands 20 further along and cannot
        // bump into them.
        x += 20.0f;
        frames(2);
        auto* engine = car.gameObject()->getComponent<EngineController>();
        ASSERT_TRUE(engine->engineSoundProcessor) << c.vehicle;
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the object's name begins with the set's name, whatever follows it.
        EXPECT_EQ(engine->engineSoundProcessor->gameObject()->name().rfind(c.set, 0), 0u)
            << c.vehicle << " has " << engine->engineSoundProcessor->gameObject()->name();
        EXPECT_EQ(engine->Turbo, c.turbo) << c.vehicle;
        // The engine and the processor each have a Turbo flag; checking both shows that the engine
        // passes its own on.
        EXPECT_EQ(engine->engineSoundProcessor->Turbo, c.turbo) << c.vehicle;
    }
}

TEST_F(EngineSoundTest, BoughtTurboAndBigBlockChangeAPetrolTrucksSound)
{
    floor();
    CustomVP::CarController1& car = spawn("Truck");
    // Both stages are set before the frames run, so the engine already sees them when it chooses
    // its set. Without them a Truck gets the plain GasTruck set and no turbo.
    car.TurboStage = 1;
    car.EngineBlockStage = 2;
    frames(2);
    auto* engine = car.gameObject()->getComponent<EngineController>();
    ASSERT_TRUE(engine->engineSoundProcessor);
    EXPECT_EQ(engine->engineSoundProcessor->gameObject()->name().rfind("GasTruckBigBlock", 0), 0u);
    EXPECT_TRUE(engine->engineSoundProcessor->Turbo);
}

TEST_F(EngineSoundTest, FullThrottleInNeutralHitsTheLimiter)
{
    floor();
    CustomVP::CarController1& car = spawn("Truck");
    // With a manual gearbox nothing shifts out of neutral when the revs climb, and one ShiftDown
    // from first gear leads to neutral.
    car.transmissionType = static_cast<int>(CustomVP::TransmissionType::Manual);
    frames(5);
    press("ShiftDown");
    frames(2);
    auto* engine = car.gameObject()->getComponent<EngineController>();
    ASSERT_TRUE(engine->NeutralGear);
    pedal(1.0f);
    seconds(2.0f);
    EXPECT_GT(engine->RPM, 5600.0f);
    // Neutral is what lets the limiter in here; a car in gear that is grounded and gripping does
    // not get it.
    EXPECT_TRUE(engine->engineSoundProcessor->RevLimiterAllowed);
    EXPECT_GT(engine->engineSoundProcessor->limiterSound->volume, 0.5f);
}

TEST_F(EngineSoundTest, LoadDipsForAMomentAfterEveryShift)
{
    floor();
    CustomVP::CarController1& car = spawn("Truck");
    frames(2);
    auto* engine = car.gameObject()->getComponent<EngineController>();
    EngineSoundProcessor* p = engine->engineSoundProcessor.get();
    ASSERT_TRUE(p);
    // The feed on its own, with the engine's state set by hand.
    engine->setEnabled(false);
    // Switching the engine off also switches its processor off, so the processor is turned on
    // again by itself. The engine stays off, and DoEngineSounds runs only when the test calls it.
    p->setEnabled(true);
    engine->smoothThrottle = 1.0f;
    engine->CarGrounded = true;
    p->load = 1.0f;
    // Zero seconds since the change is inside the dip: the load falls by 50 * 0.02 = 1, from 1 to
    // 0, although the throttle is fully open.
    engine->TimeSinceGearSwitching = 0.0f;
    engine->DoEngineSounds();
    EXPECT_FLOAT_EQ(p->load, 0.0f) << "50 a second drops the whole load in one 0.02 s frame";
    EXPECT_FALSE(p->RevLimiterAllowed) << "in gear, grounded and gripping";
    // At 0.31 s the dip is over, and the load climbs back to the throttle's 1 in a single call.
    engine->TimeSinceGearSwitching = 0.31f;
    engine->DoEngineSounds();
    EXPECT_FLOAT_EQ(p->load, 1.0f);
    // Spinning wheels keep the load, and let the limiter in.
    engine->TimeSinceGearSwitching = 0.1f;
    engine->Skidding = true;
    engine->DoEngineSounds();
    EXPECT_FLOAT_EQ(p->load, 1.0f);
    EXPECT_TRUE(p->RevLimiterAllowed);
}

TEST_F(EngineSoundTest, ShiftSoundPlaysOnAGearChangeButNotOnOneRightAfterAnother)
{
    floor();
    CustomVP::CarController1& car = spawn("Truck");
    car.transmissionType = static_cast<int>(CustomVP::TransmissionType::Manual);
    // The wait puts enough time before the first change, as one that follows another too soon
    // makes no sound.
    seconds(1.5f);
    auto* engine = car.gameObject()->getComponent<EngineController>();
    AudioSource* shift = engine->engineSoundProcessor->gearShiftSound.get();
    ASSERT_TRUE(shift);
    press("ShiftUp");
    frames(2);
    ASSERT_EQ(engine->Gear, 1);
    EXPECT_TRUE(shift->isPlaying());
    seconds(0.5f);
    EXPECT_FALSE(shift->isPlaying()) << "a short clunk";
    press("ShiftDown");
    frames(2);
    ASSERT_EQ(engine->Gear, 0);
    // The gear did change, as the line before shows, so only the short gap keeps the sound quiet.
    // The next change comes after 1.5 s and is heard again.
    EXPECT_FALSE(shift->isPlaying()) << "half a second after the last change";
    seconds(1.5f);
    press("ShiftUp");
    frames(2);
    EXPECT_TRUE(shift->isPlaying());
}

TEST_F(EngineSoundTest, SwitchingTheEngineOffSilencesItsSound)
{
    floor();
    CustomVP::CarController1& car = spawn("Truck");
    frames(2);
    auto* engine = car.gameObject()->getComponent<EngineController>();
    EngineSoundProcessor* p = engine->engineSoundProcessor.get();
    engine->setEnabled(false);
    EXPECT_FALSE(p->isActiveAndEnabled());
    EXPECT_FALSE(p->idleSound->isPlaying());
    // The sources stop at once, but the back end needs frames to let go of their voices.
    frames(2);
    EXPECT_TRUE(static_cast<NullAudioBackend&>(audio->backend()).voices().empty());
    engine->setEnabled(true);
    // No frame runs in between: the layers start again as soon as the engine is switched on.
    EXPECT_TRUE(p->idleSound->isPlaying());
}

TEST_F(EngineSoundTest, MissingSoundSetIsLookedForOnceAndRemembered)
{
    // A sound set without its processor, as a broken or missing resource would leave it.
    Content::registerTemplate(EngineController::GasTruckSoundSet, [](GameObject&) {});
    // Capturing starts before the vehicle exists, so a warning from its very first frame is
    // counted too.
    LogCapture log;
    CustomVP::CarController1& car = bareVehicle(4);
    // Twenty frames give the engine many chances to look again; a search repeated every frame
    // would log a warning each time.
    frames(20);
    int warnings = 0;
    for (const LogLine& line : log.lines())
        warnings += line.text.find("Engine sound set Sounds/GasTruck is missing") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(car.gameObject()->getComponent<EngineController>()->engineSoundProcessor);
    // The empty template registered above would otherwise stay for the tests that follow, so the
    // game's own sounds are added again. The checks before it do not end the test when they fail,
    // so this line is still reached.
    GameSounds::add();
}

} // namespace
