/*
 * Runs the daily login calendar and pays its rewards. On start the stored date is compared with
 * today's, the day number is moved on or reset, and the received flag decides between opening the
 * popup with payment and merely refreshing the day's text and picture. The date, day number and
 * flag sit in StoredSettings and are read again by the methods that need them, so the flag must be
 * settled before the popup opens. Money and gold, from the calendar or from an advert, go through
 * UpdateStats, which saves the record and then updates the texts.
 */
#include "garage/DailyReward.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "platform/services/AdClient.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;
using std::chrono::system_clock;

// Indexed by day minus one, like kDayPay. The amounts are typed into the texts by hand, so a
// change to a reward has to be made in both tables.
const char* const DailyReward::kDayTexts[kDays] = {
    "You have  get the 3000 coins as a daily reward.", "You have  get the 2000 coins as a daily reward.",
    "You have  get the 5000 coins as a daily reward.", "You have  get the 8000 coins as a daily reward.",
    "You have  get the 30 coins as a daily reward.",   "You have  get the 50 coins as a daily reward.",
    "You have  get the 90 coins as a daily reward.",   "You have  get the Vehicel as a daily reward."};

// The first four days name cash and the next three are gold-sized amounts.
const DailyReward::Pay DailyReward::kDayPay[kDays - 1] = {{3000, 0}, {2000, 0}, {5000, 0}, {8000, 0},
                                                          {0, 30},   {0, 50},   {0, 90}};

