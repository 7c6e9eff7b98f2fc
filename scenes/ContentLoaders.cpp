/*
 * Instantiates content when the GameManager hub raises its events, and holds the object that
 * arrived last. A request runs from a hub event through instantiateContentReference to a
 * completion callback, which reaches the loader's OnAssetInstantiated if the loader still exists.
 * The environment loader also counts its running requests, so that a terrain hand-over asked for
 * in the meantime is made when the last of them completes.
 */
#include "scenes/ContentLoaders.h"

#include "core/GameConstant.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/terrain/Terrain.h"
#include "scenes/GameManager.h"
#include "vehicle/physics/SurfaceManager.h"

#include <algorithm>

using namespace engine;

namespace {

// The held object is replaced only by a successful completion.
void keepResult(Ref<GameObject>& held, InstantiateOperation& handle)
{
    if (handle.status() == OperationStatus::Succeeded)
        held = handle.result();
    else
        Log::error(std::string("Failed to instantiate asset: ") + statusName(handle.status()));
}

} // namespace

// True means that a request was started, not that it succeeded. done also runs for a failed
// request, so it has to look at the status itself.
bool instantiateContentReference(Component& owner, const std::vector<std::string>& contentReferences, int index,
                                 void (*done)(Component&, InstantiateOperation&))
{
    if (index < 0 || index >= static_cast<int>(contentReferences.size())) {
        Log::error("No content reference " + std::to_string(index) + " on " + owner.name());
        return false;
    }
    Ref<Component> self(&owner);
    Content::instantiateAsync(contentReferences[static_cast<size_t>(index)])
        ->setCompleted([self, done](InstantiateOperation& handle) {
            // The loader may have gone with its scene before the content arrived.
            if (Component* loader = self.get())
                done(*loader, handle);
        });
    return true;
}

void EnvironmentAddressable::onStart()
{
    if (GameManager* hub = GameManager::hub()) {
        Log::debug("EnvironmentAddressable hook");
        hub->EnviomentSpawn.add(this, &EnvironmentAddressable::LoadAndInstantiateAsset);
        hub->EnviomentDestroy.add(this, &EnvironmentAddressable::DestroyInstantiatedObject);
        hub->TarrainSurfaceObject.add(this, &EnvironmentAddressable::PassTerrainDataSurfaceManager);
        subscribed_ = true;
    }
}

void EnvironmentAddressable::onDestroy()
{
    if (GameManager* hub = GameManager::hub(); hub && subscribed_) {
        hub->EnviomentSpawn.remove(this, &EnvironmentAddressable::LoadAndInstantiateAsset);
        hub->EnviomentDestroy.remove(this, &EnvironmentAddressable::DestroyInstantiatedObject);
        hub->TarrainSurfaceObject.remove(this, &EnvironmentAddressable::PassTerrainDataSurfaceManager);
    }
}

void EnvironmentAddressable::LoadAndInstantiateAsset(int index)
{
    // Only a lambda without captures converts to the plain function pointer, so the loader comes
    // back as a Component&. The downcast holds because the owner passed in is this very object.
    if (instantiateContentReference(*this, contentReferences, index, [](Component& c, InstantiateOperation& handle) {
            static_cast<EnvironmentAddressable&>(c).OnAssetInstantiated(handle);
        }))
        ++loading_;
}

void EnvironmentAddressable::OnAssetInstantiated(InstantiateOperation& handle)
{
    // Failures count down too, or a pending hand-over would wait for ever. With two requests
    // running, the first completion leaves 1 and hands over nothing; the second leaves 0 and hands
    // over whatever is held then, which after a failure is the earlier environment.
    loading_ = std::max(0, loading_ - 1);
    keepResult(instantiatedObject, handle);
    if (handOverPending_ && loading_ == 0) {
        handOverPending_ = false;
        if (GameObject* held = instantiatedObject.get())
            handOver(*held);
    }
}

// Acts on the object held now; a request still running is not cancelled. A new arrival replaces
// the held reference without destroying the old object, so call this before it arrives.
void EnvironmentAddressable::DestroyInstantiatedObject()
{
    if (GameObject* held = instantiatedObject.get())
        GameObject::destroy(held);
}

void EnvironmentAddressable::PassTerrainDataSurfaceManager()
{
    // This only notes the later hand-over. An environment already held is still handed over at
    // once below, so the surfaces can be set up twice.
    if (loading_ > 0)
        handOverPending_ = true;
    // Without an environment held the surfaces keep the terrain they had.
    if (GameObject* held = instantiatedObject.get())
        handOver(*held);
}

void EnvironmentAddressable::handOver(GameObject& environment)
{
    // An environment without a terrain leaves both BaseTerrain and the surfaces as they were.
    Terrain* terrain = environment.getComponentInChildren<Terrain>(true);
    if (!terrain)
        return;
    BaseTerrain = terrain;
    // The surfaces read the new ground from now on: its layers, its water and its mud.
    if (CustomVP::SurfaceManager* surfaces = CustomVP::SurfaceManager::Instance.get()) {
        surfaces->BaseTerrain = terrain;
        surfaces->InitializeBaseTerrain();
        surfaces->FindWater();
        surfaces->CreateMudTerrains(nullptr);
    }
}

void MissionAddressable::onStart()
{
    if (GameManager* hub = GameManager::hub()) {
        hub->MissionSpawn.add(this, &MissionAddressable::LoadAndInstantiateAsset);
        subscribed_ = true;
    }
}

void MissionAddressable::onDestroy()
{
    if (GameManager* hub = GameManager::hub(); hub && subscribed_)
        hub->MissionSpawn.remove(this, &MissionAddressable::LoadAndInstantiateAsset);
}

void MissionAddressable::LoadAndInstantiateAsset(int value)
{
    currentMission = value;
    instantiateContentReference(*this, contentReferences, value, [](Component& c, InstantiateOperation& handle) {
        static_cast<MissionAddressable&>(c).OnAssetInstantiated(handle);
    });
    // Set whatever became of the request, even for an index outside the list.
    GameConstant::missionLevelNo = value;
}

void MissionAddressable::OnAssetInstantiated(InstantiateOperation& handle)
{
    keepResult(instantiatedObject, handle);
}

void MissionAddressable::DestroyInstantiatedObject()
{
    if (GameObject* held = instantiatedObject.get())
        GameObject::destroy(held);
}
