#pragma once

#include "multiplayer/NetPositionControl.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/net/NetworkView.h"

#include <string>
#include <vector>

class BodyPartsSwitcher;
class DroneController;
class LightsController;
class PlayerInfoUI;
class RigidbodyNetView;
class SuspensionController;
class VehicleDataManager;
namespace CustomVP {
class CarController1;
class MotorcycleAssistant;
} // namespace CustomVP
namespace engine {
class GameObject;
class RigidBody;
class Transform;
} // namespace engine

// The network view of a vehicle: every player's vehicle in a room has one, the local player's included. On the
// owner's copy it writes the pose stream, sends the status every few frames and the saved record once per room, and
// it is the sender of every remote call of the game; on another player's copy it reads the stream, smooths the
// display replica toward it and runs the calls that arrive.
//
// Design: the stream carries a presence mask before its optional groups (trailer, carried vehicle's height, own
// height on another trailer, drone), so a replica that does not know of the trailer yet still reads the drone in
// its place, and reads are type-checked. The sender of a call is the server's stamp, and the service runs a call
// only from the view's owner; a call that acts on this client's own objects (riding on its trailer) also needs the
// consent this client gave. A peer's text becomes a content path only when it names a template of the vehicle
// catalogue, and records from peers are parsed as outside input.
class VehicleNetView : public engine::Component, public engine::StreamObserver
{
public:
    // Stream groups.
    static constexpr std::uint32_t HasTrailer = 1;
    static constexpr std::uint32_t HasCarOnTrailer = 2;
    static constexpr std::uint32_t OnOtherTrailer = 4;
    static constexpr std::uint32_t HasDrone = 8;
    static constexpr float SnapDistance = 15.0f;
    static constexpr const char* RecordFailedLog = "Could not load vehicle data from string RPC: ";

    // Outside a room (and in tests that build a scene by hand) the view is the local player's unless told.
    int viewID = 0;
    bool isMine = true;
    // The owning player's "DisplayName" in the room; empty outside one or while the room has not told it.
    std::string ownerName;
    int vehicleStatusInterval = 4;
    NetPositionControl m_PositionControl;
    NetRotationControl m_RotationControl;
    bool haveSentVehicleData = false;
    float lastSteeringAngle = 0.0f;
    float lastWheelsRPM = 0.0f;
    float steeringAngle = 0.0f;
    float smoothWheelsRPM = 0.0f;
    bool m_firstTake = true;
    // The lights state last sent for this vehicle (1 on, 0 off); -1 before the first.
    int sentLightsState = -1;
    // The knock-out forces sent for this vehicle's rider, oldest first.
    std::vector<engine::Vector3> sentKnockOuts;

    engine::Ref<engine::GameObject> trailer;
    engine::Ref<engine::GameObject> carOnTrailer;
    engine::Vector3 trailerPos;
    engine::Quaternion trailerRot;
    engine::Vector3 wantedPosOnTrailer;
    bool onOtherPlayerTrailer = false;
    // The trailer this vehicle rides: on the rider's own view the replica it is joined to, on a copy the trailer
    // (this client's own or a replica) it is parented to.
    engine::Ref<engine::Transform> trailerImOn;
    // The mass of this player's trailer while another player's vehicle rides it, kg; it gets its own back after.
    static constexpr float TrailerMassWithRider = 600.0f;
    static constexpr const char* WantedPosOnTrailerLog = "WANTED POS ON TRAILER: ";
    engine::Ref<DroneController> drone;
    bool droneMode = false;
    engine::Ref<PlayerInfoUI> myInfoBox;
    // The label over the drone replica; shown, like the drone, only while the owner flies it.
    engine::Ref<engine::GameObject> myDroneInfoBox;
    engine::Vector3 lastDronePos;
    engine::Vector3 lastDroneRot;

    engine::Ref<RigidbodyNetView> rigidbodyView;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<CustomVP::CarController1> carController;
    engine::Ref<SuspensionController> suspensionController;
    engine::Ref<BodyPartsSwitcher> partsSwitcher;
    engine::Ref<VehicleDataManager> vehicleDataManager;
    engine::Ref<LightsController> lightsController;
    engine::Ref<CustomVP::MotorcycleAssistant> motorcycleAssistant;

    // Whether the local player owns this view; outside a room every view is the local player's.
    bool IsMine() const;
    engine::NetworkView* netView() const;
    // The actor number of the view's owner; 0 outside a room.
    int OwnerActor() const;

