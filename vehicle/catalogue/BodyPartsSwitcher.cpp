/*
 * Holds a vehicle's chosen parts, paint, wraps and mud in plain fields and pushes them onto its
 * scene objects. Stock, random and imported looks all fit parts through InstallBodyPart, which
 * shows the part, reruns the toggle and position rules and tints it. While IsWrapBaked is false,
 * UpdateColor first bakes the wrap layers into one texture. Paint, wrap and mud values share each
 * renderer's property block, so a block is read, changed and written back rather than built
 * afresh. Once MeshesMerged is set, mud goes to a cached renderer list and UpdateColor stops
 * writing body paint.
 */
#include "vehicle/catalogue/BodyPartsSwitcher.h"

#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LodGroup.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleParts.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr engine::Color kStockRim{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::Color kStockBeadlock{0.1f, 0.1f, 0.1f, 1.0f};
constexpr engine::Vector4 kNeutralCoords{0.0f, 0.0f, 1.0f, 1.0f};
// Side of the square wrap image in pixels. Baking costs 512 x 512 = 262144 samples for each drawn
// layer, so doubling this makes a bake four times as long.
constexpr int kBakeSize = 512;

// Stands for "no colour chosen". Alpha counts too, so opaque black (0, 0, 0, 1) sums to 1 and is a
// real colour, while the all-zero default of the rim and slot colours is not.
bool isZero(const engine::Color& c)
{
    return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f;
}

bool isZero(const engine::Vector4& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w < 1e-10f;
}

engine::Vector4 wrapTransform(const engine::Vector4& coords)
{
    return {coords.w, coords.z, coords.x, coords.y};
}

// Turns a random hue, saturation and value into an opaque colour. With hue 1.5, saturation 1 and
// value 1, the sector is 1 and f is 0.5, so p = 0 and q = 0.5 and the result is (0.5, 1, 0).
engine::Color randomColor(engine::Random& random)
{
    const float h = random.value() * 6.0f, s = random.value(), v = random.value();
    // A hue of exactly 6 would give sector 6; held at 5 with f = 1 it yields (v, p, p), the same
    // colour as hue 0, so the colour circle closes without a jump.
    const int sector = std::min(5, static_cast<int>(h));
    const float f = h - static_cast<float>(sector);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

// Row 1 carries the two chosen colours and row 0 two fixed ones, so the front and rear palettes
// can differ only in row 1.
std::shared_ptr<engine::Texture2D> rimPalette(const engine::Color& rim, const engine::Color& beadlock)
{
    auto palette = std::make_shared<engine::Texture2D>(2, 2);
    palette->setPixel(0, 1, rim);
    palette->setPixel(1, 1, beadlock);
    palette->setPixel(1, 0, engine::Color::white());
    palette->setPixel(0, 0, {0.2f, 0.2f, 0.2f, 1.0f});
    return palette;
}

} // namespace

// Only the name, index and colour are saved. The part list, type and flags are left out, so an
// imported record relies on the vehicle already having a slot of the same name.
PartGroupData PartGroup::returnData() const
{
    PartGroupData data;
    data.GroupName = GroupName;
    data.InstalledPart = InstalledPart;
    data.color = color;
    return data;
}

// The copied list refers to the same part objects; no object is duplicated. As Paintable stays
// false in the copy, PaintPart does nothing when called on it.
PartGroup PartGroup::DeepCopy() const
{
    PartGroup copy;
    copy.GroupName = GroupName;
    copy.partType = partType;
    copy.InstalledPart = InstalledPart;
    copy.color = color;
    copy.Parts = Parts;
    return copy;
}

void PartGroup::PaintPart() const
{
    // Returning here leaves the materials untouched: clearing a slot's colour does not bring back
    // the look a part had before it was tinted.
    if (!Paintable || isZero(color))
        return;
    for (const engine::Ref<engine::GameObject>& part : Parts) {
        if (!part)
            continue;
        for (engine::MeshRenderer* renderer : part->getComponentsInChildren<engine::MeshRenderer>())
            for (const std::shared_ptr<engine::Material>& material : renderer->materials())
                if (material)
                    material->setColor("_BaseColor", color);
    }
}

