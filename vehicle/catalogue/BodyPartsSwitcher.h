#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Vector4.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "vehicle/catalogue/BodyPartsData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SuspensionController;
namespace engine {
class MeshRenderer;
class Texture2D;
class Transform;
} // namespace engine

// One slot of interchangeable body parts (bumpers, snorkels, ...): which of its alternatives is shown, and its
// colour. An empty entry in Parts is the slot's "nothing fitted" choice.
struct PartGroup
{
    PartType partType = PartType::Other;
    // The index into Parts of the part shown.
    int InstalledPart = 0;
    std::string GroupName;
    std::vector<engine::Ref<engine::GameObject>> Parts;
    bool Paintable = false;
    // All zero: no colour chosen, the parts keep their own.
    engine::Color color = engine::Color::clear();
    bool dontBake = false;

    PartGroupData returnData() const;
    // The garage's copy for undoing a preview; Paintable and dontBake are not carried.
    PartGroup DeepCopy() const;
    // Tints every active part of the slot with the slot colour when it is paintable and has one.
    void PaintPart() const;
};

// Shows or hides PartsToToggle by whether any of TriggerParts is shown: hidden while one is (invert: shown only
// while one is).
struct TriggerPartGroup
{
    std::vector<engine::Ref<engine::GameObject>> TriggerParts;
    std::vector<engine::Ref<engine::GameObject>> PartsToToggle;
    bool invert = false;
};

// A part that moves to the last active one of its candidate places.
struct DynamicPositionPart
{
    engine::Ref<engine::Transform> part;
    std::vector<engine::Ref<engine::Transform>> Positions;

    void UpdatePosition() const;
};

// The body of a vehicle: its part slots and their rules, the engine models under the bonnet, the winch and repair
// pack, the hitch points, and its paint, wraps and mud. Paint reaches the renderers through one reused property
// block; a merged body (driving scenes, other players' copies) caches its renderers and is given only the baked
// wrap and the mud.
class BodyPartsSwitcher : public engine::Component
{
public:
    static constexpr const char* WrapsPath = "Wraps/Wrap";
    // Set to 1 on the body's paint material: the shaders give paint, gloss and wraps to materials marked so and
    // leave every other part of the vehicle (tyres, bumpers, lamps) its own colours. Mud goes on everything.
    static constexpr const char* BodyPaintProperty = "_BodyPaint";

    // Parts.
    std::vector<PartGroup> partGroups;
    std::optional<std::vector<TriggerPartGroup>> triggerPartGroups;
    std::optional<std::vector<DynamicPositionPart>> dynamicParts;
    engine::Ref<engine::GameObject> StockEngine;
    engine::Ref<engine::GameObject> BlowerEngine;
    engine::Ref<engine::GameObject> TurboEngine;
    engine::Ref<engine::GameObject> Winch;
    engine::Ref<engine::GameObject> RepairPack;
    engine::Ref<engine::Transform> FrontWinchPoint;
    engine::Ref<engine::Transform> RearWinchPoint;
    engine::Ref<engine::Transform> gooseneckMount;
    // The bare body, the first part of a combined body, and the combined body once made.
    engine::Ref<engine::GameObject> BaseMesh;
    engine::Ref<engine::GameObject> ResultMesh;
    bool WinchInstalled = false;
    bool RepairPackInstalled = false;
    engine::Ref<SuspensionController> suspensionController;

    // Paint.
    std::vector<engine::Ref<engine::MeshRenderer>> colorRenders;
    std::string targetMaterialName;
    bool noPaintAllowed = false;
    engine::Color BodyColor = engine::Color::white();
    bool GlossyPaint = false;
    bool GlossyPaintPurchased = false;
    engine::Color FRimsColor = engine::Color::clear();
    engine::Color FBeadlocksColor = engine::Color::clear();
    engine::Color RRimsColor = engine::Color::clear();
    engine::Color RBeadlocksColor = engine::Color::clear();

    // Wraps.
    std::vector<Wrap> WrapLayers;
    int WrapLayerCount = 0;
    int SessionWrapLayerCount = 0;
    int AppliedWrapID = 0;
    engine::Color WrapColor = engine::Color::white();
    engine::Vector4 WrapCoords{0.0f, 0.0f, 1.0f, 1.0f};
    int CurrentWrapID = 0;
    engine::Color CurrentWrapColor = engine::Color::clear();
    engine::Vector4 CurrentWrapCoords{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<engine::Texture2D> BakedWrap;
    bool IsWrapBaked = false;

    // Mud.
    float Dirtiness = 0.0f;
    float MudWetness = 0.0f;
    bool Washing = false;
    float WashingSpeed = 1.0f;
    bool MeshesMerged = false;
    std::vector<engine::Ref<engine::MeshRenderer>> AllRenderers;

    // Fires once a wash has left the body clean (the garage tells its screen and saves the vehicle).
    std::function<void()> onWashed;

    void onCreate() override;
    void onUpdate() override;

    // Shows part partID of the slot and hides the others (an id outside the slot hides them all), then applies the
    // trigger rules and following parts.
    void InstallBodyPart(PartGroup& group, int partID);
    void CheckTriggerPartGroups();
    void CheckDynamicParts();
    engine::Transform* TrailerMountPos(bool gooseneck) const;
    // Shows the stock model for 0, the blower for 1, the turbo for 2 and hides the others; missing models are
    // skipped.
    void UpdateEngineModel(int engineType);
    void SetStockModification();
    void SetRandomModification();

    // Every level-of-detail group under the vehicle, inactive ones included, shows its finest level.
    void AlwaysUseLOD0();
    // Draws the bare body and its fitted parts (all but the slots marked dontBake) as one combined body under the
    // vehicle. Renderers that carry their own paint or mud stay as they are.
    void CombineParts();

    BodyPartsData GetBodyPartsData() const;
    // The body record's text; empty when the writer could not make one it could read back.
    std::string ExportData() const;
    // Applies a body record. The text comes from the key store, the cloud or another player: a text that does not
    // read changes nothing, and an unknown slot, a part index outside its slot or a damaged colour keeps the stock
    // part or colour, with one log line for the record. False when the text did not read.
    bool ImportData(const std::string& XmlString);

    // Colour update: paint, gloss and wraps on every renderer of an unmerged body; merging first when asked.
    void UpdateColor(bool Merge);
    void MergeBodyParts();
    void UpdateDirtiness();
    // The renderers changed (new wheels, new parts): the dirt shading is found and painted onto all of them again.
    void RefreshDirtiness();
    void ChangeColor(const engine::Color& color);
    void GenerateRimsTexture();
    void ChangeCurrentWrap(int ID, const engine::Color& color, const engine::Vector4& coords);
    void BakeWrap();
    void ClearWraps();
    void WashVehicle() { Washing = true; }
    std::vector<engine::MeshRenderer*> GetAllRenderers(bool IncludeInactive) const;

    // The 2 x 2 palettes of each axle's rim and beadlock colours, rebuilt by GenerateRimsTexture.
    std::shared_ptr<engine::Texture2D> FrontRimsPalette;
    std::shared_ptr<engine::Texture2D> RearRimsPalette;

private:
    void writeUnmergedColours();
    static std::shared_ptr<engine::Texture2D> wrapTexture(int id);

    engine::MaterialPropertyBlock propBlock;
};
