/*
 * Checks that state objects and service providers belong to one game each, and that they are
 * reached through whichever game is current. Creating a game makes it current, and a scope
 * switches to another until the scope ends. Destructors and teardown hooks write to a shared
 * journal, which shows the order in which a game comes apart.
 */
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Lives outside any game because entries are written while games are being destroyed and read
// afterwards; the test clears it first.
std::vector<std::string> journal;

struct Counter
{
    int value = 0;
};

// Knows its runtime, and says when it goes.
struct Tracker
{
    // State that takes a runtime in its constructor receives the game that owns it; Counter and
    // Early are built without one.
    explicit Tracker(Runtime& runtime) : runtime(&runtime) {}
    ~Tracker()
    {
        // Records whether a game is still current during teardown, when other state may need to
        // reach it.
        journal.push_back(std::string("tracker gone, runtime current: ") + (Runtime::exists() ? "yes" : "no"));
    }
    Runtime* runtime;
};

struct Early
{
    ~Early() { journal.push_back("early gone"); }
};

// Its teardown reaches the state of its game, which must still be there.
class UsesState : public Component
{
public:
    void onDestroy() override
    {
        journal.push_back("component gone, counter " + std::to_string(Runtime::current().state<Counter>().value));
    }
};

} // namespace

TEST(RuntimeStateTest, EachGameHasItsOwnStateWhichOutlivesItsObjects)
{
    journal.clear();
    {
        Runtime first;
        // Asked for first and so created first, which means it must be destroyed last. Counter
        // logs nothing when it goes.
        Runtime::current().state<Early>();
        // Going through the runtime kept by Tracker must lead to the same Counter object, not to a
        // second one or a copy.
        EXPECT_EQ(&first.state<Tracker>().runtime->state<Counter>(), &first.state<Counter>());
        first.state<Counter>().value = 7;
        GameObject::create("Keeper")->addComponent<UsesState>();

        Runtime second;
        EXPECT_EQ(&Runtime::current(), &second) << "a new game is current";
        EXPECT_EQ(second.state<Counter>().value, 0) << "a fresh game starts fresh";
        second.state<Counter>().value = 3;
        {
            // Makes the first game current for this block only; the check after it shows the
            // second is current again.
            const Runtime::Scope scope(first);
            EXPECT_EQ(Runtime::current().state<Counter>().value, 7);
        }
        EXPECT_EQ(&Runtime::current(), &second);
    }
    // The second game went first with no object; the first tore its objects down, then its states, newest first.
    EXPECT_EQ(journal, (std::vector<std::string>{"component gone, counter 7", "tracker gone, runtime current: yes",
                                                 "early gone"}));
    EXPECT_FALSE(Runtime::exists());
}

TEST(RuntimeStateTest, DestroyingAnotherGameLeavesTheCurrentOneCurrent)
{
    Runtime first;
    auto second = std::make_unique<Runtime>();
    // Kept only to ask about the game after it has been destroyed.
    const Runtime* gone = second.get();
    const Runtime::Scope scope(first);
    // The scope has made the first game current, so the second is destroyed while it is not the
    // current one.
    second.reset();
    EXPECT_EQ(&Runtime::current(), &first);
    EXPECT_FALSE(Runtime::alive(gone));
    EXPECT_TRUE(Runtime::alive(&first));
}

namespace {

struct Greeting
{
    virtual ~Greeting() = default;
    virtual std::string text() const = 0;
};

struct Said : Greeting
{
    explicit Said(std::string words) : words(std::move(words)) {}
    std::string text() const override { return words; }
    std::string words;
};

} // namespace

TEST(RuntimeStateTest, EachGameAsksItsOwnProviderAndTheFirstOneStays)
{
    EXPECT_EQ(Service<Greeting>::get(), nullptr) << "no game, no provider";
    Runtime first;
    EXPECT_EQ(Service<Greeting>::get(), nullptr);
    Service<Greeting>::provide(std::make_unique<Said>("test's own"));
    // A provider is already set, so this one is ignored and the earlier greeting stays.
    Service<Greeting>::provideOnce([] { return std::make_unique<Said>("scene's"); });
    EXPECT_EQ(Service<Greeting>::get()->text(), "test's own");

    Runtime second;
    EXPECT_EQ(Service<Greeting>::get(), nullptr) << "a fresh game asks a fresh scene";
    // The second game has no provider yet, so here the same call does take effect.
    Service<Greeting>::provideOnce([] { return std::make_unique<Said>("scene's"); });
    EXPECT_EQ(Service<Greeting>::get()->text(), "scene's");
    // Back in the first game, its own provider is still in place, untouched by what the second one
    // was given.
    const Runtime::Scope scope(first);
    EXPECT_EQ(Service<Greeting>::get()->text(), "test's own");
}
