#include "platform/core/RuntimeRef.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A scene singleton as the game declares them: set when made unless one is there, cleared when it goes.
class Hub : public Component
{
public:
    static inline RuntimeRef<Hub> Instance;
    static inline RuntimeRef<Hub> Latest;
    int id = 0;

    void onCreate() override
    {
        if (!Instance)
            Instance = this;
        Latest = this;
    }
    void onDestroy() override
    {
        if (Instance == this)
            Instance = nullptr;
        if (Latest == this)
            Latest = nullptr;
    }
};

// A singleton nobody clears.
class Unmanaged : public Component
{
public:
    static inline RuntimeRef<Unmanaged> Instance;
};

Hub* makeHub(int id)
{
    Hub* hub = GameObject::create("Hub")->addComponent<Hub>();
    hub->id = id;
    return hub;
}

} // namespace

TEST(RuntimeRefTest, EachGameHasItsOwnSingletonAndAFreshGameHasNone)
{
    EXPECT_FALSE(Hub::Instance) << "no game, no singleton";
    EXPECT_EQ(Hub::Instance.get(), nullptr);
    Runtime first;
    makeHub(1);
    makeHub(2);
    Runtime second;
    EXPECT_FALSE(Hub::Instance) << "a fresh game starts without the other game's singleton";
    makeHub(3);
    EXPECT_EQ(Hub::Instance->id, 3);
    {
        const Runtime::Scope scope(first);
        EXPECT_EQ(Hub::Instance->id, 1) << "the first one made keeps it";
        EXPECT_EQ(Hub::Latest->id, 2) << "two singletons of one class are apart";
        const Ref<Hub> held = Hub::Instance;
        EXPECT_EQ(held->id, 1);
    }
    EXPECT_EQ(Hub::Instance->id, 3);
    EXPECT_EQ(Hub::Latest->id, 3);
}

TEST(RuntimeRefTest, ReadsAsNoneOnceItsObjectIsGoneOrItsGameEnded)
{
    {
        Runtime game;
        // Set by hand and never cleared: the reference still reads as none once its object is destroyed.
        Unmanaged* plain = GameObject::create("Plain")->addComponent<Unmanaged>();
        Unmanaged::Instance = plain;
        ASSERT_TRUE(Unmanaged::Instance == plain);
        GameObject::destroyImmediate(plain->gameObject());
        EXPECT_FALSE(Unmanaged::Instance);
        EXPECT_EQ(Unmanaged::Instance.get(), nullptr);
        Unmanaged::Instance = GameObject::create("Plain")->addComponent<Unmanaged>();
        EXPECT_TRUE(Unmanaged::Instance);
    }
    EXPECT_FALSE(Unmanaged::Instance) << "its game ended";
    Unmanaged::Instance = nullptr; // clearing with no game is allowed and does nothing
    Runtime next;
    EXPECT_FALSE(Unmanaged::Instance);
}
