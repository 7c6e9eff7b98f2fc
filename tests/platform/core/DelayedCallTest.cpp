/*
 * Checks calls made by method name, either at once through callByName() or later through invoke().
 * ENGINE_CALLABLE ties a name to a method of a class; scheduled calls then fire as the runner
 * steps frames of 0.25 s. Beacon records the frame number of a blink, so a test can compare exact
 * firing times. Delays count in scaled game time.
 */
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Beacon : public Component
{
public:
    std::vector<int> blinks;
    int spins = 0;
    void Blink() { blinks.push_back(Time::frameCount()); }
    void Spin() { ++spins; }
};

// Inherits the registered names of Beacon and adds its own.
class SirenBeacon : public Beacon
{
public:
    int wails = 0;
    std::string log;
    void Wail() { ++wails; }
    void Play(GameObject* target, float seconds) { log += target->name() + " " + std::to_string(seconds); }
    void Say(const std::string& line, int times, bool loud)
    {
        for (int i = 0; i < times; ++i)
            log += loud ? line + "!" : line;
    }
};

// A method can be called by name once registered here; unregistered names are refused with an
// error.
ENGINE_CALLABLE(Beacon, "Blink", &Beacon::Blink);
ENGINE_CALLABLE(Beacon, "Spin", &Beacon::Spin);
ENGINE_CALLABLE(SirenBeacon, "Wail", &SirenBeacon::Wail);
ENGINE_CALLABLE(SirenBeacon, "Play", &SirenBeacon::Play);
ENGINE_CALLABLE(SirenBeacon, "Say", &SirenBeacon::Say);

class DelayedCallTest : public ::testing::Test
{
protected:
    // Made in the body, when runtime already exists.
    DelayedCallTest() { beacon = GameObject::create("Beacon")->addComponent<Beacon>(); }

    Runtime runtime;
    HeadlessRunner runner{0.25f};
    Beacon* beacon;
};

} // namespace

TEST_F(DelayedCallTest, DelayedCallsFireAfterGameSecondsAndStack)
{
    beacon->invoke("Blink", 0.5f);
    beacon->invoke("Blink", 0.5f);
    beacon->invoke("Blink", 1.0f);
    EXPECT_TRUE(beacon->isInvoking("Blink"));
    EXPECT_FALSE(beacon->isInvoking("Spin"));
    runner.runFrames(4);
    // 0.5 s is two frames and 1 s four; the two equal calls both fire.
    EXPECT_EQ(beacon->blinks, (std::vector<int>{2, 2, 4}));
    EXPECT_FALSE(beacon->isInvoking());

    // At half speed the same delay takes twice the frames; at time scale 0 it never comes.
    Time::setTimeScale(0.5f);
    beacon->invoke("Blink", 0.5f);
    runner.runFrames(4);
    // A frame now adds 0.125 s, so 0.5 s takes four frames: 4 + 4 = 8.
    EXPECT_EQ(beacon->blinks.back(), 8);
    Time::setTimeScale(0.0f);
    beacon->invoke("Blink", 0.25f);
    runner.runFrames(3);
    EXPECT_EQ(beacon->blinks.size(), 4u);
}

TEST_F(DelayedCallTest, CancellingByNameOrAllAndRepeating)
{
    beacon->invoke("Blink", 0.25f);
    beacon->invoke("Spin", 0.25f);
    beacon->cancelInvoke("Blink");
    EXPECT_FALSE(beacon->isInvoking("Blink"));
    EXPECT_TRUE(beacon->isInvoking("Spin"));
    runner.runFrames(2);
    EXPECT_TRUE(beacon->blinks.empty());
    EXPECT_EQ(beacon->spins, 1);

    beacon->invokeRepeating("Blink", 0.5f, 0.25f);
    runner.runFrames(4);
    // Two frames had passed before: the first call comes 0.5 s later in frame 4, then one a frame.
    EXPECT_EQ(beacon->blinks, (std::vector<int>{4, 5, 6}));
    beacon->cancelInvoke();
    runner.runFrames(2);
    EXPECT_EQ(beacon->blinks.size(), 3u);
}

TEST_F(DelayedCallTest, CallsSurviveDisablingButDieWithTheComponent)
{
    beacon->invoke("Blink", 0.25f);
    beacon->setEnabled(false);
    beacon->gameObject()->setActive(false);
    runner.runFrames(1);
    EXPECT_EQ(beacon->blinks.size(), 1u);

    beacon->invokeRepeating("Spin", 0.0f, 0.25f);
    GameObject::destroy(beacon->gameObject());
    runner.runFrames(3);
    // beacon is gone by now and must not be read, so the test checks that the frames ran through
    // to the end.
    EXPECT_EQ(runtime.time().frameCount, 4);
}

TEST_F(DelayedCallTest, CallByNameFindsBaseClassNamesAndReportsUnknownOnes)
{
    auto* siren = GameObject::create("Siren")->addComponent<SirenBeacon>();
    EXPECT_TRUE(callByName(*siren, "Wail"));
    EXPECT_TRUE(callByName(*siren, "Spin"));
    EXPECT_EQ(siren->wails, 1);
    EXPECT_EQ(siren->spins, 1);

    // The int 2 is converted to the float that Play takes.
    EXPECT_TRUE(callByName(*siren, "Play", {Ref<GameObject>(beacon->gameObject()), 2}));
    EXPECT_TRUE(callByName(*siren, "Say", {std::string("go"), 2, true}));
    EXPECT_EQ(siren->log, "Beacon " + std::to_string(2.0f) + "go!go!");

    LogCapture log;
    EXPECT_FALSE(callByName(*beacon, "Wail"));
    beacon->invoke("Honk", 0.0f);
    EXPECT_FALSE(beacon->isInvoking());
    // Arguments of the wrong type, too many or too few are refused before the method runs, which
    // the unchanged wails and log length confirm.
    EXPECT_FALSE(callByName(*siren, "Say", {2, std::string("go"), true}));
    EXPECT_FALSE(callByName(*siren, "Wail", {1}));
    EXPECT_FALSE(callByName(*siren, "Play"));
    EXPECT_EQ(siren->wails, 1);
    EXPECT_EQ(siren->log.size(), ("Beacon " + std::to_string(2.0f) + "go!go!").size());
    // Wail on a plain Beacon, Honk, and the three calls with bad arguments.
    EXPECT_EQ(log.count(LogLevel::Error), 5);
    EXPECT_TRUE(log.contains("\"Honk\""));
}
