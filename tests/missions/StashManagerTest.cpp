#include "missions/StashManager.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "missions/CustomMapStashManager.h"
#include "platform/core/Random.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "races/RacingManager.h"
#include "scenes/CarUIControl.h"
#include "tests/missions/StoryFixture.h"

#include <set>

using namespace engine;

namespace {

// A free-roam drive's stashes in small: the manager on a clock the test moves, and crates registered as the scene
// places them.
class StashManagerTest : public StoryFixture
{
protected:
    StashManagerTest()
    {
        Time::setTimeScale(1.0f);
        manager = GameObject::create("StashManager")->addComponent<StashManager>();
        manager->clock = [this] { return clock; };
        manager->StashMessage = GameObject::create("StashMessage");
        manager->LockboxEnabledMessage = GameObject::create("LockboxEnabledMessage");
        manager->LockboxEnabledMessage->setActive(false);
        manager->LockboxTimer = GameObject::create("LockboxTimer");
        manager->MoneyAmount = GameObject::create("Money")->addComponent<Text>();
        manager->GoldAmount = GameObject::create("Gold")->addComponent<Text>();
        manager->MissingPartFoundText = GameObject::create("Part")->addComponent<Text>();
        manager->LockboxTimeLeft = GameObject::create("TimeLeft")->addComponent<Text>();
    }
    ~StashManagerTest() override { Time::setTimeScale(1.0f); }

    StashCrate* crate(CrateSize size, int fieldFind = 1)
    {
        GameObject* o = GameObject::create("Crate");
        auto* c = o->addComponent<StashCrate>();
        c->Size = size;
        c->FieldFindID = fieldFind;
        GameObject* blast = GameObject::create("Explosion", o->transform());
        c->Explosion = blast->addComponent<ParticleSystem>();
        c->Explosion->stop();
        all.push_back(c);
        return c;
    }
    // A lockbox is medium or large: one of each, standing at the point.
    void lockboxCrates(const Vector3& at = Vector3::zero())
    {
        for (CrateSize size : {CrateSize::Medium, CrateSize::Large})
            crate(size)->transform()->setPosition(at);
    }
    // The scene starts: the crates register and hide, and the manager's first frame shows its choice.
    void start() { runner.runFrames(2); }
    std::vector<StashCrate*> shown() const
    {
        std::vector<StashCrate*> out;
        for (StashCrate* c : all)
            if (c->gameObject()->activeSelf())
                out.push_back(c);
        return out;
    }
    StatsData stats() { return GameState::LoadStatsData(); }

