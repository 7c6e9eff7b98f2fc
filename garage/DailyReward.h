#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
struct Sprite;
class Text;
} // namespace engine

// The eight-day login calendar of the menu: a visit on the next calendar day moves it on a day, a gap of a whole day
// or more starts it again, and a second visit the same day changes nothing. The first visit of a day opens the
// reward popup and pays that day's reward once; the eighth day offers a vehicle in the dealership. A rewarded
// advert beside the calendar pays money or gold when it has been watched. The calendar lives in plain preferences,
// outside the backed-up key store.
class DailyReward : public engine::Component
{
public:
    static constexpr const char* dailyLoginSavedDate = "saveData";
    static constexpr const char* dailyLoginDayNumber = "dayNumber";
    static constexpr const char* recievedDailyReward = "recievedDailyReward";
    static constexpr int kDays = 8;
    static inline engine::RuntimeRef<DailyReward> _instance;

    // The popup and the calendar's day tiles: each tile has a child "Lock" (days still ahead) and "yes" (done).
    engine::Ref<engine::GameObject> dailyLoginRewardPopup, secrole;
    std::vector<engine::Ref<engine::GameObject>> days;
    engine::Ref<engine::Text> detail_Text;
    // The day's picture and the pictures of days 1 to 8.
    engine::Ref<engine::Image> RewardImage;
    std::vector<std::shared_ptr<engine::Sprite>> images;
    // How far the day's tick has filled in.
    float fill = 0.0f;
    engine::Ref<engine::GameObject> VehicalRewardBtn;
    engine::Ref<engine::Text> cash_Text, gold_text;

    // The local time the calendar reads; the system clock unless a test sets it.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static inline Clock clock;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void CheckDailyLoginStatus();
    void ShowRewardUI();
    void SetRewardData();
    void ButtonClickTextUpdate(int value);
    void Lockotherdays(int dayno);
    void DailyLoginRewardOkayClicked();
    // The tick of a day, drawn in a moment after the popup opens.
    engine::Routine RewardAnimation(int day);
    engine::Routine yesanimation(int day);
    // A thirty-day form of the popup that ticks every day up to today and then shows today as the popup does.
    void ShowRewardUI1();
    // Plays a rewarded advert when one is ready; pays 2000 money (coins) or 2 gold once it has been watched.
    void RewadedAdd(bool coins);
    // Adds to the stats record and refreshes every money and gold text.
    void UpdateStats(int cash, int gold);

    // The day texts; day 8 is the vehicle.
    static const char* const kDayTexts[kDays];
    // What days 1 to 7 pay: money, then gold from day 5.
    struct Pay
    {
        int money = 0, gold = 0;
    };
    static const Pay kDayPay[kDays - 1];

    // The stored date: ISO 8601 local time; an older or unreadable text reads as none.
    static std::string formatDate(std::chrono::system_clock::time_point when);
    static bool parseDate(const std::string& text, std::chrono::system_clock::time_point& out);

private:
    static std::chrono::system_clock::time_point now();
    static void resetCalendar();
    void markDaysBefore(int day);
    engine::GameObject* dayChild(int day, const char* name) const;
};
