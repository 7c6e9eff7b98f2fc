#pragma once

// A boost card: a multiplier of one kind for a while. Nothing in the game hands cards out yet: the card maker can
// draw one, and a stash's card field stays empty.
enum class BoostCardType
{
    WinchMultiplier = 0,
    DamageReduction = 1,
    CashMultiplier = 2,
    GoldMultiplier = 3,
    GripMultiplier = 4,
    PowerMultiplier = 5,
    XPMultiplier = 6
};

struct BoostCard
{
    BoostCardType Type = BoostCardType::WinchMultiplier;
    int Duration = 0;
    int ExtensionCost = 0;
    float MultiplyAmount = 1.0f;

    // A card of a random kind that doubles or triples for 60 to 110 (in steps of 10), with nothing to extend it.
    static BoostCard GetCard();
};
