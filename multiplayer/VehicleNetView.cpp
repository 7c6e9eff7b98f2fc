/*
 * Keeps one player's vehicle alike on the clients of a room. On the owner's side the frame update
 * sends a status text at intervals and the saved record, while the stream writer packs the pose
 * and optional trailer, ride and drone values behind a bit mask. On a remote copy the stream
 * reader and the call handlers mostly store targets, and the frame and physics updates ease the
 * visible objects toward them. Handlers are registered at creation, before start caches the
 * sibling components, so a handler may find those references still empty. IsMine decides which
 * side an instance plays.
 */
#include "multiplayer/VehicleNetView.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/Utility1.h"
#include "core/XmlSerialization.h"
#include "multiplayer/ChatBox.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/MultiplayerProvider.h"
#include "multiplayer/PlayerInfoUI.h"
#include "multiplayer/RammingChecker.h"
#include "multiplayer/RigidbodyNetView.h"
#include "multiplayer/VehicleStatus.h"
#include "platform/core/ComponentOf.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/MotorcycleAssistant.h"
#include "vehicle/physics/RoutesAndRacesServices.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/services/DrivingSceneServices.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace engine;
using wire::RpcTarget;

namespace {

bool inRoom()
{
    // No client yet counts as being outside a room.
    const RealtimeClient* client = RealtimeClient::existing();
    return client && client->InRoom();
}

bool inMenu()
{
    std::string scene = SceneManager::activeSceneName();
    std::transform(scene.begin(), scene.end(), scene.begin(), [](unsigned char c) { return std::tolower(c); });
    return scene == "menu";
}

// A vehicle template of the catalogue: the only text from another player that becomes a content path.
bool catalogueVehicle(const std::string& name)
{
    // Length and path characters are tested before the catalogue is listed, so "a/b" or a name of
    // 65 characters is refused early. What remains must equal a catalogue name exactly, including
    // case.
    if (name.empty() || name.size() > 64 || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return false;
    const std::vector<std::string> names = Content::templatesIn("Vehicles");
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Returns null both for a name outside the catalogue and for a template that does not load, so
// callers must test the result before using it.
GameObject* spawnCatalogueVehicle(const std::string& name, const Vector3& at, const Quaternion& turn)
{
    if (!catalogueVehicle(name)) {
        Log::warning("Multiplayer: another player named no vehicle of the catalogue: " + name);
        return nullptr;
    }
    GameObject* original = Content::load(VehicleLoader::VehiclesPath + name);
    if (!original)
        return nullptr;
    GameObject* made = GameObject::instantiate(*original, at, turn);
    made->setName(name);
    // A replica is for show: nothing of it sends, and it never answers calls of its own.
    made->removeComponent<VehicleNetView>();
    made->removeComponent<RigidbodyNetView>();
    made->removeComponent<NetworkView>();
    return made;
}

// What the dummy of a carried vehicle keeps: its merged body and its rig posed by rays, nothing that drives, sounds,
// lights, rides a figure or talks.
void stripToDisplay(GameObject& vehicle)
{
    // The suspension controller is kept and only flagged as carried, since it still has to pose
    // the rig after the body and drive components are gone.
    if (auto* suspension = vehicle.getComponent<SuspensionController>())
        suspension->multiplayerTraileredCar = true;
    vehicle.removeComponent<RigidBody>();
    vehicle.removeComponent<CustomVP::CarController1>();
    vehicle.removeComponent<CustomVP::CarEffects>();
    vehicle.removeComponent<BodyPartsSwitcher>();
    vehicle.removeComponent<VehicleNetView>();
    vehicle.removeComponent<RigidbodyNetView>();
    vehicle.removeComponent<NetworkView>();
    if (DrivingSceneServices* scene = DrivingSceneServices::get())
        scene->RemoveDriver(vehicle);
    vehicle.removeComponent<LightsController>();
    vehicle.removeComponent<RammingChecker>();
    vehicle.removeComponent<EngineController>();
    // The whole wheel object goes here, not just its component, unlike the removals above.
    for (CustomVP::WheelComponent* wheel : vehicle.getComponentsInChildren<CustomVP::WheelComponent>(true))
        GameObject::destroy(wheel->gameObject());
}

std::string expanded(const std::string& text)
{
    // Takes plain text as well as compressed: plain text is passed through unchanged.
    return Utility1::IsXMLDataCompressed(text) ? Utility1::DecompressXMLData(text) : text;
}

} // namespace

// --- views ----------------------------------------------------------------------------------------------------------

NetworkView* VehicleNetView::netView() const
{
    return gameObject()->getComponent<NetworkView>();
}

bool VehicleNetView::IsMine() const
{
    // The network view's answer counts only in a room and once the view has a non-zero ID. Before
    // that, or outside a room, the isMine field decides, so a vehicle driven alone can still count
    // as the player's own.
    const NetworkView* view = netView();
    if (view && inRoom() && view->viewID != 0)
        return view->IsMine();
    return isMine;
}

int VehicleNetView::OwnerActor() const
{
    // Without a network view the answer is 0.
    const NetworkView* view = netView();
    return view ? view->ownerActor : 0;
}

void VehicleNetView::refreshOwnerName()
{
    const NetworkView* view = inRoom() ? netView() : nullptr;
    const RealtimePlayer* owner = view ? view->Owner() : nullptr;
    if (!owner)
        return;
    // A missing key or a value that is not a string leaves the last known name in place, so a name
    // already shown is not blanked.
    const auto it = owner->customProperties.find(MultiplayerManager::DisplayNameKey);
    const std::string* shown = it == owner->customProperties.end() ? nullptr : std::get_if<std::string>(&it->second);
    if (shown && *shown != ownerName)
        ownerName = *shown;
}

bool VehicleNetView::remoteInRoom() const
{
    return !IsMine() && inRoom();
}

VehicleNetView* VehicleNetView::FindNetViewByID(const std::string& id)
{
    const RealtimeClient* client = RealtimeClient::existing();
    if (!client)
        return nullptr;
    // The ID is the owner's actor number as decimal text, so "3" finds actor 3 but "03" finds
    // nobody. An owner can have other views too, so those without a vehicle component are passed
    // over.
    for (NetworkView* view : client->AllViews())
        if (std::to_string(view->ownerActor) == id)
            if (auto* vehicle = view->gameObject()->getComponent<VehicleNetView>())
                return vehicle;
    return nullptr;
}

// --- life cycle -----------------------------------------------------------------------------------------------------

void VehicleNetView::onCreate()
{
    MultiplayerProvider::Provide();
    registerCalls();
    // Handlers are registered just above even when the component is then switched off, so
    // registration does not depend on the room or the scene.
    if (!inRoom() || inMenu())
        setEnabled(false);
}

void VehicleNetView::onStart()
{
    // Start clears any earlier smoothing state, and the next complete stream reading places the
    // copy directly instead of easing it there.
    m_firstTake = true;
    m_PositionControl = {};
    m_RotationControl = {};
    GameObject* self = gameObject();
    rb = self->getComponent<RigidBody>();
    rigidbodyView = self->getComponent<RigidbodyNetView>();
    carController = self->getComponent<CustomVP::CarController1>();
    suspensionController = self->getComponent<SuspensionController>();
    partsSwitcher = self->getComponent<BodyPartsSwitcher>();
    vehicleDataManager = self->getComponent<VehicleDataManager>();
    lightsController = self->getComponent<LightsController>();
    motorcycleAssistant = self->getComponent<CustomVP::MotorcycleAssistant>();
    if (NetworkView* view = netView()) {
        // The order of this list matters. Both observers use the same stream one after the other,
        // and the velocity view reads what this one leaves, so swapping them would make each take
        // the other's values.
        view->observed.clear();
        view->observed.push_back(this);
        if (rigidbodyView)
            view->observed.push_back(rigidbodyView.get());
        viewID = view->viewID;
    }
    refreshOwnerName();
    // The player's own vehicle, and any vehicle outside a room, is finished here. What follows
    // turns a remote copy into a display car and gives it a name tag.
    if (!remoteInRoom())
        return;
    if (SuspensionController* suspension = suspensionController.get())
        suspension->TurnToMultiplayerCar();
    carController = nullptr;
    offerWinchTarget();
    MultiplayerManager::RefreshCurrentPlayers();
    if (DrivingSceneServices* scene = DrivingSceneServices::get()) {
        myInfoBox = scene->CreatePlayerInfoBox(*this);
        // The drone mode call may have arrived before the tag existed, so the new tag is brought
        // up to the stored mode.
        if (PlayerInfoUI* tag = myInfoBox.get())
            tag->ToggleDroneBadge(droneMode);
    }
}

void VehicleNetView::onDestroy()
{
    // Whoever rides this player's trailer goes with the player.
    leaveTrailerRiders();
    // Both rides, the others' on this trailer and this one's on another trailer, end before the
    // objects below are destroyed, so the trailer replica still exists while they are undone.
    if (onOtherPlayerTrailer)
        getOffTrailer(true);
    if (GameObject* t = trailer.get())
        GameObject::destroy(t);
    if (Component* d = componentOf(drone))
        GameObject::destroy(d->gameObject());
    if (GameObject* label = myDroneInfoBox.get())
        GameObject::destroy(label);
    if (GameObject* c = carOnTrailer.get())
        GameObject::destroy(c);
}

void VehicleNetView::onUpdate()
{
    if (IsMine()) {
        // The test for a positive interval also keeps the remainder from dividing by zero. With an
        // interval of 10, status goes out on frames 10, 20, 30 and so on; 0 or less turns it off.
        if (vehicleStatusInterval > 0 && Time::frameCount() % vehicleStatusInterval == 0)
            sendStatus();
        if (inRoom() && !haveSentVehicleData)
            sendRecord();
    }
    // This stands before the ownership and room tests on purpose of order: it runs for own and
    // remote vehicles alike while a flag game is on.
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current(); races && races->HasFlagGame())
        races->FlagGameReadinessCheck();
    if (IsMine())
        return;
    if (!inRoom())
        return;
    // A player's shown name may reach the room after the vehicle.
    refreshOwnerName();
    const float dt = Time::frameTime();
    // Moves a share of the remaining distance per frame. At 0.02 s the share is 0.1, so from 0
    // toward 30 the angle goes to 3, then 5.7. The clamp makes a frame longer than 0.2 s land on
    // the target instead of overshooting it.
    steeringAngle += (lastSteeringAngle - steeringAngle) * std::clamp(dt * 5.0f, 0.0f, 1.0f);
    smoothWheelsRPM += (lastWheelsRPM - smoothWheelsRPM) * std::clamp(dt * 5.0f, 0.0f, 1.0f);
    // With the time scale at zero the suspension is left as it stands.
    if (SuspensionController* suspension = suspensionController.get(); suspension && Time::timeScale() != 0.0f)
        suspension->UpdateSuspensions(steeringAngle, smoothWheelsRPM);
    if (CustomVP::MotorcycleAssistant* bike = motorcycleAssistant.get())
        bike->lastSteerInput = steeringAngle;
    if (Component* d = componentOf(drone)) {
        // The drone closes in at twice the rate of the steering: 0.02 s gives a share of 0.2. Its
        // heading is not eased but set outright on the next lines.
        const float k = std::clamp(dt * 10.0f, 0.0f, 1.0f);
        Transform* t = d->transform();
        t->setPosition(t->position() + (lastDronePos - t->position()) * k);
        t->setRotation(Quaternion::euler(lastDroneRot));
        // The replica's own physics would drift it between poses: its speeds die away as it eases.
        if (RigidBody* body = d->gameObject()->getComponent<RigidBody>()) {
            body->setVelocity(body->velocity() * (1.0f - k));
            body->setAngularVelocity(body->angularVelocity() * (1.0f - k));
        }
    }
}

void VehicleNetView::onFixedUpdate()
{
    // Before its first pose a copy stays where it was made: easing toward the unset pose pulled it to the origin.
    if (!remoteInRoom() || onOtherPlayerTrailer || m_firstTake)
        return;
    const float step = Time::frameTime();
    Transform* t = transform();
    // The vehicle's pose is eased in local space, matching what writeStream sends. A copy riding
    // another player's trailer returned above, because readStream places it and easing here would
    // pull it off its spot.
    t->setLocalPosition(m_PositionControl.UpdatePosition(t->localPosition(), step));
    t->setLocalRotation(m_RotationControl.GetRotation(t->localRotation(), step));
    if (GameObject* replica = trailer.get()) {
        Transform* tt = replica->transform();
        // The trailer's pose, unlike the vehicle's, travels in world space, so it is eased and
        // applied in world space too.
        const Vector3 at = NetPositionControl::Follow(tt->position(), trailerPos, step);
        const Quaternion turn = Quaternion::lerp(tt->rotation(), trailerRot, step * 3.0f);
        // The kinematic replica moves rather than jumps, so what stands on it (a rider) is carried along.
        if (RigidBody* body = replica->getComponent<RigidBody>(); body && body->isKinematic()) {
            body->movePosition(at);
            body->moveRotation(turn);
        } else {
            tt->setPosition(at);
            tt->setRotation(turn);
        }
    }
    if (RigidBody* body = rb.get()) {
        const RigidbodyNetView* velocities = rigidbodyView.get();
        // The body takes the owner's velocities at each step, or zero without a velocity view, so
        // speed picked up locally from contacts or gravity does not build up.
        body->setVelocity(velocities ? velocities->Velocity : Vector3::zero());
        body->setAngularVelocity(velocities ? velocities->AngularVelocity : Vector3::zero());
    }
}

// --- stream ---------------------------------------------------------------------------------------------------------

void VehicleNetView::OnSerializeView(NetStream& stream)
{
    if (stream.isWriting())
        writeStream(stream);
    else
        readStream(stream);
}

void VehicleNetView::writeStream(NetStream& stream)
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    // The loader's trailer, carried car and drone belong to the local player's vehicle, so a view
    // on another object writes none of them.
    const bool mine = loader && loader->playerVehicle.get() == gameObject();
    GameObject* ownTrailer = mine ? loader->trailer.get() : nullptr;
    // A carried car counts only together with a trailer, which is why its height below can be
    // measured against ownTrailer without another test.
    GameObject* carried = ownTrailer ? loader->carOnTrailer.get() : nullptr;
    const CustomVP::CarController1* car = gameObject()->getComponent<CustomVP::CarController1>();
    Transform* ridingOn = car && car->loadedOnOtherPlayerTrailer ? trailerImOn.get() : nullptr;
    const Ref<DroneController> ownDrone = mine && loader->droneMode ? loader->playerDrone : nullptr;
    std::uint32_t mask = 0;
    mask |= ownTrailer ? HasTrailer : 0;
    mask |= carried ? HasCarOnTrailer : 0;
    mask |= ridingOn ? OnOtherTrailer : 0;
    mask |= ownDrone ? HasDrone : 0;
    // The mask goes first because the reader learns from it which groups follow. The groups must
    // be written in the order readStream takes them; a new group needs its bit and its place on
    // both sides.
    stream.sendMask(mask);
    m_PositionControl.SerializeData(stream, transform()->localPosition());
    m_RotationControl.SerializeData(stream, transform()->localRotation());
    if (ownTrailer) {
        stream.sendNext(ownTrailer->transform()->position());
        stream.sendNext(ownTrailer->transform()->rotation());
    }
    // Only the height in the trailer's own space is sent. The reader keeps the x and z its copy
    // already has, so the car moves up and down on the bed without sliding.
    if (carried)
        stream.sendNext(ownTrailer->transform()->inverseTransformPoint(carried->transform()->position()).y);
    if (ridingOn)
        stream.sendNext(ridingOn->inverseTransformPoint(transform()->position()).y);
    if (ownDrone) {
        const Transform* d = componentOf(ownDrone)->transform();
        const DrivingSceneServices* scene = DrivingSceneServices::get();
        const Vector2 tilt = scene ? scene->DroneTilt(ownDrone) : Vector2();
        stream.sendNext(d->position());
        // One vector carries three separate angles: the heading in x and the two tilts in y and z.
        // The reader unpacks them in the same order.
        stream.sendNext(Vector3(d->eulerAngles().y, tilt.x, tilt.y));
    }
}