void DynamicPositionPart::UpdatePosition() const
{
    if (!part)
        return;
    // There is no early exit, so a later active place overrides an earlier one. With none active
    // the part stays where it was, and only its position changes, not its rotation.
    for (const engine::Ref<engine::Transform>& place : Positions)
        if (place && place->gameObject()->activeInHierarchy())
            part->setPosition(place->position());
}

void BodyPartsSwitcher::onCreate()
{
    // GenerateRimsTexture needs this reference to tint the wheels; without a controller it still
    // builds the palettes but leaves the rims alone.
    suspensionController = gameObject()->getComponent<SuspensionController>();
}

void BodyPartsSwitcher::InstallBodyPart(PartGroup& group, int partID)
{
    // Each part is set on or off by comparing its index, so an empty entry at partID simply leaves
    // the whole slot hidden.
    for (size_t i = 0; i < group.Parts.size(); ++i)
        if (engine::GameObject* part = group.Parts[i].get())
            part->setActive(static_cast<int>(i) == partID);
    group.InstalledPart = partID;
    // The trigger rules must run before the following parts are placed, because a rule may show or
    // hide a candidate place, and only active places count.
    CheckTriggerPartGroups();
    CheckDynamicParts();
    group.PaintPart();
    // Rules run in list order, and one may toggle an object that an earlier rule uses as its
    // trigger. This second pass lets the earlier rule see that change.
    CheckTriggerPartGroups();
}

void BodyPartsSwitcher::CheckTriggerPartGroups()
{
    if (!triggerPartGroups)
        return;
    for (const TriggerPartGroup& rule : *triggerPartGroups) {
        bool anyShown = false;
        for (const engine::Ref<engine::GameObject>& trigger : rule.TriggerParts)
            anyShown = anyShown || (trigger && trigger->activeSelf());
        // Without invert this is "not anyShown", with invert it is anyShown itself. A rule whose
        // triggers are all missing or hidden therefore shows its parts, or hides them when
        // inverted.
        for (const engine::Ref<engine::GameObject>& toggled : rule.PartsToToggle)
            if (toggled)
                toggled->setActive(anyShown != !rule.invert);
    }
}

void BodyPartsSwitcher::CheckDynamicParts()
{
    if (!dynamicParts)
        return;
    for (const DynamicPositionPart& part : *dynamicParts)
        part.UpdatePosition();
}

engine::Transform* BodyPartsSwitcher::TrailerMountPos(bool gooseneck) const
{
    return gooseneck ? gooseneckMount.get() : RearWinchPoint.get();
}

void BodyPartsSwitcher::UpdateEngineModel(int engineType)
{
    // The position in this array is the engine type number, so the order must stay stock, blower,
    // turbo. Any other number hides all three models.
    const engine::Ref<engine::GameObject>* models[] = {&StockEngine, &BlowerEngine, &TurboEngine};
    for (int i = 0; i < 3; ++i)
        if (engine::GameObject* model = models[i]->get())
            model->setActive(i == engineType);
}

void BodyPartsSwitcher::SetStockModification()
{
    for (PartGroup& group : partGroups)
        InstallBodyPart(group, 0);
    WrapColor = engine::Color::white();
    FRimsColor = RRimsColor = kStockRim;
    FBeadlocksColor = RBeadlocksColor = kStockBeadlock;
    AppliedWrapID = 0;
    WrapCoords = kNeutralCoords;
    WrapLayers.clear();
    IsWrapBaked = false;
    UpdateColor(false);
    GenerateRimsTexture();
    UpdateEngineModel(0);
}

void BodyPartsSwitcher::SetRandomModification()
{
    engine::Random& random = engine::Random::shared();
    // A slot without parts gets index 0 directly, so the generator is not asked for a number from
    // an empty range.
    for (PartGroup& group : partGroups)
        InstallBodyPart(group, group.Parts.empty() ? 0 : random.range(0, static_cast<int>(group.Parts.size())));
    BodyColor = randomColor(random);
    FRimsColor = randomColor(random);
    FBeadlocksColor = randomColor(random);
    RRimsColor = randomColor(random);
    RBeadlocksColor = randomColor(random);
    ChangeColor(BodyColor);
}

void BodyPartsSwitcher::AlwaysUseLOD0()
{
    for (engine::LodGroup* group : gameObject()->getComponentsInChildren<engine::LodGroup>(true))
        group->forceLod(0);
}

