/*
 * Builds a vehicle's optional parts as plain coloured boxes sized from the spec's body box, and
 * files them in slots on a BodyPartsSwitcher added to the root. Each slot starts with an empty
 * entry and its alternatives start inactive, so a new vehicle carries none of them. The boxes hang
 * under a BodyParts child, where fitBodyParts looks them up by path to give them shaped meshes, so
 * a renamed object no longer gets its shape. The Body child has to exist beforehand, or the paint
 * set-up is skipped.
 */
#include "content/BodyParts.h"

#include "content/VehicleBuilder.h"
#include "content/VehicleLights.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

// Steel parts: dark grey, and the slot colour tints them when the player paints the slot.
const Color kSteel{0.18f, 0.18f, 0.2f, 1.0f};
const Color kChrome{0.7f, 0.72f, 0.75f, 1.0f};
const Color kLamp{1.0f, 0.95f, 0.75f, 1.0f};

GameObject& box(Transform& parent, const std::string& name, const Vector3& at, const Vector3& size, const Color& c)
{
    GameObject* object = GameObject::create(name, &parent);
    object->transform()->setLocalPosition(at);
    object->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    // Each box gets a material of its own, so a colour set on one part does not spread to the
    // others.
    auto material = std::make_shared<Material>(name);
    material->setColor(c);
    material->setColor("_BaseColor", c);
    object->addComponent<MeshRenderer>(material);
    return *object;
}

// A slot with "nothing fitted" first, then each alternative; the stock choice is index 0. A part's name is its row
// in the garage's price list: a part without one cannot be bought.
PartGroup& slot(BodyPartsSwitcher& body, const std::string& name, PartType type, bool paintable)
{
    PartGroup group;
    group.GroupName = name;
    group.partType = type;
    group.Paintable = paintable;
    group.Parts.emplace_back(nullptr);
    body.partGroups.push_back(std::move(group));
    // The reference points into the slot list, so it holds only until the next slot is added: file
    // a slot's alternatives before calling slot() again.
    return body.partGroups.back();
}

// The part is hidden until it is fitted. A slot's first alternative gets index 1, since index 0 is
// the empty entry.
void alternative(PartGroup& group, GameObject& part)
{
    part.setActive(false);
    group.Parts.emplace_back(&part);
}

} // namespace