void VehicleNetView::readStream(NetStream& stream)
{
    const std::optional<std::uint32_t> mask = stream.readMask();
    // A stream without a mask or a full pose ends the reading here, so the first-pose flag stays
    // set and the copy is not moved by onFixedUpdate.
    if (!mask || !m_PositionControl.DeserializeData(stream) || !m_RotationControl.DeserializeData(stream))
        return;
    // Each group the owner wrote is read; what this copy has no place for yet is dropped, never misread.
    if (*mask & HasTrailer) {
        const std::optional<Vector3> p = stream.readVector3();
        const std::optional<Quaternion> q = stream.readQuaternion();
        if (!p || !q)
            return;
        if (trailer) {
            trailerPos = *p;
            trailerRot = *q;
        }
    }
    if (*mask & HasCarOnTrailer) {
        const std::optional<float> y = stream.readFloat();
        if (!y)
            return;
        // The carried car is a child of the trailer replica, so the height measured in the
        // trailer's space fits its local position.
        if (GameObject* carried = carOnTrailer.get()) {
            Vector3 local = carried->transform()->localPosition();
            local.y = *y;
            carried->transform()->setLocalPosition(local);
        }
    }
    if (*mask & OnOtherTrailer) {
        const std::optional<float> y = stream.readFloat();
        if (!y)
            return;
        if (onOtherPlayerTrailer) {
            // The spot on the trailer fixes x and z, and only the height follows the owner.
            // Turning is reset as well, so the copy stays lined up with what it is attached to.
            transform()->setLocalPosition({wantedPosOnTrailer.x, *y, wantedPosOnTrailer.z});
            transform()->setLocalRotation(Quaternion::identity());
        }
    }
    if (*mask & HasDrone) {
        const std::optional<Vector3> p = stream.readVector3();
        const std::optional<Vector3> attitude = stream.readVector3();
        if (!p || !attitude)
            return;
        if (droneMode) {
            lastDronePos = *p;
            // The heading turns the drone about the vertical axis when onUpdate applies it; the
            // tilts go to the scene separately and are left at zero here.
            lastDroneRot = {0.0f, attitude->x, 0.0f};
            if (DrivingSceneServices* scene = DrivingSceneServices::get())
                scene->UpdateMpTilt(drone, attitude->y, attitude->z);
        }
    }
    // Reached only when the groups named in the mask were read in full. Clearing the flag lets
    // onFixedUpdate start easing.
    if (m_firstTake) {
        // A copy already standing on a trailer (a late joiner hears of the ride first) keeps its place there.
        if (!onOtherPlayerTrailer) {
            transform()->setLocalPosition(m_PositionControl.m_NetworkPosition);
            transform()->setLocalRotation(m_RotationControl.m_NetworkRotation);
        }
        m_firstTake = false;
    }
}

