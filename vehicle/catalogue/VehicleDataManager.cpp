/*
 * Moves a vehicle's state between its live components and a text record kept under VehicleID, and
 * also handles taps on the vehicle and carrying it on a trailer. The record is nested: the
 * suspension, body and car controller each export their own text, which becomes a field of the
 * outer record. Full saves and loads handle the whole record, while the narrower saves read the
 * stored one, change a few values of one nested text and write it back, all of them ending in
 * store(). For a trailer ride the vehicle is first aligned, then joined, then stripped if it is to
 * be a dummy.
 */
#include "vehicle/catalogue/VehicleDataManager.h"

#include "core/DataStore.h"
#include "core/Utility1.h"
#include "core/XmlSerialization.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/CarControllerData.h"
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/services/DrivingSceneServices.h"
#include "vehicle/services/GarageServices.h"
#include "vehicle/services/MultiplayerServices.h"
#include "vehicle/suspension/SuspensionController.h"

namespace {

// A nested record is taken only when it reads: a text from a peer or a cloud restore that does not keeps the
// component as it is, with one line saying which.
template <class Record> bool readsAs(const std::optional<std::string>& text, const char* what)
{
    // A missing text is not worth a warning: the record simply has nothing for that component.
    if (!text)
        return false;
    // The parsed result is dropped on purpose. ImportData takes the text itself, so this is a
    // trial run that keeps an unreadable text from reaching the component.
    if (XmlSerialization::DeserializeData<Record>(*text))
        return true;
    engine::Log::warning(std::string("Vehicle record: the ") + what + " record does not read; it keeps its state");
    return false;
}

// Two taps on the same vehicle closer than this offer to follow it.
constexpr float doubleTapTime = 0.5f;

// The collider a finger went down on this frame, seen through the main camera, when the finger is not on a widget;
// found once a frame for every vehicle.
struct FrameTap
{
    // Starts at -1 so that the very first frame is not taken for one already searched.
    int frame = -1;
    engine::Ref<engine::Collider> hit;
};

// The first vehicle to ask in a frame does the search and the others get the stored answer, so the
// ray is not cast again for each vehicle.
engine::Collider* tappedCollider()
{
    FrameTap& tap = engine::Runtime::current().state<FrameTap>();
    if (tap.frame == engine::Time::frameCount())
        return tap.hit.get();
    // The frame is stamped and the hit cleared before the search, so a miss or a missing camera is
    // remembered for the frame as well.
    tap.frame = engine::Time::frameCount();
    tap.hit = nullptr;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return nullptr;
    // The first new touch that hits a collider wins. A touch that is on a widget or hits nothing
    // does not end the search; the next finger is tried.
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.phase != engine::TouchPhase::Began)
            continue;
        if (engine::UiSystem* ui = engine::UiSystem::current(); ui && ui->isPointerOverUi(touch.position))
            continue;
        engine::RaycastHit hit;
        // Triggers are ignored, so an invisible trigger volume in front of a vehicle does not
        // swallow the tap.
        if (engine::Physics::raycast(camera->screenPointToRay(touch.position), hit, engine::Physics::Infinity,
                                     engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
            tap.hit = hit.collider;
            break;
        }
    }
    return tap.hit.get();
}

// The vehicle a collider belongs to: the nearest data manager at or above it.
const VehicleDataManager* ownerOf(const engine::Collider& collider)
{
    // The walk begins at the collider's own object, so a vehicle placed under another object that
    // has a manager still answers for its own colliders.
    for (const engine::Transform* t = collider.transform(); t; t = t->parent())
        if (const auto* manager = t->gameObject()->getComponent<VehicleDataManager>())
            return manager;
    return nullptr;
}

} // namespace

void VehicleDataManager::onStart()
{
    const GarageServices* garage = GarageServices::get();
    // Without garage services this stays null, and OnTap then takes its driving branch.
    menuManager = garage ? garage->Menu() : nullptr;
}

void VehicleDataManager::onUpdate()
{
    if (engine::Input::touchCount() == 0)
        return;
    // Every vehicle sees the same hit; comparing the owner with this lets only the tapped one
    // react.
    if (const engine::Collider* hit = tappedCollider(); hit && ownerOf(*hit) == this)
        OnTap();
}

