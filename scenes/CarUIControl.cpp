/*
 * Runs the driving HUD: it shows, hides and fills panels, gauges, name tags and arrows, and turns
 * button presses into calls on the vehicle loader, camera, winch, drone and race objects. onCreate
 * publishes the instance and sets the loading caption, onStart brings the panels to their opening
 * state and fills the arrow pool, and onUpdate then refreshes what moves. The control type and the
 * flag for visible controls are shared by the drone, settings and panel methods, so control panels
 * are switched through ToggleCarControls. Pausing and the capture-the-flag result stop time and
 * sound, and Unpause is the way back from both.
 */
#include "scenes/CarUIControl.h"

#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/ServicesStartup.h"
#include "core/Utility1.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "scenes/DrivingSceneProvider.h"
#include "scenes/DroneController.h"
#include "scenes/DroneInfoUI.h"
#include "scenes/GameManager.h"
#include "scenes/HudText.h"
#include "scenes/NavigationMap.h"
#include "scenes/SceneNames.h"
#include "scenes/Shown.h"
#include "scenes/WinchManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/RoutesAndRacesServices.h"
#include "vehicle/services/StoryServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace engine;
using namespace engine::math;

// Each entry ties a text name to a method, so the method can be called by that text. The text is
// separate from the C++ name: renaming a method here does not rename the callers' text.
ENGINE_CALLABLE(CarUIControl, "ToggleCarControls", &CarUIControl::ToggleCarControls);
ENGINE_CALLABLE(CarUIControl, "ExtrasChanged", &CarUIControl::ExtrasChanged);
ENGINE_CALLABLE(CarUIControl, "FlipCar", &CarUIControl::FlipCar);
ENGINE_CALLABLE(CarUIControl, "RespawnCar", &CarUIControl::RespawnCar);
ENGINE_CALLABLE(CarUIControl, "SwitchCamera", &CarUIControl::SwitchCamera);
ENGINE_CALLABLE(CarUIControl, "SwitchCamera1", &CarUIControl::SwitchCamera1);
ENGINE_CALLABLE(CarUIControl, "ToggleRearView", &CarUIControl::ToggleRearView);
ENGINE_CALLABLE(CarUIControl, "SwitchDroneCamera", &CarUIControl::SwitchDroneCamera);
ENGINE_CALLABLE(CarUIControl, "LaunchDrone", &CarUIControl::LaunchDrone);
ENGINE_CALLABLE(CarUIControl, "LandDrone", &CarUIControl::LandDrone);
ENGINE_CALLABLE(CarUIControl, "StartFollowingVehicle", &CarUIControl::StartFollowingVehicle);
ENGINE_CALLABLE(CarUIControl, "CalculateRepairCost", &CarUIControl::CalculateRepairCost);
ENGINE_CALLABLE(CarUIControl, "RepairVehicle", &CarUIControl::RepairVehicle);
ENGINE_CALLABLE(CarUIControl, "ToggleMap", &CarUIControl::ToggleMap);
ENGINE_CALLABLE(CarUIControl, "ToggleGauge", &CarUIControl::ToggleGauge);
ENGINE_CALLABLE(CarUIControl, "ToggleMultiplayerLabels", &CarUIControl::ToggleMultiplayerLabels);
ENGINE_CALLABLE(CarUIControl, "ShowPause", &CarUIControl::ShowPause);
ENGINE_CALLABLE(CarUIControl, "Unpause", &CarUIControl::Unpause);
ENGINE_CALLABLE(CarUIControl, "RecallResumeButton", &CarUIControl::RecallResumeButton);
ENGINE_CALLABLE(CarUIControl, "ReturnToManue", &CarUIControl::ReturnToManue);
ENGINE_CALLABLE(CarUIControl, "ReturnToManueFromFreeMode", &CarUIControl::ReturnToManueFromFreeMode);
ENGINE_CALLABLE(CarUIControl, "RestartnewFreeMode", &CarUIControl::RestartnewFreeMode);
ENGINE_CALLABLE(CarUIControl, "Restart", &CarUIControl::Restart);
ENGINE_CALLABLE(CarUIControl, "SceneLoadString", &CarUIControl::SceneLoadString);
ENGINE_CALLABLE(CarUIControl, "FixFonts", &CarUIControl::FixFonts);
ENGINE_CALLABLE(CarUIControl, "HideMessage", &CarUIControl::HideMessage);
ENGINE_CALLABLE(CarUIControl, "StartRace", &CarUIControl::StartRace);
ENGINE_CALLABLE(CarUIControl, "CancelRace", &CarUIControl::CancelRace);
ENGINE_CALLABLE(CarUIControl, "Continue", &CarUIControl::Continue);
ENGINE_CALLABLE(CarUIControl, "StopFollowingVehicle", &CarUIControl::StopFollowingVehicle);
ENGINE_CALLABLE(CarUIControl, "HideWinchRequestWindow", &CarUIControl::HideWinchRequestWindow);
ENGINE_CALLABLE(CarUIControl, "HidePlayerRouteFinish", &CarUIControl::HidePlayerRouteFinish);

namespace {

constexpr const char* kNotEnoughMoney = "Not enough money!";
// Put on a player's or drone's tag when the network view carries no owner name.
constexpr const char* kNoName = "-------";
// Fills lobby cells that have no value: the award rows while the lobby waits for data, and the
// record when none exists.
constexpr const char* kNoRecord = "----";
constexpr const char* kLoading = "--Loading--";

void showAll(const std::vector<Ref<GameObject>>& objects, bool visible)
{
    for (const auto& o : objects)
        show(o, visible);
}

// A label that is not set is passed over, so callers write to optional labels without testing them
// first.
void setText(const Ref<Text>& label, const std::string& text)
{
    if (Text* t = label.get())
        t->text = text;
}

// Text typed by another player: shown exactly as written, never read as markup.
void setPlainText(const Ref<Text>& label, const std::string& text)
{
    if (Text* t = label.get()) {
        t->richText = false;
        t->text = text;
    }
}

// Sets the whole local rotation rather than adding to it: calling it each frame with the same
// angle leaves the object where it is, and the x and y angles become zero.
void turnZ(Transform* t, float degrees)
{
    if (t)
        t->setLocalRotation(Quaternion::euler(0.0f, 0.0f, degrees));
}

bool multiplayer()
{
    return GameState::GameMode == GameMode::Multiplayer;
}

} // namespace

// Asked of the loader at each use and not kept here, so the HUD follows whichever car the loader
// holds now. The result is null while there is no loader or no car, and callers must test it.
CustomVP::CarController1* CarUIControl::carController() const
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerCarController.get() : nullptr;
}

// Follows the same rule as carController. The two can be null independently, which is why onUpdate
// tests both before drawing the gauges.
EngineController* CarUIControl::engine() const
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    return loader ? loader->playerEngine.get() : nullptr;
}

// --- life cycle -----------------------------------------------------------------------------------------------------

void CarUIControl::onCreate()
{
    DrivingSceneProvider::Provide();
    Instance = this;
    std::string caption = multiplayer() ? "Joining other Brakvels..." : "";
    // Tested after the multiplayer caption is chosen, so on the custom map the building text wins
    // even in a multiplayer game.
    if (SceneManager::activeSceneName() == SceneNames::CustomMap)
        caption = "Level editor builds your level, it may take some time. Wait...";
    setText(LoadingScreenLabel, caption);
    show(ChatBox, multiplayer());
}