// --- status and record ----------------------------------------------------------------------------------------------

void VehicleNetView::sendStatus()
{
    NetworkView* view = netView();
    if (!view || !inRoom())
        return;
    const CustomVP::CarController1* car = gameObject()->getComponent<CustomVP::CarController1>();
    const BodyPartsSwitcher* body = partsSwitcher.get();
    // A motorcycle sends its raw steer input, another vehicle its steering value, and one without
    // a car controller sends 0.
    const float steering = car ? (motorcycleAssistant ? car->xInput : car->Steering) : 0.0f;
    const VehicleStatus status(steering, body ? body->Dirtiness : 0.0f, body ? body->MudWetness : 0.0f,
                               car ? car->AverageRPM() : 0.0f);
    view->RPC("UpdateVehicleStatus", RpcTarget::Others, {status.Serialize()});
}

void VehicleNetView::sendRecord()
{
    // Set before the checks below, so a vehicle with no ID or no stored record is not looked up
    // again every frame while the flag stays set.
    haveSentVehicleData = true;
    NetworkView* view = netView();
    const std::string id = GameState::CurrentVehicleID.value_or(std::string());
    if (!view || id.empty())
        return;
    const std::optional<std::string> record = DataStore::GetString(id);
    if (!record)
        return;
    // Buffered, so a player who joins later receives the record too.
    view->RPC("UpdateVehicleData", RpcTarget::OthersBuffered, {Utility1::CompressXMLData(*record)});
}