    // The first view in the room whose owner's actor number, as decimal text, is the text.
    static VehicleNetView* FindNetViewByID(const std::string& id);

    // Senders, on the local player's own view.
    void SendLightsChangingEvent(int state);
    void SpawnTrailer(const std::string& trailerName);
    void SpawnDrone(int droneID);
    void SendDroneModeChanged(bool mode);
    void SpawnTraileredCar(const std::string& xmlData);
    // Riding another player's trailer (VehicleNetViewTrailering.cpp): the ask to that trailer's owner, the owner's
    // answers to the last ask it got, and the word to everyone that this vehicle rides (or left) the trailer of the
    // view with the id (-1 when that player is gone).
    void SendTraileringRequest(VehicleNetView& trailerOwner);
    void AcceptTraileringRequest();
    void DeclineTraierlingRequest();
    void TellEveryoneImOnTrailer(int viewID);
    void TellEveryoneImOuttaTrailer(int viewID);
    void SendDisableMyCollidersEvent(int actorNumber);
    void SendChatMessage(const std::string& msg);
    // Tells the other players that this vehicle's rider was knocked out by the force.
    void RiderKnockOut(const engine::Vector3& force);
    // Winch and trailer calls (VehicleNetViewTowing.cpp); their handlers go to the winch and the trailer replica.
    void SendWinchRequest(VehicleNetView& targetCar);
    void SendWinchAcceptation(VehicleNetView& requesterCar);
    void SendWinchDeclination(VehicleNetView& requesterCar);
    void SendWinchAttachEvent(VehicleNetView& TargetCar);
    void SendWinchDetachEvent(VehicleNetView& targetCar);
    void SendDynamicCableCreationEvent(const std::string& CableID, const std::string& TargetCarID);
    void SendStaticCableCreationEvent(const std::string& CableID, const engine::Vector3& TargetPos);
    void SendCableDestroyingEvent(const std::string& CableID);
    void ChangeTrailerMpConnectedState(bool mpConnected);
    // The owner's last told hitch state, kept for a trailer replica made after it.
    bool trailerMpConnected = false;
    // The local player's own vehicle view in this game's room: the loader's when this game's client knows it, else
    // the first vehicle view this client owns; none outside a room.
    static VehicleNetView* LocalPlayerView();
    // Trail race: this player's vehicle has loaded (with the shown name), is ready, finished (seconds, -1 when
    // disqualified), offers a rematch or takes one; to the other player (VehicleNetViewRaces.cpp).
    void ImTotallyLoaded();
    void ImReadyToRace();
    void iFinishedTrailRace(float raceTime);
    void SendRestartOffering();
    void SendRestartAcceptation();
    // Capture the flag, to everyone and kept for late joiners.
    void SendGameOverReport();
    void SendFlagCapturedBlue(int flagID);
    void SendFlagCapturedRed(int flagID);
    void SendCTFGameOn();
    // Weather: the master's decision to everyone, a joiner's question, and the master's answer to it.
    void ChangeWeather(bool rainy);
    void RequestCurrentWeather();
    void SendCurrentWeatherResponse(bool rainy, int requesterViewID);

    // Handlers.
    void UpdateVehicleStatus(const std::string& text, int sender);
    void UpdateVehicleData(const std::string& text, int sender);
    void UpdateLights(const std::string& text);

    void OnSerializeView(engine::NetStream& stream) override;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onDestroy() override;

private:
    void registerCalls();
    void registerTowingCalls();
    void registerRaceCalls();
    void registerTraileringCalls(engine::NetworkView& view);
    // This copy stands on the deck, parented to it; the deck is this player's own trailer or a replica.
    void rideOn(engine::GameObject& deck, bool ownTrailer);
    // Off the trailer it rides; a copy being destroyed only hands the trailer back.
    void getOffTrailer(bool destroying);
    // The copies riding this view's trailer replica get off before it goes.
    void leaveTrailerRiders();
    bool ridesOwnTrailer_ = false;
    float ownTrailerMass_ = 0.0f;
    void becomeTrailerReplica(engine::GameObject& made);
    // Another player's vehicle of a kind that can be winched to gets a marker for the winch.
    void offerWinchTarget();
    void registerWeatherCalls(engine::NetworkView& view);
    void refreshOwnerName();
    void writeStream(engine::NetStream& stream);
    void readStream(engine::NetStream& stream);
    void sendStatus();
    void sendRecord();
    bool remoteInRoom() const;
};