void addBodyParts(GameObject& root, const VehicleSpec& spec)
{
    auto* body = root.addComponent<BodyPartsSwitcher>();
    GameObject* parts = GameObject::create("BodyParts", root.transform());
    Transform& at = *parts->transform();
    const Vector3 size = spec.bodySize, c = spec.bodyCenter;
    // The ATV's body, 1.0 wide, 0.6 high and 1.8 long with its middle at height 0.3, gives front
    // 0.9, rear -0.9, top 0.6, half 0.5 and low 0.15, a quarter of the height below the middle.
    const float front = c.z + size.z * 0.5f, rear = c.z - size.z * 0.5f, top = c.y + size.y * 0.5f;
    const float low = c.y - size.y * 0.25f, half = size.x * 0.5f;

    // Without a Body child the slots are still built, but no base mesh or paint renderer is set.
    if (GameObject* paint = root.transform()->find("Body") ? root.transform()->find("Body")->gameObject() : nullptr) {
        body->BaseMesh = paint;
        if (auto* renderer = paint->getComponent<MeshRenderer>()) {
            body->colorRenders.emplace_back(renderer);
            body->targetMaterialName = renderer->sharedMaterial()->name;
            // Only the body's paint takes the paint colour, gloss and wraps; the other parts keep their own look.
            renderer->sharedMaterial()->setFloat(BodyPartsSwitcher::BodyPaintProperty, 1.0f);
        }
    }
    body->BodyColor = spec.paint;

    PartGroup& frontBumper = slot(*body, "FrontBumper", PartType::FrontBumper, true);
    // The order of these calls sets the indices: FrontBumper2 becomes 1 and FrontBumper3 becomes
    // 2.
    alternative(frontBumper, box(at, "FrontBumper2", {0, low, front + 0.12f}, {size.x * 1.02f, 0.25f, 0.22f}, kSteel));
    alternative(frontBumper,
                box(at, "FrontBumper3", {0, low + 0.1f, front + 0.2f}, {size.x * 0.9f, 0.45f, 0.12f}, kChrome));
    PartGroup& rearBumper = slot(*body, "RearBumper", PartType::RearBumper, true);
    alternative(rearBumper, box(at, "RearBumper2", {0, low, rear - 0.12f}, {size.x * 1.02f, 0.25f, 0.22f}, kSteel));
    // Later slots grow the slot list and move its groups, so the roof rule below keeps the cage itself.
    GameObject& rollCage =
        box(at, "Cage2", {0, top + 0.35f, c.z - size.z * 0.1f}, {size.x * 0.95f, 0.08f, size.z * 0.4f}, kSteel);
    alternative(slot(*body, "Cage", PartType::Cage, true), rollCage);
    PartGroup& roofLight = slot(*body, "RoofLight", PartType::RoofLight, false);
    alternative(roofLight,
                box(at, "RoofLights2", {0, top + 0.1f, c.z + size.z * 0.15f}, {size.x * 0.7f, 0.12f, 0.14f}, kLamp));
    PartGroup& runningBoard = slot(*body, "RunningBoard", PartType::RunningBoard, true);
    // An empty parent holds both sides, so the slot switches the pair as one part. The names Left
    // and Right belong to the path by which each board gets its shape.
    GameObject& boards = *GameObject::create("RunningBoard2", &at);
    box(*boards.transform(), "Left", {-half - 0.1f, low - 0.1f, c.z}, {0.18f, 0.06f, size.z * 0.4f}, kSteel);
    box(*boards.transform(), "Right", {half + 0.1f, low - 0.1f, c.z}, {0.18f, 0.06f, size.z * 0.4f}, kSteel);
    alternative(runningBoard, boards);
    PartGroup& snorkel = slot(*body, "Snorkel", PartType::Snorkel, false);
    // The pipe stands a quarter of the body's length behind the nose: at z 0.45 for a body 1.8
    // long centred on zero.
    alternative(snorkel, box(at, "SnorkelPipe", {half + 0.06f, top + 0.2f, front - size.z * 0.25f},
                             {0.1f, size.y, 0.1f}, kSteel));
    PartGroup& spare = slot(*body, "SpareWheelHolder", PartType::SpareWheelHolder, false);
    alternative(spare, box(at, "SpareWheelBracket", {0, c.y, rear - 0.08f}, {0.4f, 0.4f, 0.06f}, kSteel));
    PartGroup& headlights = slot(*body, "Headlights", PartType::Headlights, false);
    alternative(headlights, box(at, "HeadlightsWhite", {0, c.y + size.y * 0.2f, front + 0.02f},
                                {size.x * 0.8f, 0.14f, 0.04f}, kLamp));
    // Fender flares are sold as mud guards.
    PartGroup& fender = slot(*body, "Fender", PartType::Other, true);
    // One parent again for two sides. MudGuard1 is the part's name, while Fender names only the
    // slot.
    GameObject& flares = *GameObject::create("MudGuard1", &at);
    box(*flares.transform(), "Left", {-half - 0.05f, c.y, c.z}, {0.1f, 0.12f, size.z * 0.9f}, kSteel);
    box(*flares.transform(), "Right", {half + 0.05f, c.y, c.z}, {0.1f, 0.12f, size.z * 0.9f}, kSteel);
    alternative(fender, flares);
    PartGroup& gunRack = slot(*body, "GunRack", PartType::GunRack, false);
    alternative(gunRack,
                box(at, "GunRack", {0, top + 0.15f, c.z - size.z * 0.3f}, {size.x * 0.6f, 0.05f, 0.05f}, kSteel));

    // A roof light bar sits on the cage when both are fitted: the cage hides the plain roof mount.
    GameObject& roofMount = box(at, "RoofMount", {0, top + 0.02f, c.z}, {size.x * 0.5f, 0.04f, 0.2f}, kSteel);
    // The mount belongs to no slot and is left active here, so this rule is what ties it to the
    // cage.
    TriggerPartGroup rule;
    rule.TriggerParts.emplace_back(&rollCage);
    rule.PartsToToggle.emplace_back(&roofMount);
    // This replaces the whole rule list, so a further rule has to go into the same vector.
    body->triggerPartGroups = std::vector<TriggerPartGroup>{rule};

    // The winch points hang on the root, not under BodyParts, 0.25 beyond each end of the body: at
    // z 1.15 and -1.15 for a body 1.8 long centred on zero.
    GameObject* frontPoint = GameObject::create("FrontWinchPoint", root.transform());
    frontPoint->transform()->setLocalPosition({0, low, front + 0.25f});
    body->FrontWinchPoint = frontPoint->transform();
    GameObject* rearPoint = GameObject::create("RearWinchPoint", root.transform());
    rearPoint->transform()->setLocalPosition({0, low, rear - 0.25f});
    body->RearWinchPoint = rearPoint->transform();
    GameObject& winch = box(at, "Winch", {0, low, front + 0.3f}, {0.4f, 0.15f, 0.15f}, kSteel);
    // The winch is no slot's alternative, so alternative() does not hide it and it is switched off
    // here.
    winch.setActive(false);
    body->Winch = &winch;

    // This comes last because the lights place lamps on the roof light bar, which has to exist by
    // then.
    addVehicleLights(root, spec);
}