void CarUIControl::onDestroy()
{
    // Clears the shared reference only if it still points here. If another HUD has registered
    // itself in the meantime, destroying this one must not take that reference away.
    if (Instance.get() == this)
        Instance = nullptr;
}

void CarUIControl::onStart()
{
    // Looked up once and kept, as updateMinimapPlayers needs it each frame. Without a map object
    // or its component it stays null and the minimap update does nothing.
    MapScript = Map ? Map->getComponent<NavigationMap>() : nullptr;
    if (Text* note = NotificationText.get())
        note->color.a = 0.0f;

    DroneModeChanged(false);
    // The pause menu is not the only way to the drone: its button says from the start whether there is one.
    refreshDroneButton();
    // Sets CarControlsEnabled as well as showing a panel. showControlPanel further down passes
    // that flag back in, so the controls would depend on the flag's earlier value if this call
    // were dropped.
    ToggleCarControls(true);
    ToggleCarExtras(true);
    ToggleWinchControls(true);

    // The list holds the addresses of the members, so the references are read in place and not
    // copied. It takes object references only; the swap button is a Button reference and is
    // switched off separately below.
    for (const Ref<GameObject>* hidden : {&EventLobby,
                                          &Countdown,
                                          &InRaceUI,
                                          &missionCancelButton,
                                          &RaceCancelButton,
                                          &TowButton,
                                          &LeftArrowButton,
                                          &RightArrowButton,
                                          &LandAnchorButton,
                                          &FlipButton,
                                          &WinchRequestWindow,
                                          &AttachButton,
                                          &SendWinchRequestButton,
                                          &DetachAttachedCarButton,
                                          &PasswordPanel,
                                          &ReadyToRaceWindow,
                                          &OtherPlayerDisconnectedWindow,
                                          &playerRouteFinishWindow,
                                          &detachTrailerButton,
                                          &attachTrailerButton,
                                          &loadOnOtherPlayerTrailerButton,
                                          &unloadFromOtherPlayerTrailerButton,
                                          &traileringRequestWindow,
                                          &waitingForLoadOnTrailerResponseWindow,
                                          &droneExtras,
                                          &droneControls,
                                          &followVehicleOnDroneWindow,
                                          &cancelFollowingVehicleButton,
                                          &RepairWindow})
        show(*hidden, false);
    if (Button* swap = swapVehiclesButton.get())
        swap->gameObject()->setActive(false);
    // Closes the window and also clears the result and names of an earlier race. An opponent time
    // of 0 puts dashes in that field.
    HideShoTrailRaceFinishWindow(false, "", 0.0f, 0.0f, "", "");

    if (multiplayer()) {
        if (GameState::GameType == GameType::TrailRace) {
            // The bet is compared as finished text: a bet of 0 becomes "$0" and is shown as "Race
            // bet: FREE RACE", while 250 gives "Race bet: $250".
            const std::string bet = "$" + std::to_string(GameState::TrailRaceBet);
            setText(RaceBetText, "Race bet: " + (bet == "$0" ? std::string("FREE RACE") : bet));
            if (Text* t = RaceBetText.get())
                t->gameObject()->setActive(true);
        }
        // A password that was never set and an empty one are treated alike: the panel stays hidden
        // for both.
        const std::string password = GameState::Password.value_or("");
        if (!password.empty()) {
            show(PasswordPanel, true);
            setPlainText(MapPassword, "Map password: " + password);
        }
    }

    // Touch pedals are the default when nothing is stored. One of the two sets is shown and the
    // other hidden, the same choice DroneModeChanged makes when the drone lands.
    const bool slide = DataStore::GetBool(SlideAcceleratorKey, false);
    showAll(TouchAccelerators, !slide);
    showAll(SlideAccelerators, slide);

    // Must follow ToggleCarControls(true) above. It reads the stored control type, then shows the
    // matching panel in place of the one shown for the initial type.
    showControlPanel();

    show(Map, false);
    // With nothing stored the sound counts as on.
    AudioListener::setVolume(DataStore::GetInt(GameSoundKey, 1) != 0 ? 1.0f : 0.0f);

    // Loads both tag templates ahead of use. The two Create methods load them too if they are
    // called while the reference is still empty.
    PlayerInformationTemplate = Content::load(PlayerTagTemplate);
    droneInfoTemplate = Content::load(DroneTagTemplate);
    show(MultiplayerLabelsButton, multiplayer());
    if (Image* arrow = DirectionalArrow.get())
        for (int i = 0; i < ArrowPoolSize; ++i) {
            // Copies go under the original's parent and start hidden. pointAtOtherPlayers takes
            // its arrows from this pool and creates none, so ArrowPoolSize limits how many players
            // can be pointed at.
            GameObject* copy = GameObject::instantiate(*arrow->gameObject(), arrow->transform()->parent());
            copy->setActive(false);
            DirectionalArrowsPool.push_back(copy->getComponent<Image>());
        }
}

// Hides the three steering panels, reads the stored type and shows the panel that belongs to it.
// It can be called again at any time to pick up a changed setting.
void CarUIControl::showControlPanel()
{
    show(ArrowControls, false);
    show(TiltControls, false);
    show(SteeringWheelControls, false);
    const int stored = DataStore::GetInt(ControlsTypeKey, 0);
    // The range test comes before the cast, so a stored 7 or -1 gives the arrow panel instead of
    // an enum value that matches no panel and would leave the player without steering.
    controlType = stored >= 0 && stored <= 2 ? static_cast<ControlType>(stored) : ControlType::Arrow;
    // Passes the current state rather than true: if the controls are hidden, for instance while
    // the drone flies, a changed setting is remembered but the panel stays hidden.
    ToggleCarControls(CarControlsEnabled);
}

// Reads the control setting again, so a type changed since the scene began takes effect without
// reloading it.
void CarUIControl::RecallResumeButton()
{
    showControlPanel();
}

namespace {

// The other players are the vehicles of the network views this player does not own.
std::vector<Transform*> otherPlayerVehicles()
{
    // Holds plain pointers, which do not notice when a vehicle is destroyed. Use the list within
    // the frame that built it and do not store it.
    std::vector<Transform*> players;
    for (VehicleNetView* view : GameObject::findObjectsOfType<VehicleNetView>())
        if (!view->IsMine())
            players.push_back(view->transform());
    return players;
}

} // namespace

void CarUIControl::onUpdate()
{
    updateNotification();
    // updateGauges uses both the car and the engine without testing them, so this test is its
    // guard. The other update methods check for themselves.
    if (carController() && engine())
        updateGauges();
    updateCheckpointArrow();
    updateLockboxArrow();
    if (multiplayer()) {
        DoPlayerInfoBoxes();
        DoDroneInfoBoxes();
        // One search of the room's vehicles a frame serves the minimap and the arrows.
        const std::vector<Transform*> players = otherPlayerVehicles();
        updateMinimapPlayers(players);
        pointAtOtherPlayers(players);
    }
}

// --- per frame ------------------------------------------------------------------------------------------------------

