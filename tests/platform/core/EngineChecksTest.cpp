/*
 * Each scenario in a table misuses the engine in one way and returns whether the game stayed
 * sound. With checks on, running it must end the process with a message naming that scenario; with
 * checks off, it must return true. A second test makes the proper form of several of the same
 * calls and expects them to take effect. Scenarios build their own Runtime, but share the two
 * counters below, so one that reads a counter sets it to zero first.
 */
#include "platform/core/Assert.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Routine.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Kept outside Worker so that the counts can still be read after the component that raised them is
// destroyed.
int calls = 0;
int updates = 0;

class Worker : public Component
{
public:
    static inline RuntimeRef<Worker> Instance;
    bool ticked = false;

    void Tick() { ++calls; }
    void onUpdate() override { ++updates; }
    // Has no end of its own, so its handle reads as running until something stops it.
    Routine ticking()
    {
        for (;;) {
            ticked = true;
            co_await waitFrame();
        }
    }
};

// invoke looks the method up by this string, so it must match the name the tests pass.
ENGINE_CALLABLE(Worker, "Tick", &Worker::Tick);

Worker* worker(const std::string& name = "Worker")
{
    return GameObject::create(name)->addComponent<Worker>();
}

// A programmer's fault in the engine's use, and whether the game went on soundly when nothing stopped it.
struct Misuse
{
    // Doubles as the expected death message after "Check failed: ". EXPECT_DEATH reads it as a
    // regular expression, so characters special to one would change the match.
    std::string what;
    std::function<bool()> run;
};

const std::vector<Misuse>& misuses()
{
    static const std::vector<Misuse> all = {
        {"a routine started on a destroyed component",
         [] {
             Runtime game;
             Worker* gone = worker();
             GameObject::destroyImmediate(gone->gameObject());
             // An empty handle is the sound outcome: nothing was started.
             return !gone->startRoutine(gone->ticking());
         }},
        {"a call by name asked of a destroyed component",
         [] {
             Runtime game;
             HeadlessRunner runner{0.1f};
             calls = 0;
             Worker* gone = worker();
             GameObject::destroyImmediate(gone->gameObject());
             gone->invoke("Tick", 0.0f);
             // The call was asked for with no delay, so two frames are enough for it to show up if
             // it had been accepted.
             runner.runFrames(2);
             return calls == 0;
         }},
        {"a component added to a destroyed object",
         [] {
             Runtime game;
             HeadlessRunner runner{0.1f};
             updates = 0;
             GameObject* gone = GameObject::create("Gone");
             GameObject::destroyImmediate(gone);
             Worker* late = gone->addComponent<Worker>();
             const bool inert = !late->alive();
             // The buried object and its late component go at the end of this frame; the next must not reach it.
             runner.runFrames(3);
             return inert && updates == 0;
         }},
        {"a routine handle of another game stopped",
         [] {
             Runtime first;
             Worker* mine = worker();
             const RoutineHandle own = mine->startRoutine(mine->ticking());
             Runtime second;
             Worker* theirs = worker();
             const RoutineHandle other = theirs->startRoutine(theirs->ticking());
             // Both games numbered their first routine alike.
             const bool alike = own.id() == other.id();
             // If stopping went by number alone, this would end the second game's routine, since
             // both numbers are equal.
             theirs->stopRoutine(own);
             return alike && other.running();
         }},
        {"a single scene load from inside a scene's build",
         [] {
             Runtime game;
             HeadlessRunner runner{0.1f};
             SceneRegistry::add("Checks Next", [](Scene&) { GameObject::create("Next Thing"); });
             SceneRegistry::add("Checks First", [](Scene&) {
                 GameObject::create("First Thing");
                 SceneManager::load("Checks Next");
                 GameObject::create("Second Thing");
             });
             SceneManager::load("Checks First");
             // The outer build must run to its end, leaving both things in place; the load asked
             // for inside it takes effect only with the next frame.
             const bool built = SceneManager::activeSceneName() == "Checks First" && GameObject::find("First Thing") &&
                                GameObject::find("Second Thing");
             runner.runFrames(1);
             return built && SceneManager::activeSceneName() == "Checks Next" && GameObject::find("Next Thing");
         }},
        {"a scene singleton set with no game running",
         [] {
             Worker loose;
             Worker::Instance = &loose;
             Runtime next;
             // A reference set before the game began must read as empty once a Runtime exists.
             return !Worker::Instance;
         }},
    };
    return all;
}

} // namespace

// With checks on (Debug, the sanitizer build) each fault stops the game at once with its message; without them the
// game logs, skips what cannot be done, and goes on as if the call had not been made.
TEST(EngineChecksTest, EachMisuseStopsACheckedBuildAndLeavesAReleaseBuildSound)
{
    // This style runs the test binary afresh for each death check instead of carrying on in a
    // plain fork, which matters once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Misuse& misuse : misuses()) {
        // Outside a template the branch not taken must still compile, so both have to stay valid
        // in either build.
        if constexpr (checksOn())
            EXPECT_DEATH(misuse.run(), "Check failed: " + misuse.what) << misuse.what;
        else
            EXPECT_TRUE(misuse.run()) << misuse.what;
    }
}

TEST(EngineChecksTest, SoundUseOfTheSameCallsPassesEveryCheck)
{
    Runtime game;
    HeadlessRunner runner{0.1f};
    calls = 0;
    Worker* w = worker();
    const RoutineHandle ticking = w->startRoutine(w->ticking());
    // Two frames follow but calls ends at 1: a call by name fires once and does not repeat.
    w->invoke("Tick", 0.0f);
    Worker::Instance = w;
    runner.runFrames(2);
    EXPECT_TRUE(ticking.running());
    w->stopRoutine(ticking);
    EXPECT_FALSE(ticking.running());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Worker::Instance == w);
}
