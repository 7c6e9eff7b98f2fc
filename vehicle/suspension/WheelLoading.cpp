// Rims, tyres, dually tyres, tank tracks and spare wheels of the suspension controller, and their sizes.
#include "vehicle/suspension/SuspensionController.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/TankTracksController.h"

#include <string>

using namespace engine;

// Gathers what belongs to one axle so that the same loading and sizing code serves front and rear.
// Apart from the flag and the rig pointer, which may be null, the members are references into the
// controller: changing them changes the controller, and an Axle must not outlive it. axle() fills
// them by position, so the order here matters.
struct SuspensionController::Axle
{
    bool front;
    Suspension* rig;
    WheelsControls& options;
    std::vector<Ref<GameObject>>& rims;
    std::vector<Ref<GameObject>>& tires;
    std::vector<Ref<Transform>>& sizeBones;
};

namespace {

// Gives the model name without its number; the ATV flag wins if both flags are set. tireKind
// follows the same order, so rims and tyres come from the same family.
std::string rimKind(const Suspension& rig)
{
    if (rig.ATVWheels)
        return "ATVRim";
    return rig.DirtBikeWheels ? "BikeRim" : "Rim";
}

std::string tireKind(const Suspension& rig)
{
    if (rig.ATVWheels)
        return "ATVTire";
    return rig.DirtBikeWheels ? "BikeTire" : "Tire";
}

// Bike and ATV rigs get wheels even when DontLoadWheels is set.
bool loadsWheels(const Suspension* rig)
{
    return rig && (!rig->DontLoadWheels || rig->DirtBikeWheels || rig->ATVWheels);
}

// Leaves out null holders, so callers can use each entry without a test. The count that decides on
// dually tyres is therefore of holders that exist.
std::vector<Transform*> holdersOf(const Suspension& rig)
{
    std::vector<Transform*> holders;
    for (const Ref<Transform>& holder : rig.WheelHolders)
        if (holder)
            holders.push_back(holder.get());
    return holders;
}

// Dually tyres need a pair of holders on the front and two or four on the rear; elsewhere they would be sent to
// holders that do not exist.
bool duallyFits(bool front, size_t holders)
{
    return front ? holders == 2 : holders == 2 || holders == 4;
}

// A model number the rig's limits allow (0 to iMax, any number not below 0 without a row); else the stock.
bool modelAllowed(const Suspension& rig, const char* valueName, int id)
{
    if (id < 0)
        return false;
    const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(rig.gameObject()->name(), valueName);
    return !row || id <= row->iMax;
}

// The root takes the layer in any case; below it only objects with a mesh renderer do, and the
// others keep theirs.
void setLayerOnRenderers(GameObject& root, int layer)
{
    root.setLayer(layer);
    root.visitTree(true, [layer](GameObject& o) {
        if (o.getComponent<MeshRenderer>())
            o.setLayer(layer);
        return true;
    });
}

// The loop ends only because destroyImmediate removes the child at once; a delayed destroy would
// leave the count unchanged and spin forever. Taking the last child avoids shifting the rest.
void destroyChildren(Transform& holder)
{
    while (holder.childCount() > 0)
        GameObject::destroyImmediate(holder.child(holder.childCount() - 1)->gameObject());
}

// Null entries are normal here, since the loaders store one where no model could be made.
void destroyAll(std::vector<Ref<GameObject>>& objects)
{
    for (const Ref<GameObject>& object : objects)
        if (object)
            GameObject::destroyImmediate(object.get());
    objects.clear();
}

} // namespace

// Tests the exact number, without the fall back to model 0 that createModel has. Kind "Rim" with
// id 3 looks for the folder followed by "Rim3".
bool SuspensionController::modelExists(const std::string& folder, const std::string& kind, int id)
{
    return Content::load(folder + kind + std::to_string(id)) != nullptr;
}

SuspensionController::Axle SuspensionController::axle(bool front)
{
    if (front)
        return {true, CurrentFrontSuspension.get(), FrontWheelsControls, FrontRims, FrontTires, FrontTireSizeBones};
    return {false, CurrentRearSuspension.get(), RearWheelsControls, RearRims, RearTires, RearTireSizeBones};
}

