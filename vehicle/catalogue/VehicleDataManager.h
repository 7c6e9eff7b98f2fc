#pragma once

#include "core/SharedTypes.h"
#include "core/VehicleData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicle/catalogue/BodyPartsData.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class BodyPartsSwitcher;
class MenuManager;
struct WheelsControls;
namespace engine {
class ConfigurableJoint;
class GameObject;
} // namespace engine
namespace CustomVP {
class CarController1;
struct CarControllerData;
} // namespace CustomVP

// Sits on every vehicle's and trailer's root: the vehicle's identity, the parts bought for it, and the saved record
// under its id, written from and applied to the live vehicle.
class VehicleDataManager : public engine::Component
{
public:
    CustomVP::VehicleType vehicleType = CustomVP::VehicleType::Truck;
    int MoneyPrice = 0;
    int GoldPrice = 0;
    int GaragePlaceID = 0;
    // The key of the vehicle's record; set by whoever spawns it, before any load or save.
    std::string VehicleID;
    bool Bought = false;
    std::optional<std::vector<std::string>> PurchasedPartsList;
    // Capture-the-flag team: none 0, red 1, blue 2.
    int Team = 2;
    // Trailers: the one the player takes into driving scenes.
    bool equipped = false;
    // The trailer this vehicle rides, the joint that holds it there, and its mass as a carried dummy.
    engine::Ref<engine::GameObject> trailerImOn;
    engine::Ref<engine::ConfigurableJoint> joint;
    float massOnTrailerModifier = 1.0f;
    float startMass = 0.0f;
    float lastTapTime = 0.0f;
    int indexCar = 0;
    // The menu, cached on the first frame; none outside the menu scene, which is how a tap tells garage from drive.
    engine::Ref<MenuManager> menuManager;

    void onStart() override;
    // Watches for a finger going down on one of the vehicle's colliders.
    void onUpdate() override;
    // A tap on the vehicle: in the garage it becomes the current vehicle (the trailer it rides, when it rides one);
    // in drone mode a second quick tap on another player's vehicle offers to follow it.
    void OnTap();

    // Rebuilds the record from the live vehicle and stores it under VehicleID. A record the writer cannot make
    // leaves the stored one in place.
    void SaveVehicleData();
    // Applies the record stored under VehicleID; nothing changes without a readable one. False then.
    bool LoadVehicleData();
    // Applies a record text another player's vehicle sent: rigs and body only, never its upgrades or purchases.
    void LoadVehicleDataFromString(const std::string& vehicleDataString);
    // The live vehicle's name, rigs and drivetrain, without body, purchases or trailer flag; nothing stored.
    VehicleData GetVehicleData() const;
    // Read-modify-write of the stored record's two gloss flags only.
    void SaveOnlyGlossinessData();
    // Read-modify-write of the stored record's two dual-wheel flags only.
    void SaveDualliesData();
    // Read-modify-write of the stored record's mud only: a wash keeps the vehicle clean without storing parts the
    // player is still previewing.
    void SaveOnlyDirtinessData();
    // Read-modify-write of the stored record's wheel options of both axles: the edit copies what it keeps from the
    // live ones (front, then rear), so what the player still previews elsewhere is not stored with it. The
    // purchased parts are stored with them.
    void SaveOnlyWheelsData(const std::function<void(WheelsControls& stored, const WheelsControls& live)>& edit);
    // Read-modify-write of the stored record's baked wrap layers and layer count: a layer paid for stays paid for.
    void SaveOnlyWrapData();
    // Read-modify-write of the stored record's gearing stage and gear ratios.
    void SaveOnlyGearingData();

    // Stands the vehicle on the trailer's deck, facing the trailer's way with its wheels' centre over the deck's
    // centre; returns where it stands in the trailer's space. The trailer is the root object of a trailer, with its
    // hitch; on any other object the vehicle stands on the object's origin.
    engine::Vector3 AlignOnTrailer(engine::GameObject& trailer);
    // Aligns the vehicle on the trailer and joins it to the trailer's body; a dummy loses everything that drives,
    // sounds or is sent, and rides at its mass scaled by massOnTrailerModifier.
    void LoadOnTrailer(engine::GameObject& trailer, bool turnToDummy);
    // Strips the vehicle to its body, parts, rigid body and wheels.
    void TurnIntoDummyCar();

    bool isTrailer() const { return vehicleType == CustomVP::VehicleType::Trailer; }

private:
    void store(const VehicleData& record) const;
    // Read-modify-write of the stored body record: the edit copies what it keeps from the live body.
    void rewriteStoredBody(const std::function<void(BodyPartsData&, const BodyPartsSwitcher&)>& edit);
    // The same for the stored car controller record.
    void
    rewriteStoredCar(const std::function<void(CustomVP::CarControllerData&, const CustomVP::CarController1&)>& edit);

    bool tappedBefore_ = false;
};
