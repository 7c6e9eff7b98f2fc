/*
 * Fills the crates of a community map, shows a few of them and pays the player for those tapped. A
 * crate draws its contents as it starts and hands itself to the manager, so Initialize has to come
 * after the crates have started: it shuffles the registered list and leaves the front of it
 * active. From then on onUpdate turns a finished tap into a crate and PickupCrate pays its
 * contents into the saved stats.
 */
#include "missions/CustomMapStashManager.h"

#include "core/GameState.h"
#include "core/StatsData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <string>
#include <utility>

using namespace engine;

void CustomMapCrate::onStart()
{
    CustomMapStashManager* manager = CustomMapStashManager::Instance.get();
    // With no manager in the scene the crate still gets contents, from the shared generator, but
    // is registered nowhere.
    Random& draws = manager ? manager->random() : Random::shared();
    m_money = draws.range(minMoney, maxMoney);
    m_gold = draws.range(minGold, maxGold);
    if (manager)
        manager->RegisterCrate(*this);
}

void CustomMapStashManager::onCreate()
{
    if (!Instance)
        Instance = this;
}

void CustomMapStashManager::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

void CustomMapStashManager::onStart()
{
    vLoader = VehicleLoader::Instance.get();
    ui = CarUIControl::Instance.get();
}

void CustomMapStashManager::RegisterCrate(CustomMapCrate& crate)
{
    crate.stashManager = this;
    crates.emplace_back(&crate);
}

void CustomMapStashManager::ShuffleList(std::vector<Ref<CustomMapCrate>>& list)
{
    const int n = static_cast<int>(list.size());
    // The drawn index goes straight into the list, so this relies on range leaving out its upper
    // bound n.
    for (int i = 0; i < n; ++i)
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(random_.range(0, n))]);
}

void CustomMapStashManager::Initialize()
{
    // Clamped at both ends: a count of 3 with 8 crates shows 3, with 2 crates shows 2, and a
    // negative count shows none.
    const size_t shown = std::min(crates.size(), static_cast<size_t>(std::max(activeCratesCount, 0)));
    ShuffleList(crates);
    for (size_t i = 0; i < crates.size(); ++i)
        if (CustomMapCrate* crate = crates[i].get())
            crate->gameObject()->setActive(i < shown);
    Log::info("Community-map crates: " + std::to_string(shown) + " of " + std::to_string(crates.size()) + " shown");
}

void CustomMapStashManager::PickupCrate(CustomMapCrate& crate)
{
    const VehicleLoader* loader = vLoader ? vLoader.get() : VehicleLoader::Instance.get();
    // The inactive check keeps a crate from paying twice, as paying ends by switching it off.
    if ((loader && loader->levelEditor) || VehicleLoader::InDroneMode() || !crate.gameObject()->activeInHierarchy())
        return;
    StatsData stats = GameState::LoadStatsData();
    stats.Money += crate.m_money;
    stats.Gold += crate.m_gold;
    GameState::SaveStatsData(stats);
    const std::string message =
        std::string(FoundMessage) + std::to_string(crate.m_money) + " and " + std::to_string(crate.m_gold) + " gold!";
    if (CarUIControl* hud = ui ? ui.get() : CarUIControl::Instance.get())
        hud->ShowMessage(message);
    Log::info(message);
    crate.gameObject()->setActive(false);
}

void CustomMapStashManager::onUpdate()
{
    if (const auto tap = taps_.tapped())
        if (CustomMapCrate* crate = CrateTaps::at<CustomMapCrate>(*tap))
            PickupCrate(*crate);
}
