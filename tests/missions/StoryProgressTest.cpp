/*
 * Tests how finished story days and payments are stored, and how the selection screen turns the
 * stored progress into highlights, locks and usable buttons. The two sides meet in the stored
 * integer "mission1": finishDay writes it in the first test, while the screen tests set it by
 * hand. The screen takes in stored values and GameConstant flags as it starts, so each test sets
 * them before calling screen(), which builds the screen and runs its first frame.
 */
#include "missions/StoryProgress.h"
#include "core/GameState.h"
#include "missions/MissionSelectionScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "tests/missions/StoryFixture.h"

using namespace engine;

namespace {

class StoryProgressTest : public StoryFixture
{
protected:
    // The selection screen with its seven highlights, six locks and six buttons as the scene places them.
    MissionSelectionScript* screen()
    {
        // The object stays inactive until its fields are filled, so the screen does not start on
        // half-empty lists.
        GameObject* object = GameObject::create("MissionSelection");
        object->setActive(false);
        auto* s = object->addComponent<MissionSelectionScript>();
        for (int i = 0; i < 7; ++i)
            s->Selectimaged.emplace_back(GameObject::create("Select" + std::to_string(i + 1)));
        for (int i = 0; i < 7; ++i)
            s->Selectimaged[static_cast<size_t>(i)]->setActive(i == 0);
        for (int i = 0; i < 6; ++i) {
            // Day 1 has no lock or button here, so index i stands for day i + 2: lockimaged[0]
            // belongs to day 2.
            s->lockimaged.emplace_back(GameObject::create("Lock" + std::to_string(i + 2)));
            auto* button = GameObject::create("Day" + std::to_string(i + 2))->addComponent<Button>();
            button->interactable = false;
            s->interactable_Btn.emplace_back(button);
        }
        s->interactable_Btn[1]->interactable = true; // a scene may leave day 3 usable: k = 1 shuts it
        s->cash_Text = GameObject::create("Cash")->addComponent<Text>();
        s->gold_text = GameObject::create("Gold")->addComponent<Text>();
        s->Scrollbar = GameObject::create("Scroll")->addComponent<Scrollbar>();
        s->loading_Image = GameObject::create("Loading");
        s->loading_Image1 = GameObject::create("Loading1");
        s->loading_Image1->setActive(false);
        object->setActive(true);
        runner.runFrames(1);
        return s;
    }
};

TEST_F(StoryProgressTest, TheFirstFinishOfADayWritesItsKeysAndLaterOnesDoNot)
{
    EXPECT_TRUE(StoryProgress::finishDay(1));
    EXPECT_EQ(prefs().getInt("mission1"), 1);
    EXPECT_EQ(prefs().getInt("MISSION1"), 1);
    EXPECT_TRUE(StoryProgress::finishDay(2));
    EXPECT_FALSE(StoryProgress::finishDay(1)) << "day 1 again leaves the keys";
    EXPECT_EQ(prefs().getInt("mission1"), 2);
    // Days 3 to 6 were not finished, yet day 7 still counts as a first finish: the days need no
    // order.
    EXPECT_TRUE(StoryProgress::finishDay(7));
    // The screen opens nothing for a stored 7 (last row of the table below), so 6 is the highest
    // useful value.
    EXPECT_EQ(prefs().getInt("mission1"), 6) << "day 7 writes 6";
    EXPECT_EQ(prefs().getInt("MISSION7"), 7);
    EXPECT_FALSE(StoryProgress::finishDay(0));
    EXPECT_FALSE(StoryProgress::finishDay(8));

    // Payments add up: 2500 + 3000 = 5500, and gold comes only from the second call's 2.
    StoryProgress::pay(2500);
    StoryProgress::pay(3000, 2);
    const StatsData stats = GameState::LoadStatsData();
    EXPECT_EQ(stats.Money, 5500);
    EXPECT_EQ(stats.Gold, 2);
}

// The stored "mission1" against the days the screen opens.
TEST_F(StoryProgressTest, TheScreenOpensTheDaysTheStoredProgressReached)
{
    struct Case
    {
        // -99 leaves the key unwritten. That row must run first, because the stored value carries
        // over from row to row.
        int k;
        int highlight; // -1: the scene's own (day 1)
        // How many days after day 1 are open: 2 means days 2 and 3, with locks 2 to 5 still
        // showing.
        int open;
        // Matters only while open is below 2, when day 3 is not opened by progress and its button
        // keeps the scene's state or is shut.
        bool day3Usable;
        float scroll;
    };
    const Case cases[] = {
        {-99, -1, 0, true, 0}, {0, -1, 0, true, 0}, {1, 1, 1, false, 0}, {2, 2, 2, true, 0},  {3, 3, 3, true, 0},
        {4, 4, 4, true, 1},    {5, 5, 5, true, 1},  {6, 6, 6, true, 1},  {7, -1, 0, true, 0},
    };
    for (const Case& c : cases) {
        if (c.k != -99)
            prefs().setInt("mission1", c.k);
        MissionSelectionScript* s = screen();
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(s->Selectimaged[static_cast<size_t>(i)]->activeSelf(), i == (c.highlight < 0 ? 0 : c.highlight))
                << "k " << c.k << " highlight " << i;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(s->lockimaged[static_cast<size_t>(i)]->activeSelf(), i >= c.open) << "k " << c.k << " lock " << i;
            const bool usable = i < c.open || (i == 1 && c.day3Usable);
            EXPECT_EQ(s->interactable_Btn[static_cast<size_t>(i)]->interactable, usable)
                << "k " << c.k << " day " << i + 2;
        }
        EXPECT_FLOAT_EQ(s->Scrollbar->value(), c.scroll) << "k " << c.k;
        GameObject::destroyImmediate(s->gameObject());
    }
}