void VehicleNetView::UpdateVehicleStatus(const std::string& text, int)
{
    if (IsMine())
        return;
    VehicleStatus status;
    if (!VehicleStatus::DeSerialize(text, status))
        return;
    if (BodyPartsSwitcher* body = partsSwitcher.get()) {
        // Dirt and wetness are held between 0 and 1, so a received 1.7 counts as 1, and both are
        // set before the look is refreshed.
        body->MudWetness = std::clamp(status.Wetness, 0.0f, 1.0f);
        body->Dirtiness = std::clamp(status.Dirtiness, 0.0f, 1.0f);
        body->UpdateDirtiness();
    }
    // Steering and wheel speed are only stored as targets; onUpdate eases toward them, which hides
    // the gaps between status calls.
    lastSteeringAngle = status.SteeringAngle;
    lastWheelsRPM = status.WheelsRPM;
}

void VehicleNetView::UpdateVehicleData(const std::string& text, int)
{
    if (IsMine())
        return;
    try {
        const std::string record = expanded(text);
        if (SuspensionController* suspension = gameObject()->getComponent<SuspensionController>())
            suspension->TurnToMultiplayerCar();
        // The call can arrive before onStart has cached these siblings, so they are looked up
        // again here.
        vehicleDataManager = gameObject()->getComponent<VehicleDataManager>();
        partsSwitcher = gameObject()->getComponent<BodyPartsSwitcher>();
        if (VehicleDataManager* manager = vehicleDataManager.get()) {
            // The record is loaded before the parts are merged and coloured, so both steps work on
            // the loaded data. If one throws, the error is logged and the vehicle stays as far as
            // it got.
            manager->LoadVehicleDataFromString(record);
            if (BodyPartsSwitcher* body = partsSwitcher.get()) {
                body->MergeBodyParts();
                body->UpdateColor(false);
            }
        }
    } catch (const std::exception& error) {
        Log::error(std::string(RecordFailedLog) + error.what());
    }
}