void CarUIControl::updateNotification()
{
    Text* note = NotificationText.get();
    if (!note)
        return;
    // Opacity falls by one per second of frame time, so a notification set to 1 fades out over one
    // second. moveTowards stops at 0 and does not pass it.
    note->color.a = moveTowards(note->color.a, 0.0f, Time::frameTime());
    // A blinking text jumps back to full opacity each time it has faded out, giving one blink a
    // second until HideNotification or a plain notification clears the flag.
    if (notificationBlinking && note->color.a <= 0.0f)
        note->color.a = 1.0f;
}

// Requires a car and an engine; onUpdate checks both before calling.
void CarUIControl::updateGauges()
{
    CustomVP::CarController1* car = carController();
    EngineController* motor = engine();
    // The fraction is dropped first and then the sign, so a speed of -12.7 when reversing shows as
    // 12.
    setText(SpeedText, std::to_string(std::abs(static_cast<int>(car->Speed))));
    // Turns the revs into a share of the dial from 0 to 1. With limits of 0 and 8000, 4000 revs
    // give 0.5 and put the needle halfway between its two angles; 9000 revs are held at 1. Equal
    // limits would divide by zero, so they give 0.
    const float t = MaxRevs == MinRevs ? 0.0f : clamp01((std::abs(motor->RPM) - MinRevs) / (MaxRevs - MinRevs));
    if (RectTransform* needle = RevsPointer.get())
        turnZ(needle->transform(), TachoMinAngle + t * (TachoMaxAngle - TachoMinAngle));
    // Health runs to 100 and the bar's fill to 1: a health of 75 fills three quarters.
    if (Image* bar = HPBar.get())
        bar->setFillAmount(car->CarHealth / 100.0f);

    // Works out to 30 units of travel per unit of tilt: level gives 0, a tilt of 0.5 gives 15 and
    // -0.5 gives -15.
    if (RectTransform* scale = InclinometerBG.get())
        scale->setLocalPosition({0.0f, (car->LongTilt + 1.0f) * 30.0f - 30.0f, 0.0f});
    // The same form with 90 degrees per unit of tilt: 0.5 turns the ring by 45 degrees, and a
    // level car leaves it upright.
    if (RectTransform* ring = InclinometerHolder.get())
        turnZ(ring->transform(), (car->LatTilt + 1.0f) * 90.0f - 90.0f);
}

// Gives the z rotation for an arrow that points up at angle 0, from a direction in the viewer's
// own space. Straight ahead (0, 0, 1) gives 0, right (1, 0, 0) gives -90 and left gives 90. Height
// is ignored, so a target far above or below still gets a level bearing.
float CarUIControl::ArrowAngle(const Vector3& d)
{
    return std::atan2(-d.x, d.z) * rad2Deg;
}

void CarUIControl::updateCheckpointArrow()
{
    Transform* checkpoint = CurrentCheckpoint.get();
    Image* arrow = CheckpointArrow.get();
    CustomVP::CarController1* car = carController();
    // With no checkpoint, arrow or car, the arrow keeps its last angle; showing and hiding it is
    // not done here.
    if (!checkpoint || !arrow || !car)
        return;
    // The bearing is taken in the car's space, so the arrow shows which way to steer whatever the
    // camera is doing. The player and lockbox arrows use the camera's space instead.
    const Vector3 d =
        car->transform()->inverseTransformDirection(checkpoint->position() - car->transform()->position());
    turnZ(arrow->transform(), ArrowAngle(d));
}

// Works out a tag's opacity and size from distance alone, touching no object. At distance 0 a tag
// has opacity 1 and scale 0.5; at 25, k is 0.5, giving opacity of about 0.71 and scale 0.3; from
// 50 on it is fully transparent.
CarUIControl::TagPlacement CarUIControl::PlaceTag(float distance, bool behindCamera, bool labelsShown, bool drone)
{
    // A target behind the camera and switched-off labels both give k = 0, the same result as being
    // too far away, so tags vanish by transparency and need no separate hiding.
    const float k = behindCamera || !labelsShown ? 0.0f : 1.0f - std::min(1.0f, distance / 50.0f);
    // Squaring makes drone tags shrink faster with distance: at 25 the share is 0.25 and the scale
    // 0.2, where a vehicle's tag has 0.3. Opacity is the same for both.
    const float s = drone ? std::min(1.0f, k * k) : k;
    return {std::sqrt(k), 0.1f + 0.4f * s};
}

// The minimap's list follows the players: a new length when one comes or goes, and the vehicles filled in once all
// of them are known.
void CarUIControl::updateMinimapPlayers(const std::vector<Transform*>& players)
{
    NavigationMap* map = MapScript.get();
    if (!map)
        return;
    std::vector<Ref<Transform>>& cars = map->OtherCars;
    if (players.size() != cars.size()) {
        // Only the length is set here and the entries stay empty; the next call finds players
        // missing from the list and fills them in. In between, the map sees empty references,
        // never a vehicle that has left.
        cars.assign(players.size(), Ref<Transform>());
        return;
    }
    // Looks for players the list lacks, whatever their order. A change of order alone leaves the
    // list untouched, while one player replaced by another at the same count causes a refill.
    const bool missing = std::any_of(players.begin(), players.end(), [&](Transform* p) {
        return std::none_of(cars.begin(), cars.end(), [p](const Ref<Transform>& c) { return c.get() == p; });
    });
    if (missing)
        for (size_t i = 0; i < players.size(); ++i)
            cars[i] = players[i];
}

void CarUIControl::pointAtOtherPlayers(const std::vector<Transform*>& players)
{
    Camera* camera = Camera::main();
    // Without other players or a drawing camera there is nothing to point at or from, so the
    // arrows go off. DirectionalArrows keeps its entries, which matters when a player comes back.
    if (players.empty() || !camera) {
        if (Image* arrow = DirectionalArrow.get())
            arrow->gameObject()->setActive(false);
        for (const auto& arrow : DirectionalArrows)
            if (arrow)
                arrow->gameObject()->setActive(false);
        return;
    }
    // The number of arrows is the smaller of players and pool: with a pool of 3 and 5 players, the
    // first three players in the list get an arrow.
    const size_t wanted = std::min(players.size(), DirectionalArrowsPool.size());
    if (DirectionalArrows.size() != wanted) {
        // The old arrows are hidden before the list is replaced. If the count falls from 3 to 2,
        // the third drops out of the list and nothing later in this method would switch it off.
        for (const auto& arrow : DirectionalArrows)
            if (arrow)
                arrow->gameObject()->setActive(false);
        DirectionalArrows.assign(DirectionalArrowsPool.begin(),
                                 DirectionalArrowsPool.begin() + static_cast<std::ptrdiff_t>(wanted));
        for (const auto& arrow : DirectionalArrows)
            if (arrow) {
                arrow->gameObject()->setActive(true);
                arrow->color = Color(0.0f, 1.0f, 0.0f, 0.8f);
            }
    }
    const Transform* eye = camera->transform();
    // Arrow i points at player i. The list was sized to at most the number of players above, so
    // the index into players stays in range.
    for (size_t i = 0; i < DirectionalArrows.size(); ++i)
        if (Image* arrow = DirectionalArrows[i].get()) {
            const Vector3 d = eye->inverseTransformDirection(players[i]->position() - eye->position());
            turnZ(arrow->transform(), ArrowAngle(d));
            // Needed although new arrows are switched on above: after the room was empty the
            // arrows are hidden but the list has kept its size, so a returning player at the same
            // count would otherwise have no visible arrow.
            arrow->gameObject()->setActive(true);
        }
}