void BodyPartsSwitcher::CombineParts()
{
    std::vector<engine::GameObject*> parts;
    if (engine::GameObject* base = BaseMesh.get())
        parts.push_back(base);
    for (const PartGroup& group : partGroups) {
        // The installed index is checked because InstallBodyPart stores whatever id it was given,
        // even one outside the slot that hid every part.
        if (group.dontBake || group.InstalledPart < 0 || group.InstalledPart >= static_cast<int>(group.Parts.size()))
            continue;
        engine::GameObject* part = group.Parts[static_cast<size_t>(group.InstalledPart)].get();
        if (part && part->activeInHierarchy())
            parts.push_back(part);
    }
    // A part's shown children with meshes go in with it; the rest are handed up to the part's parent so that they
    // stay where they are when the part's look is merged away.
    const size_t collected = parts.size();
    // The count is fixed before the loop because the loop appends to the same list. Children added
    // here are merged but their own children are not examined.
    for (size_t i = 0; i < collected; ++i) {
        engine::Transform* part = parts[i]->transform();
        // The index advances only when the child stays. Handing a child up removes it from this
        // part, so the next child moves into the same index and would be skipped by an increment.
        for (int c = 0; c < part->childCount();) {
            engine::Transform* child = part->child(c);
            if (child->gameObject()->getComponent<engine::MeshRenderer>() && parts[i]->activeSelf() &&
                child->gameObject()->activeSelf()) {
                parts.push_back(child->gameObject());
                ++c;
            } else {
                child->setParent(part->parent(), true);
            }
        }
    }
    const engine::CombinedMeshes combined = engine::MeshCombiner::combine(parts, transform(), "CombinedBody");
    ResultMesh = combined.object;
    for (engine::MeshRenderer* renderer : combined.renderers)
        renderer->receiveShadows = false;
}

BodyPartsData BodyPartsSwitcher::GetBodyPartsData() const
{
    BodyPartsData data;
    data.Dirtiness = Dirtiness;
    data.BodyColor = BodyColor;
    data.FRimsColor = FRimsColor;
    data.FBeadlocksColor = FBeadlocksColor;
    data.RRimsColor = RRimsColor;
    data.RBeadlocksColor = RBeadlocksColor;
    data.Wraps = WrapLayers;
    data.WrapColor = WrapColor;
    data.WrapID = AppliedWrapID;
    data.WrapCoords = WrapCoords;
    data.WrapLayerCount = WrapLayerCount;
    data.GlossyPaint = GlossyPaint;
    data.GlossyPaintPurchased = GlossyPaintPurchased;
    std::vector<PartGroupData> groups;
    for (const PartGroup& group : partGroups)
        groups.push_back(group.returnData());
    data.partGroupsData = std::move(groups);
    return data;
}

std::string BodyPartsSwitcher::ExportData() const
{
    return XmlSerialization::SerializeData(GetBodyPartsData());
}

