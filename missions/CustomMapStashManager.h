#pragma once

#include "missions/CrateTaps.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/RuntimeRef.h"

#include <vector>

class CarUIControl;
class CustomMapStashManager;
class VehicleLoader;

// A crate prop of a community map: a little money and gold, drawn when the crate starts, for the player who taps it.
class CustomMapCrate : public engine::Component
{
public:
    int minMoney = 300, maxMoney = 1000;
    int minGold = 0, maxGold = 10;
    int m_money = 0, m_gold = 0;
    engine::Ref<CustomMapStashManager> stashManager;

    void onStart() override;
};

// The crates of the community-map scene: once the map is built a few of them, chosen at random, are shown.
//
// Design: the level builder seeds the shared generator with the map's seed for every step, so draws from it would
// give every drive of a map the same crates and the same contents. The crates draw from a generator of their own,
// seeded from entropy (and from the script in a scripted run), so each drive draws anew.
class CustomMapStashManager : public engine::Component
{
public:
    static inline engine::RuntimeRef<CustomMapStashManager> Instance;
    static constexpr const char* FoundMessage = "Found a crate! We've given you $";

    std::vector<engine::Ref<CustomMapCrate>> crates;
    int activeCratesCount = 3;
    engine::Ref<VehicleLoader> vLoader;
    engine::Ref<CarUIControl> ui;

    void RegisterCrate(CustomMapCrate& crate);
    void Initialize();
    void PickupCrate(CustomMapCrate& crate);
    void ShuffleList(std::vector<engine::Ref<CustomMapCrate>>& list);
    // The generator the crates and the choice draw from.
    engine::Random& random() { return random_; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    engine::Random random_ = engine::Random::fromEntropy();
    CrateTaps taps_;
};
