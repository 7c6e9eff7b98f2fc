/*
 * Builds the text and hash that cover Money, Gold and XP; SelectedTruckID and DynoRuns stay
 * outside the check.
 */
#include "core/StatsData.h"

#include "core/Utility1.h"

std::string StatsData::Dump() const
{
    return std::to_string(Money) + std::to_string(Gold) + std::to_string(XP);
}

std::string StatsData::CheckValue() const
{
    return Utility1::MD5(Utility1::MD5(Utility1::MD5(Dump())));
}