namespace {

std::tm localParts(system_clock::time_point when)
{
    const std::time_t t = system_clock::to_time_t(when);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

// The local calendar day as a count of days, so that "the next day" is one more whatever the month.
long dayNumber(system_clock::time_point when)
{
    std::tm parts = localParts(when);
    // Days from the civil date (proleptic Gregorian), independent of the time of day and of summer time.
    int y = parts.tm_year + 1900;
    const unsigned m = static_cast<unsigned>(parts.tm_mon + 1);
    const unsigned d = static_cast<unsigned>(parts.tm_mday);
    // The year is counted from March, which puts the leap day last: January and February belong to
    // the year before. For 29 February 2024 that gives y 2023, doy 365 and a result of 19782; for
    // 1 March it gives y 2024, doy 0 and 19783, one more as CheckDailyLoginStatus needs.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

} // namespace

// Days count from 1 and the vector from 0. A day out of range, an empty tile or a missing child
// all give null, so callers test the result and calendars with fewer tiles still work.
GameObject* DailyReward::dayChild(int day, const char* name) const
{
    if (day < 1 || day > static_cast<int>(days.size()) || !days[static_cast<std::size_t>(day - 1)])
        return nullptr;
    Transform* found = days[static_cast<std::size_t>(day - 1)]->transform()->find(name);
    return found ? found->gameObject() : nullptr;
}

system_clock::time_point DailyReward::now()
{
    return clock ? clock() : engine::wallClockNow();
}

std::string DailyReward::formatDate(system_clock::time_point when)
{
    const std::tm parts = localParts(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

bool DailyReward::parseDate(const std::string& text, system_clock::time_point& out)
{
    std::tm parts{};
    char tail = 0;
    // The trailing %c catches leftover text: a plain date fills six fields, while one ending in Z
    // fills seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &tail) != 6)
        return false;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // Minus one lets mktime work out whether summer time applied on that date; a fixed 0 would
    // shift summer times by an hour.
    parts.tm_isdst = -1;
    const std::time_t t = std::mktime(&parts);
    if (t == static_cast<std::time_t>(-1))
        return false;
    out = system_clock::from_time_t(t);
    return true;
}

void DailyReward::onCreate()
{
    if (!_instance)
        _instance = this;
    // deviceKeys outlives this component, so the search keeps a second creation from adding the
    // keys again.
    for (const char* key : {dailyLoginSavedDate, dailyLoginDayNumber, recievedDailyReward})
        if (std::find(DataStore::deviceKeys.begin(), DataStore::deviceKeys.end(), key) == DataStore::deviceKeys.end())
            DataStore::deviceKeys.emplace_back(key);
}

void DailyReward::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

void DailyReward::onStart()
{
    CheckDailyLoginStatus();
}

// The flag is left at false, so whoever pays straight afterwards has to set it to true.
void DailyReward::resetCalendar()
{
    auto& plain = StoredSettings::current();
    plain.setString(dailyLoginSavedDate, formatDate(now()));
    plain.setInt(dailyLoginDayNumber, 1);
    plain.setString(recievedDailyReward, "false");
}

void DailyReward::CheckDailyLoginStatus()
{
    auto& plain = StoredSettings::current();
    const system_clock::time_point today = now();
    system_clock::time_point saved;
    // A date this game did not write, or none, starts the calendar again.
    if (!parseDate(plain.getString(dailyLoginSavedDate, ""), saved)) {
        resetCalendar();
        // With saved equal to today neither branch below applies, and the fresh calendar goes on
        // to pay day 1.
        saved = today;
    }
    // Calendar days are compared, not hours: saved Monday 23:00 and opened Tuesday 01:00 is the
    // next day. The reset needs both its tests, since Monday 23:00 to Wednesday 08:00 is two days
    // on but just 33 hours.
    const long savedDay = dayNumber(saved), todayDay = dayNumber(today);
    if (savedDay + 1 == todayDay) {
        plain.setString(dailyLoginSavedDate, formatDate(today));
        plain.setInt(dailyLoginDayNumber, plain.getInt(dailyLoginDayNumber, 1) + 1);
        plain.setString(recievedDailyReward, "false");
    } else if (savedDay + 2 == todayDay || today - saved >= std::chrono::hours(48)) {
        resetCalendar();
    }
    // The same day, or a clock turned back: nothing changes, and nothing is paid again.
    if (plain.getString(recievedDailyReward, "false") == "false") {
        // The flag is stored before the popup opens, because ShowRewardUI pays without reading it.
        plain.setString(recievedDailyReward, "true");
        ShowRewardUI();
    } else {
        SetRewardData();
    }
}

void DailyReward::ShowRewardUI()
{
    auto& plain = StoredSettings::current();
    int day = plain.getInt(dailyLoginDayNumber, 0);
    show(dailyLoginRewardPopup, true);
    show(secrole, false);
    if (day <= 0)
        return;
    if (day > kDays) {
        // Past the last day: day 1 again, shown and paid on this visit only.
        resetCalendar();
        // resetCalendar has just set the flag to false; without this line the next visit today
        // would pay day 1 again.
        plain.setString(recievedDailyReward, "true");
        day = 1;
    }
    ButtonClickTextUpdate(day - 1);
    markDaysBefore(day);
    startRoutine(RewardAnimation(day));
    Lockotherdays(day);
    // kDayPay has no entry for day 8, so the last day goes to the dealership instead. Day 5, for
    // example, reads index 4 and pays 30 gold.
    if (day < kDays) {
        const Pay& pay = kDayPay[day - 1];
        UpdateStats(pay.money, pay.gold);
        Log::info("Daily reward: day " + std::to_string(day) + " pays " + std::to_string(pay.money) + " money and " +
                  std::to_string(pay.gold) + " gold");
    } else if (MenuManager* menu = MenuManager::Instance.get()) {
        menu->SelectStreetTrucks();
        menu->LoadVehicleSelector(false);
    }
}

void DailyReward::SetRewardData()
{
    const int day = StoredSettings::current().getInt(dailyLoginDayNumber, 0);
    if (day >= 1 && day <= kDays)
        ButtonClickTextUpdate(day - 1);
}

void DailyReward::ButtonClickTextUpdate(int value)
{
    // value counts from 0, so day 8 arrives as 7 and is the one that shows the vehicle button.
    if (!detail_Text || value < 0 || value >= kDays)
        return;
    detail_Text->text = kDayTexts[value];
    show(VehicalRewardBtn, value == kDays - 1);
    if (RewardImage && static_cast<std::size_t>(value) < images.size()) {
        RewardImage->gameObject()->setActive(true);
        RewardImage->sprite = images[static_cast<std::size_t>(value)];
        RewardImage->setNativeSize();
    }
}

// The days already collected keep their tick; today's is drawn in by its animation.
void DailyReward::markDaysBefore(int day)
{
    for (int d = 1; d < day; ++d) {
        if (GameObject* yes = dayChild(d, "yes")) {
            yes->setActive(true);
            if (Image* tick = yes->getComponent<Image>())
                tick->setFillAmount(1.0f);
        }
        if (GameObject* lock = dayChild(d, "Lock"))
            lock->setActive(false);
    }
}

Routine DailyReward::RewardAnimation(int day)
{
    co_await waitSeconds(0.03f);
    startRoutine(yesanimation(day));
}

Routine DailyReward::yesanimation(int day)
{
    GameObject* yes = dayChild(day, "yes");
    if (yes)
        yes->setActive(true);
    if (GameObject* lock = dayChild(day, "Lock"))
        lock->setActive(false);
    fill = 1.0f;
    if (Image* tick = yes ? yes->getComponent<Image>() : nullptr)
        tick->setFillAmount(fill);
    co_await waitSeconds(0.03f);
}

void DailyReward::Lockotherdays(int dayno)
{
    for (int d = dayno + 1; d <= kDays; ++d)
        if (GameObject* lock = dayChild(d, "Lock"))
            lock->setActive(true);
}

// After ticking today in the long form, ShowRewardUI takes over with the same stored number, so a
// day from 9 to 30 restarts the calendar there.
void DailyReward::ShowRewardUI1()
{
    constexpr int kLongCalendarDays = 30;
    const int day = StoredSettings::current().getInt(dailyLoginDayNumber, 0);
    show(dailyLoginRewardPopup, true);
    show(secrole, false);
    if (day >= 1 && day <= kLongCalendarDays) {
        // The tiles past the eighth are not in this calendar: dayChild finds none for them.
        startRoutine(RewardAnimation(day));
        Lockotherdays(day);
    } else if (day > kLongCalendarDays) {
        resetCalendar();
    }
    ShowRewardUI();
}

void DailyReward::DailyLoginRewardOkayClicked()
{
    show(dailyLoginRewardPopup, false);
    show(secrole, true);
}

void DailyReward::RewadedAdd(bool coins)
{
    AdClient& ads = AdClient::instance();
    if (!ads.isRewardedVideoReady()) {
        ads.loadRewardedVideo();
        return;
    }
    // The advert may outlast this component, so the callback holds a checked reference rather than
    // a bare this.
    Ref<DailyReward> self = this;
    // Paid when the advert has run to its end, not when it starts: a skipped advert pays nothing.
    ads.showRewardedVideo([self, coins] {
        Log::info(std::string("Advert watched: pays ") + (coins ? "2000 money" : "2 gold"));
        if (self)
            self->UpdateStats(coins ? 2000 : 0, coins ? 0 : 2);
    });
    ads.loadRewardedVideo();
}

void DailyReward::UpdateStats(int cash, int gold)
{
    // The record is loaded fresh and saved before the texts change, so they show the stored
    // totals.
    StatsData stats = GameState::LoadStatsData();
    stats.Money += cash;
    stats.Gold += gold;
    GameState::SaveStatsData(stats);
    if (cash_Text)
        cash_Text->text = std::to_string(stats.Money);
    if (gold_text)
        gold_text->text = std::to_string(stats.Gold);
    if (MenuManager* menu = MenuManager::Instance.get())
        menu->UpdateStats();
}
