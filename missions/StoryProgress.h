#pragma once

// The story's progress keys and its pay, shared by every day script. The keys are plain integer preferences,
// outside the key store's index (so the cloud backup does not carry them):
// - "MISSION1" .. "MISSION7": the day number once day n has been finished, 0 before;
// - "mission1": the number of the day last finished for the first time (6 after day 7), which the selection
//   screen opens the days by.
namespace StoryProgress {

inline constexpr const char* LastDayKey = "mission1";
inline constexpr int DayCount = 7;

// "MISSION" followed by the day number.
const char* dayKey(int day);
bool finished(int day);
// The end of day n: the first time only (its own key still 0), "mission1" becomes n (6 for day 7) and the day's
// key n. Later finishes change no key. Answers whether this was the first finish.
bool finishDay(int day);

// A story payment: the stats record loaded (an empty one when none is stored), the money and gold added, saved.
void pay(int cash, int gold = 0);

} // namespace StoryProgress
