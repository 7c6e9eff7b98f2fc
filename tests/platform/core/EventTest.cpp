/*
 * Checks how an event orders, removes and skips its handlers. Listeners made by the fixture write
 * to one shared list when the event is raised, so comparing that list shows both who ran and in
 * what order. Handlers are either a method bound to a component or a free function known by a
 * token.
 */
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Listener : public Component
{
public:
    // Both pointers are filled in by the fixture's listener(); the handlers use them without a
    // null check.
    std::vector<std::string>* heard = nullptr;
    Event<int>* event = nullptr;
    void onA(int v) { heard->push_back(name() + " a" + std::to_string(v)); }
    void onB(int v) { heard->push_back(name() + " b" + std::to_string(v)); }
    // Takes itself off the event while it is being raised.
    void once(int v)
    {
        heard->push_back(name() + " once" + std::to_string(v));
        event->remove(this, &Listener::once);
    }
};

class EventTest : public ::testing::Test
{
protected:
    Listener* listener(const std::string& name)
    {
        auto* l = GameObject::create(name)->addComponent<Listener>();
        l->heard = &heard;
        l->event = &event;
        return l;
    }

    // Members are destroyed in reverse order: the event, then the runtime with its listeners, then
    // this list they point to.
    std::vector<std::string> heard;
    Runtime runtime;
    Event<int> event;
};

} // namespace

TEST_F(EventTest, HandlersRunInOrderAndRemovalTakesTheMostRecentEqualOne)
{
    // Raising an event that has no handlers is allowed and does nothing.
    event.raise(0);
    Listener* hub = listener("hub");
    Listener* car = listener("car");
    event.add(hub, &Listener::onA);
    event.add(car, &Listener::onA);
    event.add(hub, &Listener::onA);
    const int token = event.add([this](int v) { heard.push_back("free " + std::to_string(v)); });
    event.add(hub, &Listener::onB);
    event.raise(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"hub a1", "car a1", "hub a1", "free 1", "hub b1"}));

    heard.clear();
    // hub's onA stands first and third. Taking the third leaves hub, car, free, onB, which is why
    // hub still comes before car below.
    EXPECT_TRUE(event.remove(hub, &Listener::onA));
    EXPECT_TRUE(event.remove(token));
    EXPECT_FALSE(event.remove(token));
    // car is registered, but only with onA; object and method must both match.
    EXPECT_FALSE(event.remove(car, &Listener::onB));
    event.raise(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"hub a2", "car a2", "hub b2"}));
}

TEST_F(EventTest, RaisingRunsTheHandlersPresentWhenItBegan)
{
    Listener* one = listener("one");
    event.add(one, &Listener::once);
    event.add([this](int) { event.add([this](int v) { heard.push_back("added " + std::to_string(v)); }); });
    event.raise(1);
    EXPECT_EQ(heard, std::vector<std::string>{"one once1"});
    heard.clear();
    event.raise(2);
    EXPECT_EQ(heard, std::vector<std::string>{"added 2"});
    // once has gone, while the adding handler remains and has added one more on each of two
    // raises: 1 + 2 = 3.
    EXPECT_EQ(event.count(), 3);
}

TEST_F(EventTest, HandlersOfDestroyedObjectsAreSkippedAndDropped)
{
    Listener* gone = listener("gone");
    Listener* stays = listener("stays");
    event.add(gone, &Listener::onA);
    event.add(stays, &Listener::onA);
    GameObject::destroyImmediate(gone->gameObject());
    event.raise(3);
    EXPECT_EQ(heard, std::vector<std::string>{"stays a3"});
    EXPECT_EQ(event.count(), 1);
}
