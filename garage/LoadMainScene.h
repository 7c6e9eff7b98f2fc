#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>

namespace engine {
class GameObject;
}

// What the boot scene does: on the first start of an install it grants the starter vehicle, the
// starting balance and a quality level fitted to the device, on every later start it re-applies the stored quality
// level; after a short pause it loads the menu.
class LoadMainScene : public engine::Component
{
public:
    static constexpr const char* kFirstKey = "First";
    static constexpr const char* kQualityLevelKey = "QualityLevel";
    static constexpr int kStartingMoney = 2000;
    static constexpr int kStartingGold = 50;
    static constexpr float kPauseSeconds = 3.0f;
    static constexpr const char* kNextScene = "Menu";

    // The template of the starter vehicle ("Vehicles/" + this); its record is what the first start saves.
    std::string vechicle = "Truck";
    // Survives every later scene load.
    engine::Ref<engine::GameObject> MemoryReleaseObject;

    void onCreate() override;
    void onStart() override;

    // The quality level for the device's memory (system plus graphics, in megabytes) and processor cores.
    static int QualityLevelFor(int memoryMB, int cores);
    // "Vehicle_" and five letters, drawn again while a stored record already uses it.
    static std::string GenerateRandomID();
    // Puts the id at the front of "VehiclesList" unless it is there already (then only with forceToFront).
    static void AddVehicleToSavedVehiclesList(const std::string& vehicleId, bool forceToFront);
    // Whether this install has booted before. A cloud import drops the plain "First" but keeps the stats and the
    // vehicle list, so either of those also counts: the grant must never land on top of imported balances.
    static bool BootedBefore();
    // Enters the id in the saved list and stores the record of the template's stock vehicle under it.
    static void SaveStarterVehicle(const std::string& templateName, const std::string& id);
    // The whole first-start grant, at once.
    static void GrantFirstRun(const std::string& starterVehicle);

private:
    engine::Routine boot();
};