// The option alone is not enough: without a rig, or with a holder count that does not fit, such as
// three at the rear, the axle is treated as having single tyres while the option stays set.
bool SuspensionController::dually(bool front) const
{
    const Suspension* rig = (front ? CurrentFrontSuspension : CurrentRearSuspension).get();
    const WheelsControls& options = front ? FrontWheelsControls : RearWheelsControls;
    return options.duallyTires && rig && duallyFits(front, holdersOf(*rig).size());
}

// Returns null when neither the wanted number nor model 0 exists, so callers must test the result.
// The copy is centred on its parent at unit scale, and callers then shift or scale it.
GameObject* SuspensionController::createModel(const std::string& folder, const std::string& kind, int id,
                                              Transform& parent)
{
    // A number without a model (a template that lost one) shows the stock model rather than nothing.
    const GameObject* original = Content::load(folder + kind + std::to_string(id));
    if (!original)
        original = Content::load(folder + kind + "0");
    if (!original)
        return nullptr;
    GameObject* copy = GameObject::instantiate(*original, &parent);
    copy->setLayer(gameObject()->layer());
    Transform* t = copy->transform();
    t->setLocalPosition(Vector3::zero());
    t->setLocalRotation(Quaternion::identity());
    t->setLocalScale(Vector3::one());
    return copy;
}

void SuspensionController::LoadWheels()
{
    Suspension* front = CurrentFrontSuspension.get();
    if (loadsWheels(front)) {
        if (FrontWheelsControls.TankTracks)
            LoadFrontTankTracks();
        else
            LoadFrontWheels();
    }
    Suspension* rear = CurrentRearSuspension.get();
    if (loadsWheels(rear)) {
        if (RearWheelsControls.TankTracks)
            LoadRearTankTracks();
        else
            LoadRearWheels();
        // Spare wheels use the rear axle's model numbers, so they are loaded after the rear axle,
        // when refused numbers have been put back to stock.
        LoadSpareWheels();
    }
    // Sizing works on the lists the loaders have just filled, so it has to follow them.
    DoWheelsSize();
    if (carController) {
        // Copied after loading because loadAxleWheels may have reset a tyre number to 0.
        carController->FrontInstalledTiresID = FrontWheelsControls.Tire.IntValue;
        carController->RearInstalledTiresID = RearWheelsControls.Tire.IntValue;
    }
    // New wheels take the body's mud and wetness at once, not at the next change of dirt.
    if (auto* body = gameObject()->getComponent<BodyPartsSwitcher>(); body && gameObject()->scene())
        body->RefreshDirtiness();
}

void SuspensionController::LoadFrontWheels()
{
    loadAxleWheels(true);
}

void SuspensionController::LoadRearWheels()
{
    loadAxleWheels(false);
}