void VehicleDataManager::OnTap()
{
    if (GarageServices* garage = GarageServices::get(); garage && menuManager) {
        // The vehicle itself stays the pick when it rides nothing, or when the trailer's object
        // has no data manager.
        VehicleDataManager* pick = this;
        if (const engine::GameObject* trailer = trailerImOn.get())
            if (auto* own = trailer->getComponent<VehicleDataManager>())
                pick = own;
        garage->ChangeCurrentVehicle(menuManager, *pick);
        return;
    }
    const float now = engine::Time::gameTime();
    const MultiplayerServices* rooms = MultiplayerServices::get();
    const engine::Ref<VehicleNetView> view = rooms ? rooms->NetViewOf(*gameObject()) : nullptr;
    VehicleLoader* loader = VehicleLoader::Instance.get();
    // The first tap has none before it, even in the first half second of a drive.
    const bool second = tappedBefore_ && now - lastTapTime < doubleTapTime;
    // view can only be non-null when rooms is, so testing view first also guards the calls through
    // rooms. Without drone mode, or on the player's own vehicle, a double tap does nothing here.
    if (second && loader && loader->droneMode && view && !rooms->IsMine(view)) {
        loader->carToFollow = gameObject();
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->ShowFollowVehicleWindow(rooms->OwnerName(view));
    }
    // Stored after the comparison, and after every tap in this branch. Taps at 10.0 and 10.4 are
    // 0.4 apart and count as a double tap; a third at 10.8 is measured from 10.4 and counts again.
    // Taps at 10.0 and 10.5 do not, because the gap must be below 0.5.
    lastTapTime = now;
    tappedBefore_ = true;
}

// The one place in this class that writes to the data store, so the guard against an empty text
// covers full and partial saves alike.
void VehicleDataManager::store(const VehicleData& record) const
{
    const std::string text = XmlSerialization::SerializeData(record);
    // The writer gives an empty text for a record no reader would take back; keep the stored one then.
    if (text.empty())
        return;
    DataStore::SetString(VehicleID, text);
}

// Starts from an empty record, not from the stored one, so whatever is not filled in here is gone
// from the store afterwards. A component that is not on the vehicle at this moment leaves its
// nested text unset, so the save belongs before TurnIntoDummyCar, which removes the suspension and
// the car controller.
void VehicleDataManager::SaveVehicleData()
{
    VehicleData record;
    if (!isTrailer()) {
        if (auto* suspension = gameObject()->getComponent<SuspensionController>())
            record.SuspensionControllerXMLData = suspension->ExportData();
        if (auto* car = gameObject()->getComponent<CustomVP::CarController1>())
            record.CarControllerXMLData = car->ExportData();
        if (auto* body = gameObject()->getComponent<BodyPartsSwitcher>())
            record.BodyPartsSwitcherXMLData = body->ExportData();
    }
    record.PurchasedPartsList = PurchasedPartsList;
    record.VehicleName = gameObject()->name();
    // Written for every vehicle, but read back only for trailers.
    record.equippedTrailer = equipped;
    store(record);
}

// The outer record is parsed completely before anything live is touched. After that each nested
// text stands alone: one that does not read leaves its component as it is, the others are still
// applied, and the result is still true.
bool VehicleDataManager::LoadVehicleData()
{
    const std::optional<std::string> text = DataStore::GetString(VehicleID);
    if (!text || text->empty())
        return false;
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(*text);
    if (!record)
        return false;
    if (isTrailer()) {
        equipped = record->equippedTrailer;
    } else {
        auto* suspension = gameObject()->getComponent<SuspensionController>();
        if (suspension && readsAs<SuspensionControllerData>(record->SuspensionControllerXMLData, "suspension"))
            suspension->ImportData(*record->SuspensionControllerXMLData);
        // The body needs no trial parse, because its ImportData reports by its return value
        // whether the text was taken.
        if (auto* body = gameObject()->getComponent<BodyPartsSwitcher>(); body && record->BodyPartsSwitcherXMLData)
            if (!body->ImportData(*record->BodyPartsSwitcherXMLData))
                engine::Log::warning("Vehicle record: the body record does not read; it keeps its state");
        auto* car = gameObject()->getComponent<CustomVP::CarController1>();
        if (car && readsAs<CustomVP::CarControllerData>(record->CarControllerXMLData, "car controller"))
            car->ImportData(*record->CarControllerXMLData);
    }
    // The stored list replaces the live one, it is not merged with it. Parts added since the last
    // save are dropped by a load.
    PurchasedPartsList = std::move(record->PurchasedPartsList);
    return true;
}