void CarUIControl::updateLockboxArrow()
{
    StoryServices* story = StoryServices::get();
    GameObject* lockbox = story ? story->CurrentLockbox() : nullptr;
    Camera* camera = Camera::main();
    // With no lockbox or no camera the arrow is hidden but kept for the next lockbox.
    if (!lockbox || !camera) {
        if (Image* arrow = LockboxArrow.get())
            arrow->gameObject()->setActive(false);
        return;
    }
    // Made the first time a lockbox appears, as a copy of the directional arrow, then reused. Red
    // sets it apart from the green arrows for players.
    if (!LockboxArrow) {
        const Image* original = DirectionalArrow.get();
        if (!original)
            return;
        GameObject* copy = GameObject::instantiate(*original->gameObject(), original->transform()->parent());
        copy->setName("LockboxArrow");
        LockboxArrow = copy->getComponent<Image>();
        LockboxArrow->color = Color(1.0f, 0.0f, 0.0f, 0.8f);
    }
    const Transform* eye = camera->transform();
    const Vector3 d = eye->inverseTransformDirection(lockbox->transform()->position() - eye->position());
    turnZ(LockboxArrow->transform(), ArrowAngle(d));
    LockboxArrow->gameObject()->setActive(true);
}

// Moves, scales and fades one tag for its target. Returns false when there is no player car or no
// drawing camera; nothing has been changed then, and the callers end their pass.
bool CarUIControl::placeTag(Component& tag, Transform& target, bool drone)
{
    Camera* camera = Camera::main();
    if (!carController() || !camera)
        return false;
    // The tag hangs above the target: 1.3 units over a vehicle and 0.5 over a drone.
    const Vector3 anchor = target.position() + Vector3(0.0f, drone ? 0.5f : 1.3f, 0.0f);
    const Vector3 screen = camera->worldToScreenPoint(anchor);
    // Distance from the camera rig, which may stand away from the drawing camera in the drone views.
    const Transform* eye = CameraController::Instance ? CameraController::Instance->transform() : camera->transform();
    const float dist = (eye->position() - target.position()).magnitude();
    // A negative screen z means the point lies behind the camera. Its x and y may still fall
    // within the screen, so PlaceTag makes the tag transparent.
    const TagPlacement p = PlaceTag(dist, screen.z < 0.0f, ShowMultiplayerLabels, drone);
    // A drone tag receives the opacity as a value of its own. For other tags it is written to each
    // graphic below the tag, so texts and images fade together.
    if (auto* droneTag = dynamic_cast<DroneInfoUI*>(&tag))
        droneTag->alpha = p.alpha;
    else
        for (Graphic* g : tag.gameObject()->getComponentsInChildren<Graphic>(true))
            g->color.a = p.alpha;
    tag.transform()->setPosition({screen.x, screen.y, 0.0f});
    tag.transform()->setLocalScale({p.scale, p.scale, p.scale});
    return true;
}

