/*
 * Switches a vehicle between its alternative front and rear rigs and keeps the car controller,
 * wheels and body parts in step with the choice. A selection activates one rig of the list, binds
 * its wheel components into fixed slots of the car controller's wheel list, then applies the rig,
 * loads its wheels and sizes them. Front wheels take slots 0 and 1, rear wheels start at slot 2,
 * or at slot 1 on bikes. The two rig lists, the two selected numbers and the two current rigs are
 * the state the other routines share; FindSuspensions rebuilds all of it from the vehicle's
 * children.
 */
#include "vehicle/suspension/SuspensionController.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/MotorcycleAssistant.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/Suspension.h"

#include <algorithm>

using namespace engine;

void SuspensionController::onCreate()
{
    carController = gameObject()->getComponent<CustomVP::CarController1>();
}

namespace {

// Gives null both for a number outside the list and for an empty slot, so callers need one check
// for either.
Suspension* at(const std::vector<Ref<Suspension>>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// A number that matches no rig switches all of them off.
void activateOnly(const std::vector<Ref<Suspension>>& list, int index)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (Suspension* rig = list[i].get())
            rig->gameObject()->setActive(static_cast<int>(i) == index);
}

// Grows the list with default entries up to the slot and replaces only the wheel component, so an
// existing entry keeps its power, steer and handbrake settings.
void bindWheel(CustomVP::CarController1& car, size_t slot, CustomVP::WheelComponent* wc)
{
    if (car.wheels.size() <= slot)
        car.wheels.resize(slot + 1);
    car.wheels[slot].wc = wc;
}

} // namespace

// Activation comes first and the number is stored only once a rig was found. Loading and sizing
// follow the rig's own ApplySettings, and the body parts check last, when the new rig is in place.
void SuspensionController::SetFrontSuspension(int ID)
{
    if (FrontSuspensions.empty())
        return;
    activateOnly(FrontSuspensions, ID);
    Suspension* rig = at(FrontSuspensions, ID);
    CurrentFrontSuspension = rig;
    if (!rig)
        return;
    if (carController && !rig->wheelColliders.empty()) {
        bindWheel(*carController, 0, rig->wheelColliders[0].get());
        if (rig->wheelColliders.size() > 1)
            bindWheel(*carController, 1, rig->wheelColliders[1].get());
        // Runs after both front slots are bound, so the car controller applies itself to the new
        // wheels and not to those of the rig just switched off.
        carController->ApplySettings();
    }
    frontSuspension = ID;
    rig->ApplySettings();
    LoadWheels();
    DoWheelsSize();
    if (auto* body = gameObject()->getComponent<BodyPartsSwitcher>())
        body->CheckTriggerPartGroups();
}

void SuspensionController::SetRearSuspension(int ID)
{
    if (RearSuspensions.empty())
        return;
    activateOnly(RearSuspensions, ID);
    Suspension* rig = at(RearSuspensions, ID);
    CurrentRearSuspension = rig;
    if (!rig)
        return;
    if (carController && !rig->wheelColliders.empty()) {
        const VehicleDataManager* data = gameObject()->getComponent<VehicleDataManager>();
        const bool bike = data && data->vehicleType == CustomVP::VehicleType::Bike;
        const size_t count = rig->wheelColliders.size();
        if (rig->DirtBikeWheels || bike) {
            // On a bike the single rear wheel follows the front one directly, in slot 1, and the
            // wheel list is not resized to a four-wheeled layout.
            bindWheel(*carController, 1, rig->wheelColliders[0].get());
        } else {
            // Two front slots plus up to four rear ones: two rear wheels give 4 entries and four
            // give 6. The list is sized before binding, because entries added here get rear-wheel
            // settings while those added by bindWheel are plain defaults.
            SetupCarController(static_cast<int>(std::min<size_t>(count, 4)) + 2);
            bindWheel(*carController, 2, rig->wheelColliders[0].get());
            // A one-wheel rear rig on a four-wheeled vehicle leaves the right slot unbound rather than reading past
            // its own list.
            bindWheel(*carController, 3, count > 1 ? rig->wheelColliders[1].get() : nullptr);
            if (count > 3) {
                bindWheel(*carController, 4, rig->wheelColliders[2].get());
                bindWheel(*carController, 5, rig->wheelColliders[3].get());
            }
        }
    }
    rearSuspension = ID;
    rig->ApplySettings();
    LoadWheels();
    DoWheelsSize();
    refreshBodyParts();
}