// Parsing comes first and a failure returns before any field is written. After that each value is
// checked on its own, so one damaged entry does not cost the rest of the record.
bool BodyPartsSwitcher::ImportData(const std::string& XmlString)
{
    std::optional<BodyPartsData> data = XmlSerialization::DeserializeData<BodyPartsData>(XmlString);
    if (!data)
        return false;
    std::vector<std::string> replaced;
    // Returns the stored colour only when all four channels are present; otherwise it notes the
    // field's name for the log line and hands back the colour the vehicle has now.
    const auto colour = [&](const ColorData& stored, const engine::Color& current, const char* what) {
        if (stored.complete())
            return stored.orElse(current);
        replaced.push_back(what);
        return current;
    };
    Dirtiness = std::clamp(data->Dirtiness, 0.0f, 1.0f);
    BodyColor = colour(data->BodyColor, BodyColor, "BodyColor");
    FRimsColor = colour(data->FRimsColor, FRimsColor, "FRimsColor");
    FBeadlocksColor = colour(data->FBeadlocksColor, FBeadlocksColor, "FBeadlocksColor");
    RRimsColor = colour(data->RRimsColor, RRimsColor, "RRimsColor");
    RBeadlocksColor = colour(data->RBeadlocksColor, RBeadlocksColor, "RBeadlocksColor");
    WrapColor = colour(data->WrapColor, WrapColor, "WrapColor");
    WrapLayers.clear();
    for (const Wrap& layer : data->Wraps.value_or(std::vector<Wrap>{})) {
        // A damaged layer is dropped whole rather than repaired. ID 0 passes this test but has no
        // texture, so the bake draws nothing for it.
        if (layer.ID < 0 || !layer.color.complete() || !layer.Coords.complete()) {
            replaced.push_back("Wraps");
            continue;
        }
        WrapLayers.push_back(layer);
    }
    AppliedWrapID = std::max(0, data->WrapID);
    WrapCoords = data->WrapCoords.orElse(kNeutralCoords);
    // A tiling of zero would make every pixel of the bake sample the same point of the texture, so
    // all-zero coordinates are replaced by no offset and a tiling of 1.
    if (isZero(WrapCoords))
        WrapCoords = kNeutralCoords;
    GlossyPaint = data->GlossyPaint;
    GlossyPaintPurchased = data->GlossyPaintPurchased;
    WrapLayerCount = std::max(0, data->WrapLayerCount);
    // An applied wrap becomes the topmost layer and its id is reset, so the next export holds it
    // once, among the layers. A record with two good layers and WrapID 7 gives three layers and
    // AppliedWrapID 0.
    if (AppliedWrapID >= 1) {
        WrapLayers.emplace_back(AppliedWrapID, WrapCoords, WrapColor);
        AppliedWrapID = 0;
    }

    // Both branches of the conditional give a temporary vector, a copy or an empty one, and
    // binding it to a const reference keeps it alive to the end of the function.
    const std::vector<PartGroupData>& entries =
        data->partGroupsData ? *data->partGroupsData : std::vector<PartGroupData>{};
    // This pass only reports names that match no slot. An entry without a name matches nothing and
    // is reported with an empty name.
    for (const PartGroupData& entry : entries) {
        const bool known = std::any_of(partGroups.begin(), partGroups.end(), [&](const PartGroup& g) {
            return entry.GroupName && g.GroupName == *entry.GroupName;
        });
        if (!known)
            replaced.push_back("slot " + entry.GroupName.value_or(std::string()));
    }
    for (PartGroup& group : partGroups) {
        // The search does not stop at the first match: if a name occurs twice in the record, both
        // entries are applied and the later one wins. A slot with no entry keeps its present part
        // and colour.
        for (const PartGroupData& entry : entries) {
            if (!entry.GroupName || *entry.GroupName != group.GroupName)
                continue;
            // The colour has to be set before InstallBodyPart below, which paints the slot with
            // it.
            group.color = colour(entry.color, group.color, "slot colour");
            int part = entry.InstalledPart;
            if (part < 0 || part >= static_cast<int>(group.Parts.size())) {
                replaced.push_back("part of " + group.GroupName);
                part = 0;
            }
            InstallBodyPart(group, part);
        }
    }
    // Read after the slots are installed, since fitting parts and running the trigger rules can
    // switch these objects on or off. On a merged body the repair pack flag keeps its earlier
    // value.
    if (Winch)
        WinchInstalled = Winch->activeSelf();
    if (RepairPack && !MeshesMerged)
        RepairPackInstalled = RepairPack->activeSelf();
    if (!replaced.empty()) {
        std::string line = "Body record kept the stock value for:";
        for (const std::string& what : replaced)
            line += " " + what;
        engine::Log::warning(line);
    }
    GenerateRimsTexture();
    ChangeColor(BodyColor);
    return true;
}

std::vector<engine::MeshRenderer*> BodyPartsSwitcher::GetAllRenderers(bool IncludeInactive) const
{
    std::vector<engine::MeshRenderer*> result;
    for (engine::MeshRenderer* renderer : gameObject()->getComponentsInChildren<engine::MeshRenderer>(IncludeInactive))
        if (!renderer->sharedMaterials.empty())
            result.push_back(renderer);
    return result;
}

std::shared_ptr<engine::Texture2D> BodyPartsSwitcher::wrapTexture(int id)
{
    // ID 0 means no wrap and loads nothing; ID 3 loads "Wraps/Wrap3".
    if (id == 0)
        return nullptr;
    return engine::Content::loadAsset<engine::Texture2D>(WrapsPath + std::to_string(id));
}

void BodyPartsSwitcher::UpdateColor(bool Merge)
{
    // Merging comes first because it decides whether the paint is written below. It bakes by
    // itself on the first merge; on a body already merged it returns at once, and the next check
    // catches a stale wrap.
    if (Merge)
        MergeBodyParts();
    // The bake must precede writeUnmergedColours, which hands the current BakedWrap to the
    // renderers, inactive ones included.
    if (!IsWrapBaked)
        BakeWrap();
    if (!MeshesMerged)
        writeUnmergedColours();
    GenerateRimsTexture();
}