TEST_F(StoryProgressTest, TheScreenShowsMoneyAndGoldAndStartsTheDays)
{
    StatsData stats;
    stats.Money = 2000;
    stats.Gold = 50;
    GameState::SaveStatsData(stats);
    MissionSelectionScript* s = screen();
    EXPECT_EQ(s->cash_Text->text, "2000");
    EXPECT_EQ(s->gold_text->text, "50");
    s->CheckMission(1);
    EXPECT_EQ(GameConstant::missionLevelNo, 1);

    // Day 4 waits for the garage tutorial: a notice for 1.3 s and no start.
    GameConstant::RivermissionBool = false;
    s->Tutorial_text = GameObject::create("Tutorial");
    s->Tutorial_text->setActive(false);
    s->SceneLaod(4);
    EXPECT_TRUE(s->Tutorial_text->activeSelf());
    EXPECT_FALSE(GameConstant::RivermissionBool);
    // Just past the notice's 1.3 s.
    runner.runSeconds(1.4f);
    EXPECT_FALSE(s->Tutorial_text->activeSelf());
    prefs().setInt("TutorialComplete", 1);
    s->SceneLaod(4);
    EXPECT_TRUE(GameConstant::RivermissionBool);
    EXPECT_EQ(GameConstant::RivermissionLevelNo, 4);
    // The flag is static and would outlive this test.
    GameConstant::RivermissionBool = false;
}

// A restart of day 2 comes back through the transit scene: a second after the screen starts the hub is asked for
// mission 1, the screen hides, and its loading picture goes 0.7 s later. Nothing else of the start runs.
TEST_F(StoryProgressTest, ARestartOfADayInTheJungleAsksForItsMissionASecondLater)
{
    std::vector<int> spawned;
    GameManager::hub()->MissionSpawn.add([&](int index) { spawned.push_back(index); });
    GameConstant::missionBool = true;
    GameConstant::missionLevelNo = 1;
    // Progress 3 would normally remove locks 0 to 2, so a lock 0 that still shows proves the
    // unlocking was skipped.
    prefs().setInt("mission1", 3);
    MissionSelectionScript* s = screen();
    EXPECT_TRUE(s->loading_Image1->activeSelf());
    EXPECT_TRUE(s->lockimaged[0]->activeSelf()) << "no unlocking during a restart";
    // Stops short of the full second; the next 0.1 s crosses it.
    runner.runSeconds(0.95f);
    EXPECT_TRUE(spawned.empty());
    runner.runSeconds(0.1f);
    // Comparing the whole list also proves that the hub was asked only once.
    EXPECT_EQ(spawned, std::vector<int>{1});
    EXPECT_FALSE(GameConstant::missionBool);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_TRUE(s->loading_Image->activeSelf());
    // The picture's delay has to run on although the screen's own object is now inactive.
    runner.runSeconds(0.75f);
    EXPECT_FALSE(s->loading_Image->activeSelf());
}

} // namespace