// Replaces everything on the axle with new rims and tyres. Without a rig or holders it returns
// before touching the old ones.
void SuspensionController::loadAxleWheels(bool front)
{
    Axle a = axle(front);
    if (!a.rig || a.rig->WheelHolders.empty())
        return;
    // Model numbers the rig does not offer (the garage's rear rim limit, and ids from other players' records on
    // either axle) go back to the stock model.
    if (!modelAllowed(*a.rig, "Rim", a.options.Rim.IntValue))
        a.options.Rim.IntValue = 0;
    if (!modelAllowed(*a.rig, "Tire", a.options.Tire.IntValue))
        a.options.Tire.IntValue = 0;

    const std::vector<Transform*> holders = holdersOf(*a.rig);
    // Both clean-ups are needed when tank tracks were fitted before: their master wheel hangs
    // under the holder and goes here, while the track unit hangs under the controller and is
    // reached only through the rims list.
    for (Transform* holder : holders)
        destroyChildren(*holder);
    destroyAll(a.rims);
    const bool twin = dually(front);

    const std::string rims = rimKind(*a.rig);
    for (Transform* holder : holders) {
        GameObject* rim = createModel(RimsPath, rims, a.options.Rim.IntValue, *holder);
        // A first width only; sizeAxle sets the full scale from the wheel settings.
        if (rim)
            rim->transform()->setLocalScale({twin ? DuallyRimWidthAtLoad : 1.0f, 1.0f, 1.0f});
        a.rims.emplace_back(rim);
    }

    destroyAll(a.tires);
    a.sizeBones.clear();
    // Single tyres are one per holder. Twin tyres make 4 on the front's two holders, and 4 or 8 on
    // the rear's two or four.
    const size_t count = !twin ? holders.size() : front ? holders.size() + 2 : 2 * holders.size();
    const std::string tires = tireKind(*a.rig);
    for (size_t i = 0; i < count; ++i) {
        size_t h = i;
        if (twin) {
            // Neighbouring tyres share a holder. On the front and on a rear with two holders,
            // tyres 0 and 1 go to holder 0 and tyres 2 and 3 to holder 1; with four rear holders,
            // halving the index sends tyres 6 and 7 to holder 3.
            if (front)
                h = i < 2 ? 0 : 1;
            else
                h = holders.size() == 4 ? i / 2 : (i < count / 2 ? 0 : 1);
        }
        GameObject* tire = createModel(TiresPath, tires, a.options.Tire.IntValue, *holders[h]);
        if (tire) {
            setLayerOnRenderers(*tire, gameObject()->layer());
            const float x = twin ? (i == 0 || i == 2 ? DuallyTyreOffset : -DuallyTyreOffset) : 0.0f;
            tire->transform()->setLocalPosition({x, 0.0f, 0.0f});
            // A tyre without this bone adds nothing, so the bone list can be shorter than the tyre
            // list and the two must not be matched by index.
            if (Transform* bone = tire->transform()->find(SizeBoneName))
                a.sizeBones.emplace_back(bone);
        }
        a.tires.emplace_back(tire);
    }
}

void SuspensionController::LoadFrontTankTracks()
{
    loadAxleTracks(true);
}

void SuspensionController::LoadRearTankTracks()
{
    loadAxleTracks(false);
}

// Track units are kept in the rims list, which is how the next load finds and destroys them. The
// tyre and size bone lists stay empty.
void SuspensionController::loadAxleTracks(bool front)
{
    Axle a = axle(front);
    if (!a.rig || a.rig->WheelHolders.empty())
        return;
    const std::vector<Transform*> holders = holdersOf(*a.rig);
    for (Transform* holder : holders)
        destroyChildren(*holder);
    destroyAll(a.rims);
    destroyAll(a.tires);
    a.sizeBones.clear();

    const GameObject* original = Content::load(TankTracksPath);
    for (size_t j = 0; j < holders.size(); ++j) {
        if (!original) {
            // The null entry keeps one rim per holder and stops sizeAxle from treating the axle as
            // having no wheels.
            a.rims.emplace_back(nullptr);
            continue;
        }
        // The unit hangs under the controller, not the holder, so its place has to be copied from
        // the holder in world space.
        GameObject* unit = GameObject::instantiate(*original, transform());
        unit->setLayer(gameObject()->layer());
        unit->transform()->setPosition(holders[j]->position());
        unit->transform()->setLocalRotation(Quaternion::identity());
        if (auto* tracks = unit->getComponent<TankTracksController>()) {
            // A rig with fewer colliders than holders leaves the remaining units with a null
            // collider.
            tracks->wc = j < a.rig->wheelColliders.size() ? a.rig->wheelColliders[j].get() : nullptr;
            tracks->wheelHolder = holders[j];
            if (tracks->MasterWheel) {
                // The master wheel alone moves under the holder and so follows it, while the rest
                // of the unit stays with the controller.
                tracks->MasterWheel->setParent(holders[j], false);
                tracks->MasterWheel->setLocalPosition(Vector3::zero());
                tracks->MasterWheel->setLocalRotation(Quaternion::identity());
            }
        }
        a.rims.emplace_back(unit);
    }
}