void BodyPartsSwitcher::writeUnmergedColours()
{
    const std::shared_ptr<engine::Texture2D> applied = wrapTexture(AppliedWrapID);
    for (engine::MeshRenderer* renderer : GetAllRenderers(true)) {
        // Starting from the renderer's own block keeps the values set elsewhere, such as the mud
        // colour; a fresh block would drop them.
        propBlock = renderer->getPropertyBlock();
        propBlock.setColor("_PaintColor", BodyColor);
        propBlock.setFloat("_ReflectionStrength", GlossyPaint ? 1.0f : 0.1f);
        propBlock.setTexture("_BakedWrap", BakedWrap);
        if (AppliedWrapID != 0 && applied) {
            propBlock.setTexture("_Wrap", applied);
            propBlock.setColor("_WrapColor", WrapColor);
            propBlock.setVector("_Wrap_ST", wrapTransform(WrapCoords));
        }
        renderer->setPropertyBlock(propBlock);
    }
}

void BodyPartsSwitcher::MergeBodyParts()
{
    if (MeshesMerged)
        return;
    // From here UpdateDirtiness paints only the cached renderers and does nothing when the cache
    // is empty, so the list must be filled before it is called below.
    MeshesMerged = true;
    AllRenderers.clear();
    for (engine::MeshRenderer* renderer : GetAllRenderers(false))
        AllRenderers.emplace_back(renderer);
    if (!IsWrapBaked)
        BakeWrap();
    UpdateDirtiness();
}

void BodyPartsSwitcher::UpdateDirtiness()
{
    // Wet and dry mud blended by the wetness, which also makes the paint itself look wet, merged or not.
    const engine::Color dry = VehicleParts::DryMudColor();
    const float t = std::clamp(MudWetness, 0.0f, 1.0f);
    const engine::Color wet = VehicleParts::WetMudColor();
    // Alpha runs against the dirt: a clean body has 1, Dirtiness 0.25 gives 0.75 and full mud
    // gives 0.
    const engine::Color mud{dry.r + (wet.r - dry.r) * t, dry.g + (wet.g - dry.g) * t, dry.b + (wet.b - dry.b) * t,
                            1.0f - Dirtiness};
    if (MeshesMerged) {
        if (AllRenderers.empty())
            return;
        for (const engine::Ref<engine::MeshRenderer>& renderer : AllRenderers) {
            if (!renderer) {
                // A part went away: find the renderers again and paint on the next change.
                AllRenderers.clear();
                for (engine::MeshRenderer* found : GetAllRenderers(false))
                    AllRenderers.emplace_back(found);
                // The loop has to end here, because clearing and refilling the list has
                // invalidated its iterators.
                return;
            }
            propBlock = renderer->getPropertyBlock();
            propBlock.setColor("_DirtColor", mud);
            propBlock.setFloat("_Wetness", t);
            renderer->setPropertyBlock(propBlock);
        }
        return;
    }
    for (engine::MeshRenderer* renderer : GetAllRenderers(false)) {
        propBlock = renderer->getPropertyBlock();
        propBlock.setColor("_DirtColor", mud);
        propBlock.setFloat("_Wetness", t);
        renderer->setPropertyBlock(propBlock);
    }
}

void BodyPartsSwitcher::RefreshDirtiness()
{
    // Only a merged body uses the cache; an unmerged one looks its renderers up on each mud
    // update.
    if (MeshesMerged) {
        AllRenderers.clear();
        for (engine::MeshRenderer* found : GetAllRenderers(false))
            AllRenderers.emplace_back(found);
    }
    UpdateDirtiness();
}

// Does not store the colour in BodyColor. A caller that wants it to last must set the field too,
// or the next UpdateColor on an unmerged body paints the old one back.
void BodyPartsSwitcher::ChangeColor(const engine::Color& color)
{
    for (const engine::Ref<engine::MeshRenderer>& renderer : colorRenders) {
        if (!renderer)
            continue;
        for (const std::shared_ptr<engine::Material>& material : renderer->materials())
            if (material && material->name == targetMaterialName)
                material->setColor(color);
    }
    // The paint is drawn from the renderers' property blocks once a colour has been written there: they carry the
    // new colour too, or the body would keep showing the old one.
    for (engine::MeshRenderer* renderer : GetAllRenderers(true)) {
        propBlock = renderer->getPropertyBlock();
        if (!propBlock.color("_PaintColor"))
            continue;
        propBlock.setColor("_PaintColor", color);
        renderer->setPropertyBlock(propBlock);
    }
}