void VehicleDataManager::LoadVehicleDataFromString(const std::string& vehicleDataString)
{
    // Returns nothing, so that a void method can log and leave in a single return statement.
    const auto fail = [](const std::string& why) {
        engine::Log::error("Could not load vehicle data from string: " + why);
    };
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(vehicleDataString);
    if (!record)
        return fail("the record does not read");
    if (isTrailer()) {
        equipped = record->equippedTrailer;
        return;
    }
    auto* suspension = gameObject()->getComponent<SuspensionController>();
    auto* body = gameObject()->getComponent<BodyPartsSwitcher>();
    // Both components are checked before either is changed, so a vehicle lacking one of them keeps
    // its whole state.
    if (!suspension || !body)
        return fail(!suspension ? "no suspension controller" : "no body parts switcher");
    if (!readsAs<SuspensionControllerData>(record->SuspensionControllerXMLData, "suspension"))
        return fail("no readable suspension record");
    suspension->ImportData(*record->SuspensionControllerXMLData);
    // The suspension has already been imported by now. A missing or unreadable body text is only
    // logged, and the new suspension state stays.
    if (!record->BodyPartsSwitcherXMLData || !body->ImportData(*record->BodyPartsSwitcherXMLData))
        return fail("no readable body record");
}

VehicleData VehicleDataManager::GetVehicleData() const
{
    VehicleData record;
    record.VehicleName = gameObject()->name();
    // For a trailer the result holds just the name.
    if (!isTrailer()) {
        if (auto* suspension = gameObject()->getComponent<SuspensionController>())
            record.SuspensionControllerXMLData = suspension->ExportData();
        if (auto* car = gameObject()->getComponent<CustomVP::CarController1>())
            record.CarControllerXMLData = car->ExportData();
    }
    return record;
}

// Parses the outer record, then the body text inside it, lets the edit change that copy and packs
// both layers again. Needs a readable stored record and a body component; otherwise it returns
// silently, so a partial save never creates a record.
void VehicleDataManager::rewriteStoredBody(const std::function<void(BodyPartsData&, const BodyPartsSwitcher&)>& edit)
{
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(VehicleID));
    auto* body = gameObject()->getComponent<BodyPartsSwitcher>();
    if (!record || !body)
        return;
    std::optional<BodyPartsData> stored =
        XmlSerialization::DeserializeData<BodyPartsData>(record->BodyPartsSwitcherXMLData);
    if (!stored)
        return;
    edit(*stored, *body);
    const std::string nested = XmlSerialization::SerializeData(*stored);
    // An inner text that could not be written would wipe the stored body, so the old record is
    // kept instead.
    if (nested.empty())
        return;
    record->BodyPartsSwitcherXMLData = nested;
    // Everything outside the body text goes back as it was read, including the stored purchase
    // list, even if the live list has changed.
    store(*record);
}

void VehicleDataManager::SaveOnlyGlossinessData()
{
    rewriteStoredBody([](BodyPartsData& stored, const BodyPartsSwitcher& body) {
        // Both values come from the live body, so they must be set there before this save is
        // called.
        stored.GlossyPaint = body.GlossyPaint;
        stored.GlossyPaintPurchased = body.GlossyPaintPurchased;
    });
}

void VehicleDataManager::SaveOnlyDirtinessData()
{
    rewriteStoredBody([](BodyPartsData& stored, const BodyPartsSwitcher& body) { stored.Dirtiness = body.Dirtiness; });
}

// Works like rewriteStoredBody, on the car controller's text. It needs the live controller, so it
// does nothing on a vehicle without one.
void VehicleDataManager::rewriteStoredCar(
    const std::function<void(CustomVP::CarControllerData&, const CustomVP::CarController1&)>& edit)
{
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(VehicleID));
    auto* car = gameObject()->getComponent<CustomVP::CarController1>();
    if (!record || !car)
        return;
    std::optional<CustomVP::CarControllerData> stored =
        XmlSerialization::DeserializeData<CustomVP::CarControllerData>(record->CarControllerXMLData);
    if (!stored)
        return;
    edit(*stored, *car);
    const std::string nested = XmlSerialization::SerializeData(*stored);
    if (nested.empty())
        return;
    record->CarControllerXMLData = nested;
    store(*record);
}