void SuspensionController::NextFrontSuspension()
{
    // With three rigs the step from 1 to 2 passes (1 <= 1) and 2 is the end. The size is cast to
    // int before subtracting, so an empty list gives -2 instead of wrapping to a huge number.
    if (frontSuspension <= static_cast<int>(FrontSuspensions.size()) - 2)
        SetFrontSuspension(++frontSuspension);
}

void SuspensionController::PrevFrontSuspension()
{
    if (frontSuspension > 0)
        SetFrontSuspension(--frontSuspension);
}

void SuspensionController::NextRearSuspension()
{
    if (rearSuspension <= static_cast<int>(RearSuspensions.size()) - 2)
        SetRearSuspension(++rearSuspension);
}

void SuspensionController::PrevRearSuspension()
{
    if (rearSuspension > 0)
        SetRearSuspension(--rearSuspension);
}

// Fits the list to the wanted length from its end. Added entries are rear wheels: powered when the
// car is rear-driven, steered inversely and held by the handbrake. Entries that stay are not
// touched, so going from 4 to 6 adds two and going back drops those two.
void SuspensionController::SetupCarController(int WheelsNumber)
{
    if (!carController)
        return;
    std::vector<CustomVP::_Wheel>& wheels = carController->wheels;
    while (static_cast<int>(wheels.size()) < WheelsNumber) {
        CustomVP::_Wheel wheel;
        wheel.power = carController->RWD;
        wheel.inverseSteer = true;
        wheel.handbrake = true;
        wheels.push_back(wheel);
    }
    while (static_cast<int>(wheels.size()) > WheelsNumber)
        wheels.pop_back();
}

// The result is a separate list of raw pointers, front rigs before rear ones, with empty slots
// left out. It stays as it was when the rig lists change, but it does not keep the rigs alive.
std::vector<Suspension*> SuspensionController::getAllSuspensions() const
{
    std::vector<Suspension*> all;
    for (const auto* list : {&FrontSuspensions, &RearSuspensions})
        for (const Ref<Suspension>& rig : *list)
            if (rig)
                all.push_back(rig.get());
    return all;
}

std::vector<GameObject*> SuspensionController::GetAllWheels() const
{
    std::vector<GameObject*> all;
    for (const auto* list : {&FrontRims, &RearRims})
        for (const Ref<GameObject>& wheel : *list)
            if (wheel)
                all.push_back(wheel.get());
    return all;
}

// The radius option is a factor on the axle's default collider radius: 0.4 x 1.25 poses the wheels
// with 0.5.
void SuspensionController::UpdateSuspensions(float SteerAngle, float rpm)
{
    if (CurrentFrontSuspension)
        CurrentFrontSuspension->UpdateSuspension(
            SteerAngle, FrontWheelsControls.DefaultWheelColliderRadius * FrontWheelsControls.WheelsRadius.FloatValue,
            rpm);
    if (CurrentRearSuspension)
        CurrentRearSuspension->UpdateSuspension(
            SteerAngle, RearWheelsControls.DefaultWheelColliderRadius * RearWheelsControls.WheelsRadius.FloatValue,
            rpm);
}

void SuspensionController::onUpdate()
{
    // This case poses only when there is no car controller, while the trailered one below poses
    // regardless. Both pass zero steer and zero rpm.
    if (UpdateSuspensionInUpdate && !carController)
        UpdateSuspensions(0.0f, 0.0f);
    if (multiplayerTraileredCar)
        UpdateSuspensions(0.0f, 0.0f);
}

// One-way: nothing here restores the removed parts, and the flag makes a second call do nothing.
// The wheel objects go whole, not just their components, so from then on the rigs are posed
// through UpdateSuspensions.
void SuspensionController::TurnToMultiplayerCar()
{
    if (multiplayerCar)
        return;
    for (CustomVP::WheelComponent* wheel : gameObject()->getComponentsInChildren<CustomVP::WheelComponent>(true))
        GameObject::destroy(wheel->gameObject());
    for (TankWheelCollider* wheel : gameObject()->getComponentsInChildren<TankWheelCollider>(true))
        GameObject::destroy(wheel->gameObject());
    if (RigidBody* body = gameObject()->getComponent<RigidBody>()) {
        body->setMass(MultiplayerCarMass);
        body->setUseGravity(false);
    }
    if (CustomVP::CarController1* car = gameObject()->getComponent<CustomVP::CarController1>())
        GameObject::destroyImmediate(car);
    gameObject()->removeComponent<CustomVP::TankController>();
    // Another player's bike leans from the steering its owner sends, never from this player's input.
    if (CustomVP::MotorcycleAssistant* bike = gameObject()->getComponent<CustomVP::MotorcycleAssistant>())
        bike->multiplayer = true;
    multiplayerCar = true;
}