void CarUIControl::DoPlayerInfoBoxes()
{
    for (size_t i = 0; i < playerInfoBoxes.size(); ++i) {
        PlayerInfoUI* tag = playerInfoBoxes[i].get();
        // A tag gone with its player leaves the list, and the pass ends for this frame.
        if (!tag) {
            playerInfoBoxes.erase(playerInfoBoxes.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        // A false result comes from a missing car or camera, which would be the same for the tags
        // that follow, so the pass stops. A tag with no target is skipped without ending the pass.
        if (Transform* target = tag->target.get(); target && !placeTag(*tag, *target, false))
            return;
    }
}

void CarUIControl::DoDroneInfoBoxes()
{
    for (size_t i = 0; i < droneInfoBoxes.size(); ++i) {
        DroneInfoUI* tag = droneInfoBoxes[i].get();
        if (!tag) {
            droneInfoBoxes.erase(droneInfoBoxes.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        // The same rule as for player tags: a tag without a drone is passed over, and a failed
        // placement ends the pass.
        if (DroneController* drone = tag->myDrone.get(); drone && !placeTag(*tag, *drone->transform(), true))
            return;
    }
}

// --- panels and buttons ---------------------------------------------------------------------------------------------

void CarUIControl::ToggleCarControls(bool Show)
{
    // Of the three steering panels at most one is visible: the one matching controlType, and none
    // when Show is false. The flag is stored so that showControlPanel can apply it again after the
    // type changes.
    show(ArrowControls, Show && controlType == ControlType::Arrow);
    show(TiltControls, Show && controlType == ControlType::Tilt);
    show(SteeringWheelControls, Show && controlType == ControlType::SteeringWheel);
    CarControlsEnabled = Show;
}

void CarUIControl::ToggleCarExtras(bool Show)
{
    show(CarExtras, Show);
}

void CarUIControl::ToggleWinchControls(bool Show)
{
    show(WinchControls, Show);
}

// Switches the mode buttons and the pedals only. The other panels, the races and the loader's
// drone mode are handled by LaunchDrone and LandDrone.
void CarUIControl::DroneModeChanged(bool droneMode)
{
    if (Button* enter = enterDroneModeButton.get())
        enter->gameObject()->setActive(!droneMode);
    if (Button* back = returnToVehicleButton.get())
        back->gameObject()->setActive(droneMode);
    // The drone's climb and descend pads take the gas pedal's place while it flies.
    const bool slide = DataStore::GetBool(SlideAcceleratorKey, false);
    showAll(TouchAccelerators, !droneMode && !slide);
    showAll(SlideAccelerators, !droneMode && slide);
}

void CarUIControl::SwitchFlipButton(bool Show)
{
    show(FlipButton, Show);
}

void CarUIControl::ToggleEbrake(bool Show)
{
    showAll(EbrakeButtons, Show);
}

void CarUIControl::ToggleGearShifter(bool Show)
{
    showAll(GearShifters, Show);
}

void CarUIControl::SwitchWinchToggleButton(bool Show)
{
    // Until the winch lesson's stored value is other than 0, the button stays hidden even when the
    // caller asks to show it.
    show(ToggleButton, Show && StoredSettings::current().getInt(WinchLessonKey, 0) != 0);
}

void CarUIControl::ToggleRepairButton(bool Show)
{
    show(RepairButton, Show);
}

void CarUIControl::UpdateSwapButtonText(int swapTimer)
{
    // A timer of 5 gives "Swap vehicles (5)" and a button that cannot be pressed; at 0 the number
    // goes and the button works. The button needs exactly 0, so callers must end their countdown
    // there.
    setText(swapButtonText, "Swap vehicles" + (swapTimer > 0 ? " (" + std::to_string(swapTimer) + ")" : std::string()));
    if (Button* swap = swapVehiclesButton.get())
        swap->interactable = swapTimer == 0;
}

void CarUIControl::SwitchWinchTowButton(bool Show)
{
    show(TowButton, Show);
}

void CarUIControl::SwitchWinchTargetSelector(bool Show)
{
    show(LeftArrowButton, Show);
    show(RightArrowButton, Show);
    show(LandAnchorButton, Show);
}

// Shows one button or the other, never both: a dynamic target needs a winch request, any other can
// be attached directly. With Show false both are hidden.
void CarUIControl::ToggleAttachButton(bool DynamicTarget, bool Show)
{
    show(AttachButton, Show && !DynamicTarget);
    show(SendWinchRequestButton, Show && DynamicTarget);
}

void CarUIControl::SwitchDetachButton(bool Show)
{
    show(DetachAttachedCarButton, Show);
    Log::info("DeAttach");
}

// Shows the entry at the selected index and hides the rest of the row. An index outside the row
// matches nothing, so -1 hides the whole row, as HideAllDrivetrainOptions does.
void CarUIControl::showOnly(const std::vector<Ref<GameObject>>& row, int selected)
{
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
        show(row[static_cast<size_t>(i)], i == selected);
}

void CarUIControl::SetupGearButton(int SelectedPosition)
{
    showOnly(GearButtons, SelectedPosition);
}

void CarUIControl::SetupDiffLockButton(int SelectedPosition)
{
    showOnly(DiffLockButtons, SelectedPosition);
}

void CarUIControl::SetupDriveButton(int SelectedPosition)
{
    showOnly(DriveButtons, SelectedPosition);
}

void CarUIControl::HideAllDrivetrainOptions()
{
    showOnly(GearButtons, -1);
    showOnly(DiffLockButtons, -1);
    showOnly(DriveButtons, -1);
}

void CarUIControl::SetCurrentGear(int number)
{
    // Neutral and reverse arrive as -1 and -2 and become N and R; other numbers are shown as they
    // are, so 3 gives "3".
    CurrentGearText = number == -1 ? "N" : number == -2 ? "R" : std::to_string(number);
    for (const auto& label : GearTexts)
        setText(label, CurrentGearText);
}

void CarUIControl::UpdateThermometer(float TemperatureRatio)
{
    // The ratio is held between 0 and 1 before it is spread over the dial: 0.5 stands halfway
    // between the two angles, and 1.4 rests at the maximum.
    if (RectTransform* needle = TemperatureArrow.get())
        turnZ(needle->transform(),
              ThermometerMinAngle + clamp01(TemperatureRatio) * (ThermometerMaxAngle - ThermometerMinAngle));
}

// Replaces whatever is on display and starts it at full opacity; updateNotification does the
// fading. The blinking flag is overwritten too, so a plain notification ends an earlier blink.
void CarUIControl::ShowNotification(const std::string& text, bool blinking)
{
    Text* note = NotificationText.get();
    if (!note)
        return;
    note->text = text;
    notificationBlinking = blinking;
    note->color.a = 1.0f;
}

// Stops the repeat and does not hide the text at once: what is on screen finishes its fade and
// then stays transparent.
void CarUIControl::HideNotification()
{
    notificationBlinking = false;
}

// Unlike a notification, the box does not fade. It stays open until HideMessage is called, which
// the drone launch also does.
void CarUIControl::ShowMessage(const std::string& text)
{
    setText(MessageText, text);
    show(MessageBox, true);
}

void CarUIControl::HideMessage()
{
    show(MessageBox, false);
}

// The copy becomes a child of the HUD. Without a template the result is null, and the Create
// methods pass that on to their callers.
GameObject* CarUIControl::makeTag(const Ref<GameObject>& tagTemplate)
{
    return tagTemplate ? GameObject::instantiate(*tagTemplate, transform()) : nullptr;
}

PlayerInfoUI* CarUIControl::CreatePlayerInfoBox(VehicleNetView& view)
{
    // A player already in the room may be told of before the HUD's first frame.
    if (!PlayerInformationTemplate)
        PlayerInformationTemplate = Content::load(PlayerTagTemplate);
    GameObject* made = makeTag(PlayerInformationTemplate);
    if (!made)
        return nullptr;
    // The component is added when the loaded template has none, so the lines below can rely on
    // having one.
    auto* tag = made->getComponent<PlayerInfoUI>();
    if (!tag)
        tag = made->addComponent<PlayerInfoUI>();
    if (!tag->nameText)
        tag->nameText = made->getComponentInChildren<Text>(true);
    // The owner's "DisplayName" from the room; unnamed without one.
    const std::string name = view.ownerName.empty() ? std::string(kNoName) : view.ownerName;
    tag->Populate(name, view.transform());
    tag->followsView = true;
    playerInfoBoxes.push_back(tag);
    // Places the tags straight away, so the new one does not wait at the template's position for
    // the next update.
    DoPlayerInfoBoxes();
    return tag;
}

DroneInfoUI* CarUIControl::CreateDroneInfoBox(DroneController& drone, VehicleNetView& ownerView)
{
    if (!droneInfoTemplate)
        droneInfoTemplate = Content::load(DroneTagTemplate);
    GameObject* made = makeTag(droneInfoTemplate);
    if (!made)
        return nullptr;
    auto* tag = made->getComponent<DroneInfoUI>();
    if (!tag)
        tag = made->addComponent<DroneInfoUI>();
    tag->Populate(ownerView.ownerName.empty() ? std::string(kNoName) : ownerView.ownerName, &drone);
    droneInfoBoxes.push_back(tag);
    // Places the new tag at once, as for player tags.
    DoDroneInfoBoxes();
    return tag;
}

// --- button actions -------------------------------------------------------------------------------------------------

void CarUIControl::ExtrasChanged(const std::string& TextToDisplay)
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->Shake();
    if (AudioSource* click = ToggleSound.get())
        click->playOneShot(click->clip(), ToggleSoundVolume);
    // In story mode, switching to 4WD opens the lesson as long as its stored value is 0. The value
    // is not written here, so until it changes elsewhere each such switch opens the lesson again.
    if (GameConstant::gameModes == GameModes::Storymode && TextToDisplay == "4WD" &&
        StoredSettings::current().getInt(FourWheelLessonKey, 0) == 0)
        if (GameManager* hub = GameManager::hub())
            hub->TutorialFourDriveMethod();
    ShowNotification(TextToDisplay, false);
}

void CarUIControl::FlipCar()
{
    if (CustomVP::CarController1* car = carController())
        car->FlipCar();
}

// Does nothing during a trail race or a player route race, where a respawn would move the car in
// the middle of a timed run. Other races do not block it.
void CarUIControl::RespawnCar()
{
    if (GameState::GameType == GameType::TrailRace)
        return;
    if (const RoutesAndRacesServices* races = RoutesAndRacesServices::current(); races && races->InPlayerRouteRace())
        return;
    if (CustomVP::CarController1* car = carController())
        car->RespawnCar();
}

void CarUIControl::SwitchCamera()
{
    // A refused switch (the driver is knocked out) names no mode, and the notification stays as it was.
    if (CameraController* camera = CameraController::Instance.get())
        if (const std::string mode = camera->SwitchCamera(); !mode.empty())
            ShowNotification(mode, false);
}

void CarUIControl::SwitchCamera1()
{
    if (CameraController* camera = CameraController::Instance.get())
        if (const std::string mode = camera->SwitchCameraCarrier(); !mode.empty())
            ShowNotification(mode, false);
}

void CarUIControl::ToggleRearView()
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->ForceRearView = !camera->ForceRearView;
}

void CarUIControl::SwitchDroneCamera()
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->SwitchDroneCamera();
}

// Closes what belongs to driving, then shows the drone's controls. A waiting trailer request, an
// active winch, running route races and open windows are ended first, since their buttons would be
// out of reach or out of place in flight.
void CarUIControl::LaunchDrone()
{
    // Comes before the purchase test, so pressing the button closes the pause menu and restarts
    // time even when no drone has been bought.
    Unpause(false);
    // Only a bought drone flies: without one the vehicle keeps its controls and its engine.
    if (!DataStore::GetBool(DronePurchasedKey, false))
        return;
    if (VehicleLoader* loader = VehicleLoader::Instance.get()) {
        loader->EnterDroneMode();
        if (CustomVP::CarController1* car = loader->playerCarController.get(); car && car->waitingForTrailerResponse)
            car->CancelTrailerLoadWaiting();
    }
    // ToggleWinch switches between the two states, so it is called only while the winch mode is
    // on; otherwise it would turn the winch on.
    if (WinchManager* winch = WinchManager::Instance.get(); winch && winch->WinchMode)
        winch->ToggleWinch();
    HideWinchRequestWindow();
    show(traileringRequestWindow, false);
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current()) {
        if (races->InRouteRace())
            races->CancelRouteRace();
        if (races->InPlayerRouteRace())
            races->CancelPlayerRouteRace();
    }
    HideEventLobby();
    show(FinishInfo, false);
    show(RepairWindow, false);
    show(RammingWindow, false);
    ToggleWinchControls(false);
    // ToggleMap flips the map, so the test keeps a closed map from being opened by the launch.
    if (Map && Map->activeSelf())
        ToggleMap();
    HideMessage();
    StopFollowingVehicle();
    ToggleCarControls(false);
    ToggleCarExtras(false);
    show(droneControls, true);
    show(droneExtras, true);
    DroneModeChanged(true);
}