void VehicleDataManager::SaveDualliesData()
{
    rewriteStoredCar([](CustomVP::CarControllerData& stored, const CustomVP::CarController1& car) {
        stored.frontDuallyPurchased = car.frontDuallyPurchased;
        stored.rearDuallyPurchased = car.rearDuallyPurchased;
    });
}

void VehicleDataManager::SaveOnlyGearingData()
{
    rewriteStoredCar([](CustomVP::CarControllerData& stored, const CustomVP::CarController1& car) {
        stored.GearingStage = car.GearingStage;
        stored.GearRatios = car.GearRatios;
        stored.LowGearRatio = car.LowGearRatio;
    });
}

void VehicleDataManager::SaveOnlyWrapData()
{
    // The layer still in the editor is not part of the body: only what was baked is stored.
    rewriteStoredBody([](BodyPartsData& stored, const BodyPartsSwitcher& body) {
        stored.Wraps = body.WrapLayers;
        stored.WrapLayerCount = body.WrapLayerCount;
        // Always 0, whatever the live body holds; the two lines above are the ones copied from it.
        stored.WrapID = 0;
    });
}

// Same two-layer rewrite as the body and car versions, but on the suspension text, and unlike them
// it also replaces the stored purchase list with the live one.
void VehicleDataManager::SaveOnlyWheelsData(
    const std::function<void(WheelsControls& stored, const WheelsControls& live)>& edit)
{
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(VehicleID));
    auto* suspension = gameObject()->getComponent<SuspensionController>();
    if (!record || !suspension)
        return;
    std::optional<SuspensionControllerData> stored =
        XmlSerialization::DeserializeData<SuspensionControllerData>(record->SuspensionControllerXMLData);
    if (!stored)
        return;
    // A record without an axle's options starts that axle from the stock ones.
    if (!stored->FrontWheelsControls)
        stored->FrontWheelsControls.emplace();
    if (!stored->RearWheelsControls)
        stored->RearWheelsControls.emplace();
    // The edit runs once per axle and is not told which one it has, so it must be written to suit
    // either or rely on the order of the calls.
    edit(*stored->FrontWheelsControls, suspension->FrontWheelsControls);
    edit(*stored->RearWheelsControls, suspension->RearWheelsControls);
    const std::string nested = XmlSerialization::SerializeData(*stored);
    if (nested.empty())
        return;
    record->SuspensionControllerXMLData = nested;
    // What was bought for the wheels is stored with them; the list only ever holds what was paid for.
    record->PurchasedPartsList = PurchasedPartsList;
    store(*record);
}

engine::Vector3 VehicleDataManager::AlignOnTrailer(engine::GameObject& trailer)
{
    engine::Transform* vehicle = transform();
    engine::Transform* deck = trailer.transform();
    const DrivingSceneServices* scene = DrivingSceneServices::get();
    const std::optional<DrivingSceneServices::Trailer> hitch = scene ? scene->TrailerOf(trailer) : std::nullopt;
    // Turned before any position is measured: the rotation swings the wheels around the vehicle's
    // origin, and a centre taken earlier would no longer be true.
    vehicle->setRotation(deck->rotation());
    engine::Vector3 centre = vehicle->position();
    // A tank skips the wheel average and is placed by its own origin.
    if (!gameObject()->getComponent<CustomVP::TankController>()) {
        engine::Vector3 sum;
        int count = 0;
        if (const auto* suspension = gameObject()->getComponent<SuspensionController>()) {
            // Empty wheel slots are left out of both the sum and the count, so they do not pull
            // the average towards the world origin.
            for (const engine::GameObject* wheel : suspension->GetAllWheels())
                if (wheel) {
                    sum = sum + wheel->transform()->position();
                    ++count;
                }
        } else {
            // Without a suspension controller, as on a vehicle already made a dummy, the wheel
            // components below the root give the positions.
            for (const CustomVP::WheelComponent* wheel :
                 gameObject()->getComponentsInChildren<CustomVP::WheelComponent>()) {
                sum = sum + wheel->transform()->position();
                ++count;
            }
        }
        // With no wheels found the vehicle's own position stays in use, which also avoids dividing
        // by zero.
        if (count > 0)
            centre = sum / static_cast<float>(count);
        // The length is squared, so 1e-10 means a centre within 0.00001 units of the world origin;
        // the vehicle's own position is used in that case.
        if (centre.sqrMagnitude() < 1e-10f)
            centre = vehicle->position();
    }
    const engine::Vector3 deckCentre = hitch ? hitch->center : engine::Vector3::zero();
    // Moves the origin by the gap between the two centres. With the vehicle at x = 10, its wheel
    // centre at 10.5 and the deck centre at 20, the new x is 10 + 20 - 10.5 = 19.5, which puts the
    // wheel centre at 20.
    vehicle->setPosition(vehicle->position() + deck->transformPoint(deckCentre) - centre);
    Utility1::AlignHeightOnTrailer(vehicle, deck);
    // Read after the height step, so the result includes any change made there.
    return deck->inverseTransformPoint(vehicle->position());
}