void SuspensionController::SetStockSuspensionsValues()
{
    for (Suspension* rig : getAllSuspensions()) {
        for (SuspensionValue* value : rig->GetControlValues()) {
            // Limits are looked up by the rig object's name, not by its SuspensionName, so
            // renaming the object loses its rows.
            const SuspensionControlLimit* row =
                SuspensionControlLimits::getLimit(rig->gameObject()->name(), value->ValueName);
            // Values without a row, or that the player may not change, keep what they have. The
            // others take both the float and the integer stock, whatever their type.
            if (row && row->ModifiableByPlayer) {
                value->FloatValue = row->fDef;
                value->IntValue = row->iDef;
            }
        }
        rig->ApplySettings();
    }
    SetStockWheels();
}

// Both selections go back to rig 0, whatever was active before.
void SuspensionController::FindSuspensions()
{
    Log::info(FindSuspensionsLog);
    carController = gameObject()->getComponent<CustomVP::CarController1>();
    FrontSuspensions.clear();
    RearSuspensions.clear();
    // The order in which the rigs are found becomes their number, and saved records select by that
    // number, so reordering the children changes which rig an old record picks. Any side other
    // than Front counts as rear.
    for (Suspension* rig : gameObject()->getComponentsInChildren<Suspension>(true))
        (rig->side == Side::Front ? FrontSuspensions : RearSuspensions).push_back(rig);
    frontSuspension = 0;
    rearSuspension = 0;
    SetFrontSuspension(0);
    SetRearSuspension(0);
    refreshBodyParts();
}

void SuspensionController::refreshBodyParts()
{
    if (auto* body = gameObject()->getComponent<BodyPartsSwitcher>()) {
        body->CheckDynamicParts();
        body->CheckTriggerPartGroups();
    }
}

// The reference is taken by value because the routine outlives the call that started it. It is
// tested after the wait, since the object may have been destroyed in the meantime.
Routine SuspensionController::ForcedDestroy(Ref<GameObject> go)
{
    co_await waitFrame();
    if (go)
        GameObject::destroyImmediate(go.get());
}

// Replaces each rig by a new copy of its template and carries over place, scale, name and tuning
// values. A rig whose template does not load stays as it is.
void SuspensionController::UpdateRigTemplates()
{
    for (Suspension* old : getAllSuspensions()) {
        GameObject* rigObject = old->gameObject();
        const GameObject* original = Content::load(SuspensionsPath + rigObject->name());
        if (!original)
            continue;
        Transform* oldTransform = rigObject->transform();
        Transform* parent = oldTransform->parent();
        GameObject* fresh =
            GameObject::instantiate(*original, oldTransform->position(), oldTransform->rotation(), parent);
        const int layer = gameObject()->layer();
        fresh->setLayer(layer);
        // Below the root only objects with a mesh renderer take the vehicle's layer; the others
        // keep the one from their template.
        fresh->visitTree(true, [layer](GameObject& o) {
            if (o.getComponent<MeshRenderer>())
                o.setLayer(layer);
            return true;
        });
        fresh->transform()->setLocalScale(oldTransform->localScale());
        // The name is the key for the template path and for the limits rows, so the copy must bear
        // exactly the old one.
        fresh->setName(rigObject->name());
        if (Suspension* rig = fresh->getComponent<Suspension>()) {
            std::vector<SuspensionValue> values;
            // The values are copied out because the list points into the old rig, which is about
            // to be destroyed.
            for (const SuspensionValue* value : old->GetControlValues())
                values.push_back(*value);
            rig->SetControlValues(values);
        }
        // The old rig lives until the routine's wait is over. Detaching it now keeps
        // FindSuspensions, which searches the children below, from listing it beside its
        // replacement.
        oldTransform->setParent(nullptr);
        startRoutine(ForcedDestroy(rigObject));
    }
    FindSuspensions();
    Content::releaseUnused();
}
