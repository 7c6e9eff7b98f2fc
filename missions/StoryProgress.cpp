/*
 * Maps story days to their saved keys, records each day's first finish, and adds cash and gold to
 * the stored stats record.
 */
#include "missions/StoryProgress.h"

#include "core/GameState.h"
#include "core/StatsData.h"
#include "platform/store/StoredSettings.h"

#include <array>

using namespace engine;

namespace StoryProgress {

const char* dayKey(int day)
{
    static constexpr std::array<const char*, DayCount> keys = {"MISSION1", "MISSION2", "MISSION3", "MISSION4",
                                                               "MISSION5", "MISSION6", "MISSION7"};
    // Day 4 reads keys[3]; a day outside 1 to 7 gets an empty key instead of reading past the
    // array.
    return day >= 1 && day <= DayCount ? keys[static_cast<size_t>(day - 1)] : "";
}

bool finished(int day)
{
    return StoredSettings::current().getInt(dayKey(day), 0) != 0;
}

bool finishDay(int day)
{
    // Replaying day 2 after day 5 must stop here, or the last-day key would drop from 5 to 2.
    if (day < 1 || day > DayCount || finished(day))
        return false;
    StoredSettings& prefs = StoredSettings::current();
    // Day 7 leaves "mission1" at 6: every day is open by then.
    prefs.setInt(LastDayKey, day == DayCount ? DayCount - 1 : day);
    prefs.setInt(dayKey(day), day);
    return true;
}

void pay(int cash, int gold)
{
    StatsData stats = GameState::LoadStatsData();
    stats.Money += cash;
    stats.Gold += gold;
    GameState::SaveStatsData(stats);
}

} // namespace StoryProgress