// Brings back the panels LaunchDrone hid and closes the drone's own. Races, winching and trailer
// requests ended at launch are not taken up again.
void CarUIControl::LandDrone()
{
    Unpause(false);
    if (VehicleLoader* loader = VehicleLoader::Instance.get())
        loader->ExitDroneMode();
    show(droneControls, false);
    show(followVehicleOnDroneWindow, false);
    show(cancelFollowingVehicleButton, false);
    ToggleWinchControls(true);
    ToggleCarControls(true);
    ToggleCarExtras(true);
    show(droneExtras, false);
    DroneModeChanged(false);
}

void CarUIControl::StartFollowingVehicle()
{
    // Needs the loader, a drone and a chosen car; if one is missing the drone gets no order.
    if (VehicleLoader* loader = VehicleLoader::Instance.get(); loader && loader->playerDrone && loader->carToFollow)
        loader->playerDrone->StartFollowingObject(loader->carToFollow.get());
    show(followVehicleOnDroneWindow, false);
    show(cancelFollowingVehicleButton, true);
}

void CarUIControl::CalculateRepairCost()
{
    CustomVP::CarController1* car = carController();
    if (!car)
        return;
    // Each lost point of health costs 10: a health of 75 gives 250. The fraction is dropped, so
    // damage below a tenth of a point costs 0. RepairVehicle uses the same formula, and the two
    // must stay equal for the price shown to be the price taken.
    const int cost = static_cast<int>((100.0f - car->CarHealth) * 1000.0f / 100.0f);
    setText(RepairCostText, "Repair vehicle for $" + HudText::Whole(cost) + "?");
}

void CarUIControl::RepairVehicle()
{
    CustomVP::CarController1* car = carController();
    if (!car)
        return;
    const int cost = static_cast<int>((100.0f - car->CarHealth) * 1000.0f / 100.0f);
    // A sound vehicle costs nothing: the gold test below would otherwise take one gold for it.
    if (cost <= 0) {
        car->CarHealth = 100.0f;
        return;
    }
    // The balance is loaded at the moment of the press. The repair is paid wholly in money or
    // wholly in gold, never split, and health is restored only where one of the two covers it.
    const StatsData stats = GameState::LoadStatsData();
    // Both tests are strict: holding exactly the money cost goes on to the gold test.
    if (cost < stats.Money) {
        car->CarHealth = 100.0f;
        GameState::SubtractCurrency(cost, Currency::Money);
    } else if (Utility1::CashToGold(cost) < stats.Gold) {
        car->CarHealth = 100.0f;
        GameState::SubtractCurrency(Utility1::CashToGold(cost), Currency::Gold);
    } else
        ShowNotification(kNotEnoughMoney, false);
}

void CarUIControl::ToggleMap()
{
    if (GameObject* map = Map.get())
        map->setActive(!map->activeSelf());
}

void CarUIControl::ToggleGauge()
{
    if (GameObject* gauge = MainGauge.get())
        gauge->setActive(!gauge->activeSelf());
    if (GameObject* handle = HideGaugeImage.get()) {
        // Turning the sign of the z angle mirrors the handle with each press, so it points the
        // other way while the gauge is hidden and returns on the next press.
        Vector3 e = handle->transform()->localEulerAngles();
        handle->transform()->setLocalEulerAngles({e.x, e.y, -e.z});
    }
}

void CarUIControl::ToggleMultiplayerLabels()
{
    // The tags stay active; PlaceTag makes them transparent from their next placement on.
    ShowMultiplayerLabels = !ShowMultiplayerLabels;
}

// Changes the volume for now and leaves the stored setting alone, which is how Unpause can still
// tell whether the player wants sound.
void CarUIControl::setSound(bool on)
{
    AudioListener::setVolume(on ? 1.0f : 0.0f);
}

void CarUIControl::refreshDroneButton()
{
    const RoutesAndRacesServices* races = RoutesAndRacesServices::current();
    // Without the races object, no race is taken to be running.
    const bool racing = races && (races->InRouteRace() || races->InPlayerRouteRace());
    if (Button* drone = enterDroneModeButton.get())
        drone->interactable = DataStore::GetBool(DronePurchasedKey, false) && !racing &&
                              GameState::GameType != GameType::CaptureTheFlag &&
                              GameState::GameType != GameType::TrailRace;
}

// Stops time and mutes the sound behind the panel. Unpause undoes both.
void CarUIControl::ShowPause()
{
    // The button was last set when the scene started or the panel last opened; a race may have
    // begun or ended since, or a drone been bought.
    refreshDroneButton();
    setSound(false);
    Time::setTimeScale(0.0f);
    show(PausePanel, true);
}