void VehicleNetView::UpdateLights(const std::string& text)
{
    // Text other than "1" switches the lights off. Nothing happens before onStart has cached the
    // controller.
    if (LightsController* lights = lightsController.get())
        lights->setLightsState(text == "1" ? 1.0f : 0.0f);
}

// --- senders --------------------------------------------------------------------------------------------------------

void VehicleNetView::SendLightsChangingEvent(int state)
{
    // The state is remembered even outside a room, when nothing is sent. A state other than 1 goes
    // out as "0".
    sentLightsState = state;
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("UpdateLights", RpcTarget::Others, {std::string(state == 1 ? "1" : "0")});
}

void VehicleNetView::SpawnTrailer(const std::string& trailerName)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("SpawnTrailerRpc", RpcTarget::OthersBuffered, {trailerName});
}

void VehicleNetView::SpawnDrone(int droneID)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("SpawnDroneRPC", RpcTarget::OthersBuffered, {std::int64_t{droneID}});
}

void VehicleNetView::SendDroneModeChanged(bool mode)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("SendDroneModeChangedRPC", RpcTarget::OthersBuffered, {mode});
}

// Call this after SpawnTrailer: the receiving handler ignores a carried car as long as it has no
// trailer replica to put it on.
void VehicleNetView::SpawnTraileredCar(const std::string& xmlData)
{
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("SpawnTraileredCarRPC", RpcTarget::OthersBuffered, {Utility1::CompressXMLData(xmlData)});
}