// Uses the plain "Rim" and "Tire" models whatever the rig's kind. Both lists keep one entry per
// holder, null where the holder is null, so their indices match SpareWheelHolders.
void SuspensionController::LoadSpareWheels()
{
    if (SpareWheelHolders.empty())
        return;
    for (const Ref<GameObject>& holder : SpareWheelHolders)
        if (holder)
            destroyChildren(*holder->transform());
    destroyAll(SpareRims);
    destroyAll(SpareTires);
    for (const Ref<GameObject>& holder : SpareWheelHolders) {
        SpareRims.emplace_back(
            holder ? createModel(RimsPath, "Rim", RearWheelsControls.Rim.IntValue, *holder->transform()) : nullptr);
        SpareTires.emplace_back(
            holder ? createModel(TiresPath, "Tire", RearWheelsControls.Tire.IntValue, *holder->transform()) : nullptr);
    }
}

void SuspensionController::DoWheelsSize()
{
    sizeAxle(true);
    sizeAxle(false);
}

// Fits rims, tyres and colliders to the axle's width W, radius R and rim size S. It assigns scales
// outright instead of multiplying the old ones, so calling it again gives the same result.
void SuspensionController::sizeAxle(bool front)
{
    Axle a = axle(front);
    if (!a.rig || a.rig->DontLoadWheels)
        return;
    const float W = a.options.WheelsWidth.FloatValue;
    const float R = a.options.WheelsRadius.FloatValue;
    const float S = a.options.RimSize.FloatValue;
    const bool tracks = a.options.TankTracks;
    const bool twin = dually(front);
    if (!tracks) {
        for (const Ref<GameObject>& rim : a.rims)
            if (rim)
                rim->transform()->setLocalScale({twin ? W * DuallyRimWidth : W, S * R, S * R});
        // The bone sits inside a tyre already scaled by W and R, so it needs S alone. With R 1.2
        // and S 0.9 it ends at 1.08, the same as the rim's S * R, if nothing between them is
        // scaled.
        for (const Ref<Transform>& bone : a.sizeBones)
            if (bone)
                bone->setLocalScale({1.0f, S, S});
        for (size_t i = 0; i < a.tires.size(); ++i) {
            GameObject* tire = a.tires[i].get();
            if (!tire)
                continue;
            // Tyres on the right are mirrored so their tread runs the same way as on the left.
            const bool right = transform()->inverseTransformPoint(tire->transform()->position()).x > 0.0f;
            // Even tyres go to the negative side and odd ones to the positive, so the two sharing
            // a holder end up on either side of it. Single tyres multiply this by zero and stay
            // centred.
            const float side = i % 2 == 1 ? 1.0f : -1.0f;
            tire->transform()->setLocalScale({W, R, right ? -R : R});
            tire->transform()->setLocalPosition({W * DuallyTyreOffset * (twin ? 1.0f : 0.0f) * side, 0.0f, 0.0f});
        }
    }
    if (carController)
        for (const Ref<CustomVP::WheelComponent>& wc : a.rig->wheelColliders)
            if (wc) {
                // With tracks the radius setting of the wheels is ignored and the tracks' own
                // factor is used: a default of 0.5 with a factor of 1.2 gives 0.6. The radius is
                // written before the component's ApplySettings is called.
                wc->wheelRadius =
                    a.options.DefaultWheelColliderRadius * (tracks ? a.options.TankTracksWheelCollidersRadius : R);
                wc->ApplySettings();
            }
    // Empty lists mean nothing was loaded on this axle, since failed models still leave null
    // entries. The size then goes on the first two holders themselves.
    const bool noWheels = a.rims.empty() && a.tires.empty();
    if (noWheels)
        for (size_t h = 0; h < std::min<size_t>(2, a.rig->WheelHolders.size()); ++h)
            if (Transform* holder = a.rig->WheelHolders[h].get())
                holder->setLocalScale({W, R, R});
}

// The settings change first because the loaders read their model numbers and the tracks flag from
// them.
void SuspensionController::SetStockWheels()
{
    FrontWheelsControls.SetStock();
    RearWheelsControls.SetStock();
    LoadWheels();
    DoWheelsSize();
}

void SuspensionController::SetRandomWheels()
{
    // SetRandom needs the rig, so an axle without one keeps its present settings.
    if (CurrentFrontSuspension)
        FrontWheelsControls.SetRandom(*CurrentFrontSuspension);
    if (CurrentRearSuspension)
        RearWheelsControls.SetRandom(*CurrentRearSuspension);
    LoadWheels();
    DoWheelsSize();
}