void BodyPartsSwitcher::GenerateRimsTexture()
{
    // The stock colour is written into the field itself, not just used for drawing, so a later
    // export saves it as a chosen colour.
    if (isZero(FRimsColor))
        FRimsColor = kStockRim;
    if (isZero(RRimsColor))
        RRimsColor = kStockRim;
    if (isZero(FBeadlocksColor))
        FBeadlocksColor = kStockBeadlock;
    if (isZero(RBeadlocksColor))
        RBeadlocksColor = kStockBeadlock;
    FrontRimsPalette = rimPalette(FRimsColor, FBeadlocksColor);
    RearRimsPalette = rimPalette(RRimsColor, RBeadlocksColor);
    SuspensionController* suspension = suspensionController.get();
    if (!suspension)
        return;
    const auto paint = [](const std::vector<engine::Ref<engine::GameObject>>& rims, const engine::Color& c) {
        for (const engine::Ref<engine::GameObject>& rim : rims) {
            if (!rim)
                continue;
            for (engine::MeshRenderer* renderer : rim->getComponentsInChildren<engine::MeshRenderer>())
                if (std::shared_ptr<engine::Material> material = renderer->material())
                    material->setColor(c);
        }
    };
    // A missing suspension counts as bringing wheels; only a rig marked DontLoadWheels is left
    // out. Axles on tank tracks are skipped as well.
    const auto bringsWheels = [](const engine::Ref<Suspension>& rig) { return !rig || !rig->DontLoadWheels; };
    if (!suspension->FrontWheelsControls.TankTracks && bringsWheels(suspension->CurrentFrontSuspension))
        paint(suspension->FrontRims, FRimsColor);
    if (!suspension->RearWheelsControls.TankTracks && bringsWheels(suspension->CurrentRearSuspension))
        paint(suspension->RearRims, RRimsColor);
}

void BodyPartsSwitcher::ChangeCurrentWrap(int ID, const engine::Color& color, const engine::Vector4& coords)
{
    const std::shared_ptr<engine::Texture2D> texture = wrapTexture(ID);
    for (engine::MeshRenderer* renderer : GetAllRenderers(true)) {
        propBlock = renderer->getPropertyBlock();
        propBlock.setColor("_WrapColor", color);
        // Without a texture the block may still hold the previous wrap image, so the tint is
        // cleared instead of leaving that image in the new colour.
        if (texture)
            propBlock.setTexture("_Wrap", texture);
        else
            propBlock.setColor("_WrapColor", engine::Color::clear());
        propBlock.setVector("_Wrap_ST", wrapTransform(coords));
        renderer->setPropertyBlock(propBlock);
    }
    // Both sets are needed: BakeWrap reads the Current values, while the unmerged colour update
    // and the saved record read the others.
    CurrentWrapColor = WrapColor = color;
    CurrentWrapCoords = WrapCoords = coords;
    CurrentWrapID = AppliedWrapID = ID;
}

