#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "vehicle/suspension/SuspensionControllerData.h"
#include "vehicle/suspension/WheelsControls.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace CustomVP {
class CarController1;
}

class Suspension;

// The vehicle root's manager of its alternative suspension rigs: it keeps one front and one rear rig active, binds
// their wheel components into the car controller's wheel list, loads and sizes rims, tyres, tracks and spare wheels
// from each axle's wheel options, resets or randomises values, poses copies without wheel physics by rays, and saves
// and restores all of it as one record.
//
// Design: records come from the player's own save, from cloud restores and from other players, so everything an
// index or a number in a record decides (the rigs, the rim and tyre models, dually tyres, the stages, the floats) is
// checked in one pass before it is applied; what does not fit falls back to the stock and is logged once.
class SuspensionController : public engine::Component
{
public:
    static constexpr const char* RimsPath = "Rims/";
    static constexpr const char* TiresPath = "Tires/";
    static constexpr const char* TankTracksPath = "TankTracks/TankTracks";
    static constexpr const char* SuspensionsPath = "Suspensions/";
    static constexpr const char* SizeBoneName = "[BONE]Size";
    static constexpr const char* FindSuspensionsLog = "FIND SUSPENSIONS";
    static constexpr const char* BadRecordLog = "Suspension record had values out of range; the stock ones were used";
    // Rim width and tyre offset of dually tyres.
    static constexpr float DuallyRimWidthAtLoad = 2.05f;
    static constexpr float DuallyRimWidth = 2.1f;
    static constexpr float DuallyTyreOffset = 0.053f;
    // A stripped copy of another player's vehicle keeps a light body that does not fall.
    static constexpr float MultiplayerCarMass = 300.0f;

    engine::Ref<CustomVP::CarController1> carController;
    bool UpdateSuspensionInUpdate = false;
    engine::Ref<Suspension> CurrentFrontSuspension;
    engine::Ref<Suspension> CurrentRearSuspension;
    WheelsControls FrontWheelsControls;
    WheelsControls RearWheelsControls;
    std::vector<engine::Ref<engine::GameObject>> SpareWheelHolders;
    std::vector<engine::Ref<Suspension>> FrontSuspensions;
    std::vector<engine::Ref<Suspension>> RearSuspensions;
    int frontSuspension = 0;
    int rearSuspension = 0;
    std::vector<engine::Ref<engine::GameObject>> FrontTires;
    std::vector<engine::Ref<engine::GameObject>> FrontRims;
    std::vector<engine::Ref<engine::Transform>> FrontTireSizeBones;
    std::vector<engine::Ref<engine::GameObject>> RearTires;
    std::vector<engine::Ref<engine::GameObject>> RearRims;
    std::vector<engine::Ref<engine::Transform>> RearTireSizeBones;
    std::vector<engine::Ref<engine::GameObject>> SpareTires;
    std::vector<engine::Ref<engine::GameObject>> SpareRims;
    bool multiplayerTraileredCar = false;
    bool multiplayerCar = false;
    // The rim and tyre templates the garage offers, by number; only the garage reads them.
    std::vector<engine::Ref<engine::GameObject>> Tires;
    std::vector<engine::Ref<engine::GameObject>> Rims;

    void SetFrontSuspension(int ID);
    void SetRearSuspension(int ID);
    void NextFrontSuspension();
    void PrevFrontSuspension();
    void NextRearSuspension();
    void PrevRearSuspension();
    void SetupCarController(int WheelsNumber);
    std::vector<Suspension*> getAllSuspensions() const;
    // Front rims then rear rims (tracks when the axle runs them).
    std::vector<engine::GameObject*> GetAllWheels() const;
    void UpdateSuspensions(float SteerAngle, float rpm);
    void TurnToMultiplayerCar();
    void SetStockSuspensionsValues();
    void FindSuspensions();
    void UpdateRigTemplates();
    engine::Routine ForcedDestroy(engine::Ref<engine::GameObject> go);

    // Wheel loading and sizing.
    void LoadWheels();
    void LoadFrontWheels();
    void LoadRearWheels();
    void LoadFrontTankTracks();
    void LoadRearTankTracks();
    void LoadSpareWheels();
    void DoWheelsSize();
    void SetStockWheels();
    void SetRandomWheels();

    // The record.
    SuspensionControllerData getSuspensionControllerData() const;
    std::string ExportData() const;
    void ImportData(const std::string& xmlString);
    void SetSuspensionControllerData(SuspensionControllerData sData);
    std::vector<SuspensionValue>& ClampSuspensionValues(std::vector<SuspensionValue>& input,
                                                        const std::string& suspensionName) const;
    WheelsControls& ClampWheelSizes(WheelsControls& wheelControls, const std::string& suspensionName) const;

    void onCreate() override;
    void onUpdate() override;

private:
    // The body parts that depend on the rigs follow the selection: dynamic parts move, trigger groups re-check.
    void refreshBodyParts();
    struct Axle;
    Axle axle(bool front);
    void loadAxleWheels(bool front);
    void loadAxleTracks(bool front);
    void sizeAxle(bool front);
    // Whether the axle's dually tyres fit its rig's holders.
    bool dually(bool front) const;
    // A copy of the model under the parent at its origin; the stock model of the kind when the number has none.
    engine::GameObject* createModel(const std::string& folder, const std::string& kind, int id,
                                    engine::Transform& parent);
    static bool modelExists(const std::string& folder, const std::string& kind, int id);
    // Makes a record safe to apply: indices, stages, non-finite numbers, model numbers and dually tyres that the
    // vehicle cannot take become the stock. True when anything had to change.
    bool sanitise(SuspensionControllerData& data) const;
};