void VehicleDataManager::LoadOnTrailer(engine::GameObject& trailer, bool turnToDummy)
{
    // Comes before the joint, so that the vehicle is held where it was aligned. It also has to
    // come before the stripping below, because the alignment looks for the tank and suspension
    // components to decide how to find the centre.
    AlignOnTrailer(trailer);
    auto* hold = gameObject()->addComponent<engine::ConfigurableJoint>();
    hold->setConnectedBody(trailer.getComponent<engine::RigidBody>());
    joint = hold;
    using Motion = engine::ConfigurableJointMotion;
    hold->xMotion = Motion::Locked;
    hold->zMotion = Motion::Locked;
    // Height is the one direction with play, up to the limit of 0.5; the other two are fixed to
    // the trailer.
    hold->yMotion = Motion::Limited;
    hold->linearLimit.limit = 0.5f;
    // A dummy may rock within the angle limits set below, from -15 to 15 about x and up to 25
    // about z. Otherwise both axes are locked and those limits have no effect.
    hold->angularXMotion = turnToDummy ? Motion::Limited : Motion::Locked;
    hold->angularZMotion = turnToDummy ? Motion::Limited : Motion::Locked;
    hold->angularYMotion = Motion::Locked;
    hold->lowAngularXLimit.limit = -15.0f;
    hold->highAngularXLimit.limit = 15.0f;
    hold->angularZLimit.limit = 25.0f;
    // The wheels stand on the deck: the two bodies still collide.
    hold->setEnableCollision(true);
    if (turnToDummy) {
        TurnIntoDummyCar();
        if (auto* body = gameObject()->getComponent<engine::RigidBody>()) {
            // The original mass is noted once, with 0 meaning not noted yet, so repeated loading
            // does not scale it again. With a mass of 2000 and a modifier of 0.5 every load gives
            // 1000, never 500.
            if (startMass == 0.0f)
                startMass = body->mass();
            body->setMass(massOnTrailerModifier * startMass);
        }
    }
    // OnTap reads this in the garage to select the trailer in place of its load.
    trailerImOn = &trailer;
    // Told last, when the vehicle is in place, joined and, if asked for, already a dummy.
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->VehicleLoadedOnTrailer(trailer, *gameObject());
}

// There is no way back in this class: the removed components take their live state with them, and
// GetVehicleData afterwards yields only the name. The data manager itself stays, so the vehicle
// can still be tapped.
void VehicleDataManager::TurnIntoDummyCar()
{
    engine::GameObject& vehicle = *gameObject();
    vehicle.removeComponent<CustomVP::CarController1>();
    vehicle.removeComponent<CustomVP::TankController>();
    vehicle.removeComponent<CustomVP::CarEffects>();
    vehicle.removeComponent<SuspensionController>();
    // The net view and the driver belong to services that may be absent, for example outside a
    // multiplayer session, so each is asked for only when its service exists.
    if (MultiplayerServices* rooms = MultiplayerServices::get())
        rooms->RemoveNetView(vehicle);
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->RemoveDriver(vehicle);
    vehicle.removeComponent<LightsController>();
    vehicle.removeComponent<EngineController>();
}