// Serves both ways out of a pause. With exiting false the game goes on; with true the sound stays
// off, the loading screen comes up and the menu is loaded as the last step.
void CarUIControl::Unpause(bool exiting)
{
    if (exiting)
        setSound(false);
    else if (DataStore::GetInt(GameSoundKey, 1) == 1)
        setSound(true);
    // The capture-the-flag result switched the camera's listener off; coming back from it brings the sound back.
    if (Camera* camera = Camera::main())
        if (AudioListener* listener = camera->gameObject()->getComponent<AudioListener>())
            listener->setEnabled(true);
    // Runs when exiting too, ahead of the menu load, so the zero scale set by ShowPause or the
    // capture-the-flag result is not left in force.
    Time::setTimeScale(1.0f);
    show(LoadingScreen, exiting);
    if (exiting)
        setText(LoadingScreenLabel, "Going back home!");
    show(PausePanel, false);
    show(CaptureTheFlagGameOverMessage, false);
    // Vehicle data is saved on each way out of the pause, and before the menu is loaded, while
    // this scene's objects are still there.
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current())
        races->SaveVehicleData();
    if (exiting)
        SceneManager::load(SceneNames::Menu);
}

void CarUIControl::ReturnToManue()
{
    SceneManager::load(SceneNames::Menu);
}

void CarUIControl::ReturnToManueFromFreeMode()
{
    // Set before the load so that it already holds when the next scene starts. RestartnewFreeMode
    // goes through the same scene, and the flag is what tells the two requests apart.
    GameConstant::FreeModeHome = true;
    SceneManager::load(SceneNames::SceneForRestart);
}

void CarUIControl::RestartnewFreeMode()
{
    GameConstant::FreeModeRestart = true;
    SceneManager::load(SceneNames::SceneForRestart);
}

void CarUIControl::Restart()
{
    SceneManager::load(SceneNames::FreeMode);
}

void CarUIControl::SceneLoadString(const std::string& name)
{
    SceneManager::load(name);
}

void CarUIControl::FixFonts()
{
    for (Text* text : gameObject()->getComponentsInChildren<Text>(true))
        text->font = font;
}

void CarUIControl::GameOn()
{
    if (AudioSource* ding = Ding.get())
        ding->play();
}

// --- race, route and player windows ---------------------------------------------------------------------------------

std::string CarUIControl::ConvertTime(float rawSeconds)
{
    return HudText::RecordTime(rawSeconds);
}

// Opens the lobby with placeholders in the record and award rows, so figures from the previous
// event are not taken for this one's while the new values are on their way.
void CarUIControl::ShowEventLobby()
{
    show(EventLobby, true);
    setText(RecordTime, kLoading);
    for (const auto& t : AwardTimes)
        setText(t, kNoRecord);
    for (const auto& t : AwardAmounts)
        setText(t, kNoRecord);
}

void CarUIControl::HideEventLobby()
{
    show(EventLobby, false);
}

// Fills the lobby from a record in hundredths of a second and the event's goals. Row 0 is the
// reward for finishing, rows 1 to 3 the timed levels.
void CarUIControl::DisplayEventInfo(std::int64_t record, const LobbyGoal& goal, const LobbyGoal& defaultGoal)
{
    // Gives null for an index past the end of the row, which setText ignores, so a lobby with
    // fewer than four rows is filled as far as it goes.
    auto at = [](const std::vector<Ref<Text>>& row, int i) {
        return i < static_cast<int>(row.size()) ? row[i] : nullptr;
    };
    setText(RecordTime, HudText::RecordTimeFromHundredths(record));
    // A record of 0 or -1 means there is none. The finish row then takes the default goal's
    // payment, and the other rows keep the placeholders from ShowEventLobby.
    if (record == 0 || record == -1) {
        setText(RecordTime, kNoRecord);
        setText(at(AwardTimes, 0), "Finish");
        setText(at(AwardAmounts, 0), HudText::Money(defaultGoal.baseCashPayment));
        return;
    }
    // Level 0 has no time limit, so level n reads timeLimits[n - 1]. With a base payment of 100
    // and an increment of 50, the four rows show 100, 150, 200 and 250.
    for (int level = 0; level <= 3; ++level) {
        setText(at(AwardTimes, level),
                level == 0 ? std::string("Finish") : HudText::RecordTimeFromHundredths(goal.timeLimits[level - 1]));
        setText(at(AwardAmounts, level),
                HudText::Money(static_cast<std::int64_t>(goal.baseCashPayment) + level * goal.levelUpCashIncrement));
    }
}

void CarUIControl::HideShowRaceUI(bool Show, bool ShowCancelButton)
{
    show(InRaceUI, Show);
    show(missionCancelButton, Show);
    show(RaceCancelButton, ShowCancelButton);
}

void CarUIControl::HideShowCountdown(bool Show)
{
    show(Countdown, Show);
}

void CarUIControl::ShowCountdownText(int Seconds)
{
    setText(CountdownText, std::to_string(Seconds));
}

void CarUIControl::UpdateTimer(float Seconds)
{
    setText(RaceTimeText, HudText::RaceClock(Seconds));
}

void CarUIControl::UpdateLapText(int Lap, int LapsNumber)
{
    setText(LapText, "Lap " + std::to_string(Lap) + "/" + std::to_string(LapsNumber));
}

void CarUIControl::UpdateWinchUsedText(int WinchUsedTimes)
{
    setText(WinchUsedText, "Winch used " + std::to_string(WinchUsedTimes) + " times");
}

void CarUIControl::StartRace()
{
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current())
        races->StartRace();
    if (AddImplimantation* ads = AddImplimantation::_instance.get())
        ads->AddIntersial();
}

void CarUIControl::CancelRace()
{
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current())
        races->CancelRace();
}

void CarUIControl::Continue()
{
    if (RoutesAndRacesServices* races = RoutesAndRacesServices::current())
        races->Continue();
}

void CarUIControl::HideShowFinishWindow(bool Show, const FinishPayment& payment, std::int64_t finishTime,
                                        std::int64_t recordTime, int trailID, const std::string& recordKeeper)
{
    // The texts below are written whether the window is being opened or closed, so a caller that
    // hides it passes values too.
    show(FinishInfo, Show);
    setText(FinishTime, HudText::RecordTimeFromHundredths(finishTime));
    setText(RecordTimeFinished, HudText::RecordTimeFromHundredths(recordTime));
    setText(TrailIDText, std::to_string(trailID));
    setPlainText(RecordKeeperText, recordKeeper);
    setText(AwardLevel, payment.awardLevel);
    setText(MoneyWon, HudText::Whole(payment.Cash));
    // The bonus is part of the total: 5 gold with a bonus of 10 shows 15. The first number is
    // widened before adding, so the sum cannot overflow an int.
    setText(GoldWon, HudText::Whole(static_cast<std::int64_t>(payment.Gold) + payment.TrailblazerGoldBonus));
    setText(XPWon, HudText::Whole(payment.XP));
    show(TrailblazerLabel, payment.Trailblazer);
    if (payment.Trailblazer)
        ShowMessage("TRAILBLAZER! You were among the first to complete the route!\r\nGold Bonus: " +
                    std::to_string(payment.TrailblazerGoldBonus));
}

void CarUIControl::DisplayPlayerRouteInfo()
{
    // An open lobby is left alone, because ShowEventLobby would put placeholders over values
    // already filled in.
    if (EventLobby && EventLobby->activeSelf())
        return;
    ShowEventLobby();
}

void CarUIControl::HidePlayerRouteInfo()
{
    HideEventLobby();
}