void BodyPartsSwitcher::BakeWrap()
{
    // The layers are laid over each other in order, each tinted by its colour and placed by its tiling and offset,
    // into one image the body shader shows under the paint's gloss. The edited wrap is laid last: once applied it
    // stays on the body after the editor lets it go.
    if (CurrentWrapID != 0)
        WrapLayers.emplace_back(CurrentWrapID, CurrentWrapCoords, CurrentWrapColor);
    // A texture that fails to load still takes its place in this list, so index i always means the
    // same entry here and in WrapLayers.
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
    for (const Wrap& layer : WrapLayers)
        textures.push_back(wrapTexture(layer.ID));
    SessionWrapLayerCount = static_cast<int>(WrapLayers.size());
    // The stored count only rises here: with 5 on record and 3 layers now, it stays 5 while the
    // session count is 3.
    WrapLayerCount = std::max(WrapLayerCount, SessionWrapLayerCount);

    const std::shared_ptr<engine::Texture2D> previous = BakedWrap;
    BakedWrap = std::make_shared<engine::Texture2D>(kBakeSize, kBakeSize, engine::Color::clear());
    bool drawn = false;
    for (size_t i = 0; i < textures.size(); ++i) {
        const std::shared_ptr<engine::Texture2D>& texture = textures[i];
        if (!texture || texture->width() <= 0 || texture->height() <= 0)
            continue;
        const engine::Vector4 coords = WrapLayers[i].Coords.orElse(kNeutralCoords);
        const engine::Color tint = WrapLayers[i].color.orElse(engine::Color::white());
        for (int y = 0; y < kBakeSize; ++y) {
            for (int x = 0; x < kBakeSize; ++x) {
                // Half a pixel is added to sample at pixel centres. For x = 255, tiling 2 and
                // offset 0.25, u is about 1.248; its fraction 0.248 picks column 63 of a texture
                // 256 wide.
                const float u = (static_cast<float>(x) + 0.5f) / kBakeSize * coords.z + coords.x;
                const float v = (static_cast<float>(y) + 0.5f) / kBakeSize * coords.w + coords.y;
                // Subtracting the floor repeats the texture for negative values too: -0.25 becomes
                // 0.75. For a tiny negative value the fraction can round up to 1, which is why the
                // sample column and row are capped.
                const float fu = u - std::floor(u), fv = v - std::floor(v);
                const int sx = std::min(texture->width() - 1, static_cast<int>(fu * texture->width()));
                const int sy = std::min(texture->height() - 1, static_cast<int>(fv * texture->height()));
                const engine::Color source = texture->getPixel(sx, sy) * tint;
                const engine::Color below = BakedWrap->getPixel(x, y);
                const float a = std::clamp(source.a, 0.0f, 1.0f);
                // Colour moves toward the layer by its alpha, while the stored alpha keeps the
                // larger value, so a later layer cannot uncover the body. Red 1 at alpha 0.5 over
                // the empty image gives red 0.5, alpha 0.5.
                BakedWrap->setPixel(x, y,
                                    {below.r + (source.r - below.r) * a, below.g + (source.g - below.g) * a,
                                     below.b + (source.b - below.b) * a, std::max(below.a, a)});
            }
        }
        drawn = true;
    }
    if (!drawn && previous && WrapLayers.empty())
        BakedWrap = previous;
    BakedWrap->apply();
    // A merged body gets its wrap only through this loop, as writeUnmergedColours is not run for
    // it.
    for (engine::MeshRenderer* renderer : GetAllRenderers(false)) {
        propBlock = renderer->getPropertyBlock();
        propBlock.setTexture("_BakedWrap", BakedWrap);
        renderer->setPropertyBlock(propBlock);
    }
    IsWrapBaked = true;
}

void BodyPartsSwitcher::ClearWraps()
{
    WrapLayers.clear();
    AppliedWrapID = 0;
    // Nothing is baked here; the flag leaves that to the next UpdateColor.
    IsWrapBaked = false;
    if (!MeshesMerged)
        writeUnmergedColours();
}

void BodyPartsSwitcher::onUpdate()
{
    if (!Washing)
        return;
    // Each frame removes a share of the remaining mud: at speed 1 and a frame of 0.02 s, 0.5
    // becomes 0.49. The clamp stops a long frame from overshooting below zero.
    Dirtiness = engine::math::lerp(Dirtiness, 0.0f, std::clamp(engine::Time::frameTime() * WashingSpeed, 0.0f, 1.0f));
    // Shrinking by a share never quite reaches zero, so the wash ends below 0.1 and the rest is
    // dropped. From full mud at speed 1 this takes about 2.3 seconds.
    if (Dirtiness < 0.1f) {
        Dirtiness = 0.0f;
        // Dirtiness and Washing are settled before the callback and the save, so both see a clean,
        // finished wash and run once for it. A vehicle with an empty VehicleID is not saved.
        Washing = false;
        if (onWashed)
            onWashed();
        // A clean body is kept: the washed vehicle's stored mud is cleared at once, and nothing else of it.
        if (auto* manager = gameObject()->getComponent<VehicleDataManager>(); manager && !manager->VehicleID.empty())
            manager->SaveOnlyDirtinessData();
    }
    // Also runs on the frame that ends the wash, which puts the final zero on the renderers.
    UpdateDirtiness();
}
