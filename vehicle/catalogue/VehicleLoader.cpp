#include "vehicle/catalogue/VehicleLoader.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace {

// A spawn point counts as taken while a player's vehicle stands closer than this.
constexpr float takenRadius = 10.0f;

engine::Random& spawnRandom()
{
    // Not the shared generator: map generation reseeds that one.
    static engine::Random random = engine::Random::fromEntropy();
    return random;
}

} // namespace

bool VehicleLoader::InDroneMode()
{
    return Instance && Instance->droneMode;
}

void VehicleLoader::onCreate()
{
    Instance = this;
}

void VehicleLoader::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

engine::Transform* VehicleLoader::GetAvailableSpawnPoint() const
{
    std::vector<engine::Transform*> all;
    for (const engine::Ref<engine::Transform>& point : SpawnPoints)
        if (point)
            all.push_back(point.get());
    if (all.empty())
        return nullptr;
    const std::vector<VehicleNetView*> views = engine::GameObject::findObjectsOfType<VehicleNetView>();
    std::vector<engine::Transform*> free;
    for (engine::Transform* point : all) {
        bool taken = false;
        for (const VehicleNetView* view : views)
            taken = taken || engine::Vector3::distance(view->transform()->position(), point->position()) < takenRadius;
        if (!taken)
            free.push_back(point);
    }
    const std::vector<engine::Transform*>& pool = free.empty() ? all : free;
    return pool[static_cast<size_t>(spawnRandom().range(0, static_cast<int>(pool.size())))];
}
