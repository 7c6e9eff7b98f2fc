/*
 * Fills a card with draws from the shared random generator.
 */
#include "core/BoostCard.h"

#include "platform/core/Random.h"

BoostCard BoostCard::GetCard()
{
    engine::Random& random = engine::Random::shared();
    BoostCard card;
    card.MultiplyAmount = static_cast<float>(random.range(2, 4));
    card.Duration = 10 * random.range(6, 12);
    // The upper bound is exclusive: 0 to 6 matches the enum's values.
    card.Type = static_cast<BoostCardType>(random.range(0, 7));
    card.ExtensionCost = 0;
    return card;
}