void CarUIControl::DisplayPlayerRouteValues(float bronzeTime, float silverTime, float goldTime, float finishReward,
                                            float bronzeReward, float silverReward, float goldReward, float record)
{
    const float times[] = {bronzeTime, silverTime, goldTime};
    // The three times go to rows 1 to 3, since row 0 is the finish and has no limit. A time of 0
    // means none was set, and that row keeps its text.
    for (int i = 0; i < 3; ++i)
        if (times[i] != 0.0f && i + 1 < static_cast<int>(AwardTimes.size()))
            setText(AwardTimes[static_cast<size_t>(i + 1)], ConvertTime(times[i]));
    const float rewards[] = {finishReward, bronzeReward, silverReward, goldReward};
    // Rewards start at row 0, one row before the times. The cast drops fractions, so 99.9 shows as
    // 99, and a shorter row of labels ends the loop early.
    for (int i = 0; i < 4 && i < static_cast<int>(AwardAmounts.size()); ++i)
        setText(AwardAmounts[static_cast<size_t>(i)], HudText::Whole(static_cast<std::int64_t>(rewards[i])));
    setText(RecordTime, record == 0.0f ? std::string("Not set") : ConvertTime(record));
}

void CarUIControl::ShowPlayerRouteFinish(float time, float record, const std::string& keeper,
                                         const std::string& awardLevel, int xp, int golds, int money)
{
    if (!playerRouteFinishWindow)
        return;
    show(playerRouteFinishWindow, true);
    setText(playerRouteTime, ConvertTime(time));
    setText(playerRouteRecord, ConvertTime(record));
    setPlainText(playerRouteRecordKeeper, keeper);
    setText(playerRouteAwardLevel, awardLevel);
    setText(playerRouteXP, HudText::Whole(xp));
    setText(playerRouteGolds, HudText::Whole(golds));
    setText(playerRouteMoney, HudText::Whole(money));
}

void CarUIControl::DisplayPlayerRouteFinish()
{
    // Shows the window with the texts ShowPlayerRouteFinish last wrote; no values are changed.
    show(playerRouteFinishWindow, true);
}

void CarUIControl::HidePlayerRouteFinish()
{
    show(playerRouteFinishWindow, false);
}

void CarUIControl::ToggleReadyToRaceWindow(bool Show)
{
    show(ReadyToRaceWindow, Show);
}

void CarUIControl::HideShoTrailRaceFinishWindow(bool Show, const std::string& ResultText, float raceTime,
                                                float opponentTime, const std::string& playerName,
                                                const std::string& opponentName)
{
    show(TrailRaceFinishWindow, Show);
    setText(TrailRaceResultText, ResultText);
    setPlainText(PlayerName, playerName);
    setPlainText(OpponentName, opponentName);
    setText(DateText, HudText::Now() + " " + currentTrailName);
    // The time -1 is a marker for disqualification, not a duration, so it is tested before
    // ConvertTime. The opponent's field has a second marker: 0 means no time yet and gives dashes.
    setText(TrailRaceMyTimeText, raceTime == -1.0f ? std::string("Disqualified") : ConvertTime(raceTime));
    setText(TrailRaceOpponentTimeText, opponentTime == 0.0f    ? std::string("-----")
                                       : opponentTime == -1.0f ? std::string("Disqualified")
                                                               : ConvertTime(opponentTime));
}

void CarUIControl::HideShoTrailRaceFinishWindow(bool Show)
{
    // Switches the window alone and keeps its texts, whereas the longer version writes them all
    // again.
    show(TrailRaceFinishWindow, Show);
}

void CarUIControl::HideShowOtherPlayerDisconnectedWindow(bool Show)
{
    show(OtherPlayerDisconnectedWindow, Show);
    setText(OpponentLeftRewardText, "Your opponent left!");
}

void CarUIControl::HideShowOfferRestartButton(bool Show)
{
    show(OfferRestartButton, Show);
}

void CarUIControl::HideShowRestartOffering(bool Show)
{
    show(RestartOfferingWindow, Show);
}

void CarUIControl::HideShowWaitForOtherPlayerButton(bool Show)
{
    show(WaitForOtherPlayerButton, Show);
}

void CarUIControl::HideShowSpectateButton(bool Show)
{
    show(SpectateButton, Show);
}

void CarUIControl::ShowTeam(int myTeam, int playersInRoom)
{
    // A team number other than BlueTeam reads as RED. For the blue team with four players the text
    // is "You are on team BLUE(4)".
    ShowNotification("You are on team " + std::string(myTeam == BlueTeam ? "BLUE" : "RED") + "(" +
                         std::to_string(playersInRoom) + ")",
                     false);
}

void CarUIControl::CaptureTheFlagGameOver(int winningTeam, int)
{
    // The listener is switched off rather than the volume lowered, so the stored sound setting
    // plays no part. Unpause switches it on again, restarts time and closes the message.
    if (Camera* camera = Camera::main())
        if (AudioListener* listener = camera->gameObject()->getComponent<AudioListener>())
            listener->setEnabled(false);
    Time::setTimeScale(0.0f);
    setText(CaptureTheFlagGameOverText, std::string(winningTeam == BlueTeam ? "BLUE" : "RED") + " WON!");
    show(CaptureTheFlagGameOverMessage, true);
}

void CarUIControl::ShowWinchRequestWindow(const std::string& text)
{
    setPlainText(WinchRequestText, text);
    show(WinchRequestWindow, true);
}

void CarUIControl::HideWinchRequestWindow()
{
    show(WinchRequestWindow, false);
}

void CarUIControl::ShowRammingWindow(const std::string& playerName)
{
    setPlainText(RammingPlayerName, "Looks like player " + playerName + " is ramming you. Block collisions with him?");
    show(RammingWindow, true);
}

void CarUIControl::ShowFollowVehicleWindow(const std::string& playerName)
{
    setPlainText(followVehicleOnDroneText, "Do you want to follow " + playerName + "?");
    show(followVehicleOnDroneWindow, true);
}

// Also part of the drone launch, so it must work when nothing is being followed. Both windows
// close even without a loader or a drone.
void CarUIControl::StopFollowingVehicle()
{
    if (VehicleLoader* loader = VehicleLoader::Instance.get(); loader && loader->playerDrone)
        loader->playerDrone->StopFollowingObject();
    show(followVehicleOnDroneWindow, false);
    show(cancelFollowingVehicleButton, false);
}

// The less time is left, the higher the pitch: 10 gives 1.1, 1 gives 2, and 0.25 or less gives 5.
// From 100 up the rate is held at 0.01, so the result lies between 1.01 and 5.
float CarUIControl::LockboxPitch(float timeLeft)
{
    // At no time left (or past it) the tick is at its fastest rather than a division by zero.
    const float rate = timeLeft > 0.0f ? 1.0f / timeLeft : 4.0f;
    return clamp(rate, 0.01f, 4.0f) + 1.0f;
}

void CarUIControl::LockboxCountdown(float timeLeft)
{
    AudioSource* tick = TickingSound.get();
    if (!tick)
        return;
    // Meant to be called repeatedly as the time runs down. The sound is started only when it is
    // not playing, since starting it on each call would keep cutting it off, while the pitch is
    // updated every time.
    if (!tick->isPlaying())
        tick->play();
    tick->pitch = LockboxPitch(timeLeft);
}

void CarUIControl::LockboxBomb()
{
    if (AudioSource* bomb = BombSound.get())
        bomb->play();
}