    float clock = 0.0f;
    StashManager* manager = nullptr;
    std::vector<StashCrate*> all;
};

// The chance thresholds pick the size from one draw of 1..100: each r gives the size the rule names.
TEST_F(StashManagerTest, CrateSizesFollowTheChanceThresholdsOfOneDraw)
{
    manager->VehicleChance = 10;
    std::set<CrateSize> seen;
    for (int seed = 0; seed < 400; ++seed)
        for (const auto& [vehicles, small] : {std::pair{true, true}, {false, true}, {false, false}}) {
            Random::initState(seed);
            const int r = Random::shared().range(1, 101);
            Random::initState(seed);
            const CrateSize size = manager->CrateSizeNeeded(vehicles, small);
            seen.insert(size);
            if (vehicles && r <= 10)
                EXPECT_EQ(size, CrateSize::Vehicle) << r;
            else if (r <= 20)
                EXPECT_EQ(size, CrateSize::Large) << r;
            else if (r <= 40)
                EXPECT_EQ(size, CrateSize::Medium) << r;
            else if (small)
                EXPECT_EQ(size, CrateSize::Small) << r;
            else
                EXPECT_TRUE(size == CrateSize::Medium || size == CrateSize::Large) << r;
        }
    EXPECT_EQ(seen.size(), 4u);
}

// A hunt in progress: its three lowest missing parts in large crates (fewer when fewer are missing), and no car
// crate at all, however likely car crates are.
TEST_F(StashManagerTest, AHuntShowsItsLowestMissingPartsAndNoCar)
{
    struct Case
    {
        const char* found;
        std::vector<int> parts;
    };
    const Case cases[] = {{"", {0, 1, 2}}, {",0,2", {1, 3, 4}}, {",0,1,2,3,4,5,6,8", {7, 9}}};
    for (const Case& c : cases) {
        for (StashCrate* s : all)
            GameObject::destroyImmediate(s->gameObject());
        all.clear();
        GameObject::destroyImmediate(manager->gameObject());
        DataStore::SetBool("FoundFieldFind2", true);
        DataStore::SetString("FoundPartsFF2", c.found);
        manager = GameObject::create("StashManager")->addComponent<StashManager>();
        manager->VehicleChance = 100;
        manager->ActiveCrates = 0;
        for (int i = 0; i < 4; ++i)
            crate(CrateSize::Large);
        for (int id = 1; id <= 5; ++id)
            crate(CrateSize::Vehicle, id);
        start();
        std::vector<int> parts;
        for (StashCrate* s : shown()) {
            ASSERT_TRUE(s->IsMissingParts && s->Content) << c.found;
            parts.push_back(static_cast<int>(s->Content->MissingPart));
        }
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(parts, c.parts) << c.found;
    }
}

// No hunt: only the next field find's car stands out, even with car crates made likely (another car would start a
// hunt out of turn).
TEST_F(StashManagerTest, WithoutAHuntOnlyTheNextCarIsShown)
{
    manager->VehicleChance = 100;
    for (int id = 1; id <= 5; ++id)
        crate(CrateSize::Vehicle, id);
    for (int i = 0; i < 6; ++i)
        crate(CrateSize::Small);
    start();
    std::vector<int> cars;
    for (StashCrate* s : shown())
        if (s->Size == CrateSize::Vehicle)
            cars.push_back(s->FieldFindID);
    EXPECT_EQ(cars, std::vector<int>{1});
    EXPECT_EQ(shown().size(), 4u) << "four start crates, the car the first of them";
}

// A money crate pays once: money, gold, 10 XP, the panel with the time stopped; a second tap of the same crate, or
// of a crate that came back, pays nothing.
TEST_F(StashManagerTest, AMoneyCratePaysOnceWithGoldForTheBiggerSizes)
{
    const StatsData before = stats();
    StashCrate* medium = crate(CrateSize::Medium);
    StashCrate* small = crate(CrateSize::Small);
    manager->ActiveCrates = 0;
    start();
    medium->gameObject()->setActive(true);
    small->gameObject()->setActive(true);
    manager->FoundStashCrate(*medium);
    const StatsData afterMedium = stats();
    const int cash = afterMedium.Money - before.Money, gold = afterMedium.Gold - before.Gold;
    EXPECT_TRUE(cash >= 500 && cash <= 4900 && cash % 100 == 0) << cash;
    EXPECT_TRUE(gold >= 5 && gold <= 49) << gold;
    EXPECT_EQ(afterMedium.XP - before.XP, 10);
    EXPECT_EQ(manager->MoneyAmount->text, text::formatMoney(cash));
    EXPECT_EQ(manager->GoldAmount->text, std::to_string(gold));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(medium->gameObject()->activeSelf());
    manager->CloseStashMessage();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(manager->StashMessage->activeSelf());

    medium->gameObject()->setActive(true);
    manager->FoundStashCrate(*medium);
    EXPECT_EQ(stats().Money, afterMedium.Money) << "found twice";
    EXPECT_EQ(manager->EnableCrate(CrateSize::Medium), nullptr) << "an opened crate came back";

    manager->FoundStashCrate(*small);
    EXPECT_EQ(stats().Gold, afterMedium.Gold) << "a small crate has no gold";
    EXPECT_GT(stats().Money, afterMedium.Money);
}

// Parts go into the hunt's list in the order found; the tenth says so; a car crate starts its hunt.
TEST_F(StashManagerTest, PartAndCarCratesFeedTheFieldFinds)
{
    DataStore::SetBool("FoundFieldFind1", true);
    DataStore::SetString("FoundPartsFF1", ",0,1,2,3,4,5,6,7,9");
    StashCrate* partCrate = crate(CrateSize::Large);
    StashCrate* car = crate(CrateSize::Vehicle, 2);
    manager->ActiveCrates = 0;
    start();
    ASSERT_TRUE(partCrate->IsMissingParts);
    EXPECT_EQ(static_cast<int>(partCrate->Content->MissingPart), 8);
    const int money = stats().Money;
    manager->FoundStashCrate(*partCrate);
    EXPECT_EQ(DataStore::GetString("FoundPartsFF1", ""), ",0,1,2,3,4,5,6,7,9,8");
    EXPECT_EQ(manager->MissingPartFoundText->text, "Window Glass\r\n\r\nYou've found them all!!");
    EXPECT_EQ(stats().Money, money);
    EXPECT_EQ(DataStore::CurrentFieldFind(), 2);

    car->gameObject()->setActive(true);
    manager->FoundStashCrate(*car);
    EXPECT_TRUE(DataStore::GetBool("FoundFieldFind2", false));
    EXPECT_EQ(DataStore::LastFoundFieldFind(), 2);
}

// The lockbox cycle on the game clock: it waits its interval, is pushed back while the player is busy with a route
// event, stops the game to announce itself, counts down only while the game runs, and explodes unopened.
TEST_F(StashManagerTest, ALockboxWaitsItsTurnCountsDownAndExplodes)
{
    lockboxCrates();
    manager->ActiveCrates = 0;
    auto* races = GameObject::create("RacingManager")->addComponent<RacingManager>();
    start();
    const float first = manager->nextLockboxStashShown;
    EXPECT_TRUE(first >= 300.0f && first < 600.0f) << first;

    clock = first - 10.0f;
    races->InRace = true;
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(manager->nextLockboxStashShown, clock + 60.0f) << "busy in a race";
    races->InRace = false;
    clock = first + 1.0f;
    runner.runFrames(1);
    EXPECT_FALSE(manager->LockboxActive) << "opened before its wait";

    clock = first + 51.0f;
    runner.runFrames(1);
    ASSERT_TRUE(manager->LockboxActive);
    StashCrate* lockbox = manager->CurrentLockboxData.get();
    ASSERT_NE(lockbox, nullptr);
    EXPECT_TRUE(lockbox->LockTimer >= 60 && lockbox->LockTimer < 65);
    EXPECT_EQ(manager->nextLockboxStashShown, -1.0f);
    EXPECT_TRUE(manager->LockboxEnabledMessage->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const float left = lockbox->TimeLeft;
    runner.runFrames(30);
    EXPECT_EQ(lockbox->TimeLeft, left) << "counted while stopped";
    manager->CloseStashMessage();
    EXPECT_TRUE(manager->LockboxTimer->activeSelf());

    runner.runSeconds(static_cast<float>(lockbox->LockTimer) - 5.5f);
    EXPECT_TRUE(manager->LockboxActive);
    EXPECT_EQ(manager->LockboxTimeLeft->text, "5 seconds");
    runner.runSeconds(5.6f);
    EXPECT_FALSE(manager->LockboxActive);
    EXPECT_TRUE(lockbox->Explosion->isPlaying());
    EXPECT_FALSE(manager->LockboxTimer->activeSelf());
    EXPECT_GE(manager->nextLockboxStashShown, clock + 300.0f);
    const int money = stats().Money;
    manager->FoundStashCrate(*lockbox);
    EXPECT_EQ(stats().Money, money) << "an exploded lockbox opened";
    runner.runSeconds(0.5f);
    EXPECT_FALSE(lockbox->gameObject()->activeSelf());
}

// A lockbox opened in time pays like a money crate, under the lockbox title, and the next one is scheduled without
// an explosion.
TEST_F(StashManagerTest, ALockboxOpenedInTimePaysAndRestartsTheSchedule)
{
    manager->LockboxLabel = GameObject::create("LockboxLabel");
    manager->StashCrateLabel = GameObject::create("StashCrateLabel");
    lockboxCrates();
    manager->ActiveCrates = 0;
    start();
    clock = manager->nextLockboxStashShown + 1.0f;
    runner.runFrames(1);
    StashCrate* lockbox = manager->CurrentLockboxData.get();
    ASSERT_NE(lockbox, nullptr);
    manager->CloseStashMessage();
    runner.runSeconds(10.0f);
    const int gold = stats().Gold;
    manager->FoundStashCrate(*lockbox);
    EXPECT_GT(stats().Gold, gold);
    EXPECT_FALSE(manager->LockboxActive);
    EXPECT_TRUE(manager->LockboxLabel->activeSelf());
    EXPECT_FALSE(manager->StashCrateLabel->activeSelf());
    EXPECT_FALSE(lockbox->Explosion->isPlaying());
    EXPECT_GE(manager->nextLockboxStashShown, clock + 300.0f);
}

// The HUD's red arrow: made from the arrow template when a lockbox comes out, turned toward it, hidden once it is
// gone.
TEST_F(StashManagerTest, TheRedArrowPointsAtTheLockboxWhileItIsOut)
{
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->addComponent<Camera>();
    GameObject* hudRoot = GameObject::create("HUD");
    hudRoot->addComponent<RectTransform>();
    auto* hud = hudRoot->addComponent<CarUIControl>();
    GameObject* arrow = GameObject::create("DirectionalArrow", hudRoot->transform());
    arrow->addComponent<RectTransform>();
    hud->DirectionalArrow = arrow->addComponent<Image>();
    lockboxCrates({-20.0f, 0.0f, 20.0f});
    manager->ActiveCrates = 0;
    start();
    EXPECT_FALSE(hud->LockboxArrow);
    clock = manager->nextLockboxStashShown + 1.0f;
    runner.runFrames(2);
    ASSERT_TRUE(hud->LockboxArrow);
    const Image& red = *hud->LockboxArrow;
    EXPECT_TRUE(red.gameObject()->activeSelf());
    EXPECT_EQ(red.color, Color(1.0f, 0.0f, 0.0f, 0.8f));
    EXPECT_NEAR(red.transform()->rotation().eulerAngles().z, 45.0f, 0.5f) << "ahead and to the left";
    manager->FoundStashCrate(*manager->CurrentLockboxData);
    runner.runFrames(1);
    EXPECT_FALSE(red.gameObject()->activeSelf());
}

// The community-map crates: a few shown after the build, the rest hidden; a pick-up pays what the crate drew and
// says so, gold or none; nothing in the editor's test drive.
TEST_F(StashManagerTest, CommunityMapCratesShowAFewAndPayTheirDraw)
{
    auto* crates = GameObject::create("Crates")->addComponent<CustomMapStashManager>();
    for (const int count : {5, 2, 0}) {
        for (const auto& c : crates->crates)
            GameObject::destroyImmediate(c->gameObject());
        crates->crates.clear();
        for (int i = 0; i < count; ++i)
            GameObject::create("Crate")->addComponent<CustomMapCrate>();
        runner.runFrames(1);
        crates->Initialize();
        int shown = 0;
        for (const auto& c : crates->crates) {
            shown += c->gameObject()->activeSelf();
            EXPECT_TRUE(c->m_money >= 300 && c->m_money < 1000 && c->m_gold >= 0 && c->m_gold < 10);
        }
        EXPECT_EQ(shown, std::min(count, 3)) << count;
    }
    auto* late = GameObject::create("Late")->addComponent<CustomMapCrate>();
    runner.runFrames(1);
    late->m_gold = 0;
    EXPECT_TRUE(late->gameObject()->activeSelf()) << "a crate after the build keeps its visibility";

    loader->levelEditor = true;
    const StatsData before = stats();
    crates->PickupCrate(*late);
    EXPECT_EQ(stats().Money, before.Money);
    loader->levelEditor = false;
    crates->PickupCrate(*late);
    EXPECT_EQ(stats().Money, before.Money + late->m_money);
    EXPECT_EQ(stats().Gold, before.Gold);
    EXPECT_FALSE(late->gameObject()->activeSelf());
}

} // namespace
