#pragma once

#include <string>
#include <string_view>

// The player's money, gold, experience, selected truck and dyno runs left, stored as XML under "Stats" with its
// check value under "SH".
struct StatsData
{
    int Money = 0;
    int Gold = 0;
    int XP = 0;
    int SelectedTruckID = 0;
    int DynoRuns = 0;

    // The check input: Money, Gold and XP in decimal, joined without a separator.
    std::string Dump() const;
    // MD5 text applied three times to Dump(). It has no key, so it finds damage and careless edits, nothing more.
    std::string CheckValue() const;

    static constexpr std::string_view kRecordName = "StatsData";
    template <class Self, class Fields> static void fields(Self& self, Fields& field)
    {
        field("Money", self.Money);
        field("Gold", self.Gold);
        field("XP", self.XP);
        field("SelectedTruckID", self.SelectedTruckID);
        field("DynoRuns", self.DynoRuns);
    }
};