void VehicleNetView::SendDisableMyCollidersEvent(int actorNumber)
{
    // Addressed to a single actor, so other players in the room do not receive it.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("DisableMyColliders", actorNumber);
}

void VehicleNetView::RiderKnockOut(const Vector3& force)
{
    // The force is recorded whether or not a room exists to send it to.
    sentKnockOuts.push_back(force);
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("OtherPlayerKnockedOut", RpcTarget::Others, {force});
}

void VehicleNetView::SendChatMessage(const std::string& msg)
{
    // Sent to everyone including the sender, so the player's own line reaches the chat box through
    // the same handler as the others'.
    if (NetworkView* view = netView(); view && inRoom())
        view->RPC("ReceiveChatMessage", RpcTarget::All, {msg});
}

// --- handlers -------------------------------------------------------------------------------------------------------

void VehicleNetView::registerCalls()
{
    NetworkView* view = netView();
    if (!view)
        return;
    registerTowingCalls();
    registerRaceCalls();
    registerTraileringCalls(*view);
    registerWeatherCalls(*view);
    // The handlers share a pattern: an argument that is missing or of the wrong type comes back
    // empty and the call is dropped.
    view->registerRpc("UpdateVehicleStatus", [this](const RpcArgs& args, const RpcInfo& info) {
        if (std::optional<std::string> text = args.getString(0))
            UpdateVehicleStatus(*text, info.sender);
    });
    view->registerRpc("UpdateVehicleData", [this](const RpcArgs& args, const RpcInfo& info) {
        if (std::optional<std::string> text = args.getString(0))
            UpdateVehicleData(*text, info.sender);
    });
    view->registerRpc("UpdateLights", [this](const RpcArgs& args, const RpcInfo&) {
        // Ownership is tested here because UpdateLights does not test it itself.
        if (std::optional<std::string> text = args.getString(0); text && !IsMine())
            UpdateLights(*text);
    });
    view->registerRpc("SpawnTrailerRpc", [this](const RpcArgs& args, const RpcInfo&) {
        const std::optional<std::string> name = args.getString(0);
        // A repeated call is ignored while a trailer replica exists, so a second one is not laid
        // over the first.
        if (!name || IsMine() || trailer)
            return;
        GameObject* made = spawnCatalogueVehicle(*name, transform()->position(), transform()->rotation());
        if (!made)
            return;
        const VehicleDataManager* manager = made->getComponent<VehicleDataManager>();
        // The catalogue check accepts vehicles of every kind, and whether one is a trailer is
        // known only from its data manager, so a wrong kind is made first and destroyed again
        // here.
        if (!manager || !manager->isTrailer()) {
            GameObject::destroy(made);
            return;
        }
        // Kinematic, so physics does not push the replica about; onFixedUpdate moves it along the
        // streamed pose.
        if (RigidBody* body = made->getComponent<RigidBody>())
            body->setKinematic(true);
        made->removeComponent<VehicleDataManager>();
        trailer = made;
        becomeTrailerReplica(*made);
        // The targets start at the replica's own pose. Otherwise onFixedUpdate would ease it
        // toward unset values until the first trailer pose arrives.
        trailerPos = made->transform()->position();
        trailerRot = made->transform()->rotation();
    });
    view->registerRpc("SpawnDroneRPC", [this](const RpcArgs& args, const RpcInfo&) {
        const std::optional<int> n = args.getInt(0);
        // Numbers from 0 to 99 are accepted before one becomes part of a content path; -1 and 100
        // are dropped, as is a second drone.
        if (!n || *n < 0 || *n > 99 || IsMine() || drone)
            return;
        GameObject* original = Content::load(VehicleLoader::DronesPath + std::to_string(*n));
        if (!original)
            return;
        GameObject* made = GameObject::instantiate(*original, transform()->position(), transform()->rotation());
        DrivingSceneServices* scene = DrivingSceneServices::get();
        drone = scene ? scene->DroneOf(*made) : nullptr;
        if (scene)
            scene->MakeMultiplayerDrone(drone, *this);
        // Shown or hidden by the stored mode, since the mode call may have come before this one.
        made->setActive(droneMode);
        lastDronePos = made->transform()->position();
        if (scene)
            myDroneInfoBox = scene->CreateDroneInfoBox(drone, *this);
        if (GameObject* label = myDroneInfoBox.get())
            label->setActive(droneMode);
    });
    view->registerRpc("SendDroneModeChangedRPC", [this](const RpcArgs& args, const RpcInfo&) {
        const std::optional<bool> mode = args.getBool(0);
        if (!mode || IsMine())
            return;
        // Stored even when no drone, label or tag exists yet; each of them reads it when it is
        // made.
        droneMode = *mode;
        if (Component* d = componentOf(drone))
            d->gameObject()->setActive(droneMode);
        if (GameObject* label = myDroneInfoBox.get())
            label->setActive(droneMode);
        if (PlayerInfoUI* tag = myInfoBox.get())
            tag->ToggleDroneBadge(droneMode);
    });
    view->registerRpc("SpawnTraileredCarRPC", [this](const RpcArgs& args, const RpcInfo&) {
        const std::optional<std::string> text = args.getString(0);
        if (!text || IsMine() || carOnTrailer || !trailer)
            return;
        const std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(expanded(*text));
        if (!record || !record->VehicleName)
            return;
        // The record is parsed first just for the vehicle's name, as the template must exist
        // before the full record can be loaded into it.
        GameObject* made = spawnCatalogueVehicle(*record->VehicleName, trailer->transform()->position(),
                                                 trailer->transform()->rotation());
        if (!made)
            return;
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->PutAwayDriver(scene->DriverOf(*made));
        // A record that fails to load is logged, and the car is still placed on the trailer with
        // whatever was applied by then.
        try {
            if (auto* manager = made->getComponent<VehicleDataManager>())
                manager->LoadVehicleDataFromString(expanded(*text));
            if (auto* body = made->getComponent<BodyPartsSwitcher>()) {
                body->MergeBodyParts();
                body->UpdateColor(false);
            }
        } catch (const std::exception& error) {
            Log::error(std::string(RecordFailedLog) + error.what());
        }
        // Aligned first and parented after, so from then on the car travels with the trailer and
        // the stream changes only its local height.
        if (auto* manager = made->getComponent<VehicleDataManager>())
            manager->AlignOnTrailer(*trailer);
        made->transform()->setParent(trailer->transform());
        // Stripping comes after loading and merging, because it removes the parts switcher that
        // merging needs.
        stripToDisplay(*made);
        carOnTrailer = made;
    });
    view->registerRpc("DisableMyColliders", [this](const RpcArgs&, const RpcInfo&) {
        // Runs on the blocker's copy here: its own colliders toward this player go off.
        if (IsMine())
            return;
        for (Collider* collider : gameObject()->getComponentsInChildren<Collider>(true))
            collider->setEnabled(false);
    });
    view->registerRpc("OtherPlayerKnockedOut", [this](const RpcArgs& args, const RpcInfo&) {
        const std::optional<Vector3> force = args.getVector3(0);
        // Non-finite values must go before the limit below: a NaN length is not greater than 1000,
        // so it would pass the comparison unchanged. With the limit, a force of length 4000 keeps
        // its direction and becomes 1000, while 600 passes as it is.
        if (!force || IsMine() || !std::isfinite(force->x) || !std::isfinite(force->y) || !std::isfinite(force->z))
            return;
        // A peer's force is bounded: a knock-out, not a launch.
        if (DrivingSceneServices* scene = DrivingSceneServices::get())
            scene->DoKnockOut(scene->DriverOf(*gameObject()),
                              force->magnitude() > 1000.0f ? force->normalized() * 1000.0f : *force);
    });
    // No ownership test here, unlike the handlers above, because the sender's own line has to be
    // shown too. Without a chat box the line is dropped.
    view->registerRpc("ReceiveChatMessage", [](const RpcArgs& args, const RpcInfo& info) {
        if (std::optional<std::string> line = args.getString(0))
            if (ChatBox* chat = ChatBox::Instance())
                chat->ReceiveChatMessage(*line, info.sender);
    });
}
