/*
 * Lays out a race course from its waypoints, shows and hides its markers during a run, and keeps
 * its best time. UpdateRoute rebuilds the markers and rope fences, and its later steps rely on the
 * positions and rotations the first one gives the waypoints. In play, onStart registers the route
 * with RacingManager, which then controls what is visible. Best times are kept in DataStore under
 * RecordKey and sent to the backend negated; leaderboard answers arrive by callback and end in
 * showLobby. DrawTexture paints the course into the terrain's layer weights, and the weights it
 * replaces are saved for undo.
 */
#include "races/Route.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/SharedTypes.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Ticks.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/services/GameBackend.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainLayer.h"
#include "races/Checkpoint.h"
#include "races/RacingManager.h"
#include "races/RouteManager.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

void setActive(const Ref<GameObject>& object, bool active)
{
    if (GameObject* o = object.get())
        o->setActive(active);
}

// The lowest point of the object's mesh (its own, else its first child's) in world units above its origin.
float meshBottom(GameObject& object)
{
    // The scale turns the mesh's own bounds into world units: a lowest point of -0.5 at scale 2
    // gives -1. Without a mesh the result is 0, and setOnGround then puts the origin itself on the
    // ground.
    MeshFilter* filter = object.getComponent<MeshFilter>();
    if (!filter || !filter->mesh)
        filter = object.getComponentInChildren<MeshFilter>(true);
    if (!filter || !filter->mesh)
        return 0.0f;
    return filter->mesh->bounds().min().y * object.transform()->lossyScale().y;
}

} // namespace

VehicleDataManager* Route::vehicleDataManager()
{
    VehicleLoader* loader = VehicleLoader::Instance.get();
    if (!loader)
        return nullptr;
    if (VehicleDataManager* data = loader->playerDataManager.get())
        return data;
    GameObject* vehicle = loader->playerVehicle.get();
    return vehicle ? vehicle->getComponent<VehicleDataManager>() : nullptr;
}

void Route::onStart()
{
    if (RacingManager* races = RacingManager::Instance())
        races->RegisterRoute(*this);
    else {
        HideShowAllCheckpoints(false);
        HideShowStartAndFinish(false);
    }
    // An open course cannot be lapped, and PossibleTime multiplies by LapsNumber, so a larger
    // number would reject genuine times.
    if (!Circuit)
        LapsNumber = 1;
    for (size_t i = 0; i < SpawnedCheckpoints.size(); ++i) {
        GameObject* marker = SpawnedCheckpoints[i].get();
        if (!marker)
            continue;
        Checkpoint* checkpoint = marker->getComponent<Checkpoint>();
        if (!checkpoint)
            checkpoint = marker->addComponent<Checkpoint>();
        // The index becomes the ID that RacingManager compares with CurrentCheckpoint, so the
        // order of SpawnedCheckpoints is the order of the race. An empty slot is skipped without
        // shifting the later IDs.
        checkpoint->ID = static_cast<int>(i);
        auto* volume = marker->addComponent<BoxCollider>();
        volume->setTrigger(true);
        volume->setSize({CheckpointWidth, CheckpointHeight, CheckpointDepth});
    }
    if (GameState::GameType == GameType::TrailRace)
        if (GameObject* indicator = GameObject::find("RouteIndicator(Clone)"))
            indicator->setActive(false);
}

void Route::HideShowAllCheckpoints(bool Show)
{
    for (const auto& c : SpawnedCheckpoints)
        setActive(c, Show);
    for (const auto& f : SpawnedFences)
        setActive(f, Show);
    for (const auto& r : SpawnedRopes)
        if (LineRenderer* rope = r.get())
            rope->gameObject()->setActive(Show);
}

void Route::HideShowStartAndFinish(bool Show)
{
    setActive(SpawnedFinish, Show);
    setActive(SpawnedStart, Show);
}

void Route::HideShowEventMark(bool Show)
{
    setActive(SpawnedEventMark, Show);
}

// With three checkpoints and ID 1, AlwaysShowCheckpoints shows 1 and 2; otherwise only 1 is shown.
// An ID equal to the count hides them all, which is how the last one passed disappears. Fences and
// ropes are switched on here too, since HideShowAllCheckpoints hides them along with the
// checkpoints.
void Route::ShowCheckpoint(int ID)
{
    for (size_t i = 0; i < SpawnedCheckpoints.size(); ++i) {
        const int index = static_cast<int>(i);
        setActive(SpawnedCheckpoints[i], AlwaysShowCheckpoints ? index >= ID : index == ID);
    }
    for (const auto& f : SpawnedFences)
        setActive(f, true);
    for (const auto& r : SpawnedRopes)
        if (LineRenderer* rope = r.get())
            rope->gameObject()->setActive(true);
}

// placeFinish makes no finish on a circuit, so there the start marker is returned; the result is
// null when neither exists.
GameObject* Route::FinishMarker() const
{
    return SpawnedFinish ? SpawnedFinish.get() : SpawnedStart.get();
}

float Route::CourseLength() const
{
    float length = 0.0f;
    for (size_t i = 1; i < Waypoints.size(); ++i)
        if (Waypoints[i - 1] && Waypoints[i])
            length += Vector3::distance(Waypoints[i - 1]->position(), Waypoints[i]->position());
    // The closing leg back to the first waypoint: four waypoints in a square with sides of 100
    // measure 400 as a circuit and 300 as an open course.
    if (Circuit && Waypoints.size() > 1 && Waypoints.front() && Waypoints.back())
        length += Vector3::distance(Waypoints.back()->position(), Waypoints.front()->position());
    return length;
}

RoutePayment Route::GetRoutePayment(int vehicleType, int completionTime, int winchCount, int flipCount,
                                    float damageCount) const
{
    for (const RouteGoal& goal : RouteGoals)
        if (goal.VehicleType == vehicleType)
            return goal.GetPayment(completionTime, winchCount, flipCount, damageCount);
    return RouteGoal::Default(RouteRecord, this, vehicleType)
        .GetPayment(completionTime, winchCount, flipCount, damageCount);
}

RouteGoal Route::LobbyGoal(int vehicleType) const
{
    if (!RouteGoals.empty())
        return RouteGoals.front();
    return RouteGoal::Default(DataStore::GetLong(RecordKey()), this, vehicleType);
}

// --- records ---------------------------------------------------------------------------------------------------------

std::string Route::RecordKey() const
{
    // Map, route and vehicle type together form the key, so each vehicle type has its own record
    // on a route. Without vehicle data the type is Any, and without a manager the map part is left
    // out. The leaderboard is asked for by the same key.
    const RouteManager* manager = Manager.get();
    const VehicleDataManager* data = vehicleDataManager();
    const CustomVP::VehicleType type = data ? data->vehicleType : CustomVP::VehicleType::Any;
    return (manager ? manager->mapName : std::string()) + RouteName + CustomVP::vehicleTypeName(type);
}

bool Route::PossibleTime(int time) const
{
    // The shortest believable time in hundredths. Were FastestPossibleSpeed 50, a circuit of 1000
    // units with 2 laps would give 1000 / 50 * 100 * 2 = 4000, so 3999 is refused and 4000
    // accepted.
    const float fastest = CourseLength() / FastestPossibleSpeed * 100.0f * static_cast<float>(std::max(LapsNumber, 1));
    return time > 0 && static_cast<float>(time) >= fastest;
}

void Route::SubmitTime(int time, bool)
{
    const std::string key = RecordKey();
    const std::int64_t stored = DataStore::GetLong(key);
    Log::info("This time: " + std::to_string(time));
    Log::info("Stored time: " + std::to_string(stored));
    // A stored value of 0 stands for no record yet. A slower time stops here, while an equal one
    // goes on and is submitted again.
    if (stored != 0 && stored < time)
        return;
    // A time no vehicle could drive on this course (a broken clock, a course cut across) is never a record.
    if (!PossibleTime(time)) {
        Log::warning("A time of " + std::to_string(time) + " is faster than " + RouteName + " can be driven");
        return;
    }
    DataStore::SetLong(key, time);
    Log::info("Submitting time");
    GameBackend& backend = GameBackend::current();
    if (!backend.isLoggedIn())
        return;
    Log::info("Client was logged in");
    // The time goes out negated so that a shorter time is the larger value: 4500 is sent as -4500
    // and beats -4700. GotLeaderboard turns the sign back.
    backend.updateStatistics(
        {{key, -time}}, [] { Log::info("Time submitted"); },
        [](const BackendError& error) {
            Log::info("Statistic not found!");
            Log::info("Error: " + error.report);
        });
}

void Route::RefreshRecord()
{
    const std::string mapName = Manager ? Manager->mapName : std::string();
    const std::int64_t stamp = DataStore::GetLong(mapName + RouteName + RefreshedSuffix);
    GameBackend& backend = GameBackend::current();
    if (!backend.isLoggedIn()) {
        GetLeaderboardError(BackendError{});
        return;
    }
    const int interval = Manager ? Manager->RefreshInterval : 20;
    if (stamp >= ticksNow() - static_cast<Ticks>(interval) * kTicksPerMinute) {
        TrailblazerEligible = false;
        return;
    }
    Log::info("Need to refresh route record!");
    RecordLoaded = false;
    const std::string key = RecordKey();
    Log::info("Getting Leaderboard: " + key);
    // The answer may come after the route is gone, so the callbacks hold a Ref and test it instead
    // of using this.
    Ref<Route> self = this;
    backend.getLeaderboard(
        key, 0, 10,
        [self](const GameBackend::Leaderboard& entries) {
            if (Route* route = self.get())
                route->GotLeaderboard(entries);
        },
        [self](const BackendError& error) {
            if (Route* route = self.get())
                route->GetLeaderboardError(error);
        });
}

std::string Route::GetRecordKeeper() const
{
    return DataStore::GetString(RecordKey() + RecordKeeperSuffix).value_or(std::string());
}

void Route::GotLeaderboard(const std::vector<BackendLeaderboardEntry>& entries)
{
    // Submitted times are negative, so a first entry of 0 or more is not taken as a record. A
    // valid one replaces RouteRecord and the stored time, with -4500 becoming 4500. An empty board
    // means nobody holds a record yet, which makes the route eligible for the trailblazer bonus.
    if (!entries.empty() && entries.front().value < 0) {
        const BackendLeaderboardEntry& best = entries.front();
        RouteRecord = -static_cast<std::int64_t>(best.value);
        const std::string key = RecordKey();
        DataStore::SetLong(key, RouteRecord);
        DataStore::SetLong(key + RefreshedSuffix, ticksNow());
        DataStore::SetString(key + RecordKeeperSuffix, best.displayName);
        Log::info(best.displayName);
        Log::info(best.playerId);
    } else if (entries.empty())
        TrailblazerEligible = true;
    RecordLoaded = true;
    showLobby();
}

void Route::GetLeaderboardError(const BackendError& error)
{
    // An unknown statistic is treated like an empty board: no time has been set yet. Other errors
    // leave TrailblazerEligible as it was, and showLobby is called either way.
    if (error.code == BackendErrorCode::StatisticNotFound)
        TrailblazerEligible = true;
    RecordLoaded = true;
    showLobby();
}

void Route::showLobby() const
{
    CarUIControl* hud = CarUIControl::Instance.get();
    const RacingManager* races = RacingManager::Instance();
    // The answer of a lobby left since fills nothing.
    if (!hud || !races || races->ActiveRoute.get() != this)
        return;
    const VehicleDataManager* data = vehicleDataManager();
    const int type = data ? static_cast<int>(data->vehicleType) : 0;
    const std::int64_t record = DataStore::GetLong(RecordKey());
    auto lobbyOf = [](const RouteGoal& goal) {
        CarUIControl::LobbyGoal shown;
        shown.baseCashPayment = goal.BaseCashPayment;
        shown.levelUpCashIncrement = goal.LevelUpCashIncrement;
        for (int level = 1; level <= 3; ++level)
            shown.timeLimits[level - 1] = goal.GetLimits(level).TimeLimit;
        return shown;
    };
    hud->DisplayEventInfo(record, lobbyOf(LobbyGoal(type)), lobbyOf(RouteGoal::Default(record, this, type)));
}

// --- authoring -------------------------------------------------------------------------------------------------------

Transform* Route::checkpointsHolder()
{
    // An existing child of that name is used before a new one is made, so rebuilding a route does
    // not leave several holders.
    if (!CheckpointsHolder) {
        Transform* found = transform()->find(CheckpointsHolderName);
        CheckpointsHolder = found ? found : GameObject::create(CheckpointsHolderName, transform())->transform();
    }
    return CheckpointsHolder.get();
}

void Route::showOwnMarkers(bool show)
{
    HideShowAllCheckpoints(show);
    HideShowStartAndFinish(show);
    HideShowEventMark(show);
}

// Stands the object on whatever lies below it. The route's markers and the object itself are
// hidden first, otherwise the ray could hit them instead of the ground. Afterwards the route's
// markers are all switched on, even those that were hidden before.
void Route::setOnGround(GameObject& object)
{
    showOwnMarkers(false);
    const bool wasActive = object.activeSelf();
    object.setActive(false);
    RaycastHit hit;
    Transform* t = object.transform();
    float height = t->position().y;
    // The ray starts 10 units above the object, so ground higher than that is missed; with no hit
    // the present height counts as the ground.
    if (Physics::raycast(t->position() + Vector3::up() * 10.0f, Vector3::down(), hit))
        height = hit.point.y;
    object.setActive(wasActive);
    showOwnMarkers(true);
    const Vector3 p = t->position();
    // Moves the origin so that the mesh's lowest point touches the ground: ground at 5 and a
    // bottom of -1 put the origin at 6.
    t->setPosition({p.x, height - meshBottom(object), p.z});
}

// The order matters. Waypoints are grounded and turned first because everything else is placed
// from them, and the start and finish come before the checkpoints because the last checkpoint is
// turned towards the finish marker.
void Route::UpdateRoute()
{
    redrawCourse();
    placeStart();
    placeFinish();
    placeCheckpoints();
    placeEventMark();
    placeRopeFences();
}

void Route::redrawCourse()
{
    const size_t n = Waypoints.size();
    for (const auto& w : Waypoints)
        if (Transform* t = w.get()) {
            setOnGround(*t->gameObject());
            // Waypoints end up one unit above the ground. Each rebuild grounds them afresh, so
            // over solid ground they do not climb by a unit every time.
            t->setPosition(t->position() + Vector3::up());
        }
    auto at = [&](size_t i) { return Waypoints[i] ? Waypoints[i]->position() : Vector3::zero(); };
    for (size_t i = 0; i < n; ++i) {
        Transform* t = Waypoints[i].get();
        if (!t)
            continue;
        const bool first = i == 0, last = i + 1 == n;
        if (n < 2)
            break;
        if (!Circuit && (first || last)) {
            const Vector3 toward = first ? at(1) - at(0) : at(n - 2) - at(n - 1);
            // The end waypoints are turned so that forward points across the course, as
            // placeRopeFences needs. On a course with a heading of 0, the first gets 0 + 90 and
            // the last 180 - 90, so both face the same side.
            t->setRotation(Quaternion::lookRotation(toward) * Quaternion::euler(0.0f, first ? 90.0f : -90.0f, 0.0f));
            continue;
        }
        const Vector3 previous = at(first ? n - 1 : i - 1), next = at(last ? 0 : i + 1);
        const Vector3 toPrevious = (previous - at(i)).normalized(), toNext = (next - at(i)).normalized();
        // The sum of the directions to both neighbours runs along the bisector of the corner,
        // which lies across the course. On a straight stretch the two cancel out and give no
        // direction, so the rotation is left as it was.
        const Vector3 across = toPrevious + toNext;
        if (Vector3::angle(toPrevious, toNext) < 90.0f || across.sqrMagnitude() < 1e-10f)
            Log::info("Waypoint #" + std::to_string(i) + " has acute angle. To avoid bugs please make it obtuse.");
        if (across.sqrMagnitude() > 1e-10f)
            t->setRotation(Quaternion::lookRotation(across));
        // The bisector changes sides when the course bends the other way. Turning such a waypoint
        // round keeps forward on one side, so that the ropes between neighbouring posts do not
        // cross the road.
        if (!Circuit && i > 0 && Waypoints[i - 1] && Vector3::dot(t->forward(), Waypoints[i - 1]->forward()) < 0.0f)
            t->setRotation(t->rotation() * Quaternion::euler(0.0f, 180.0f, 0.0f));
    }
}

void Route::placeStart()
{
    if (SpawnedStart)
        GameObject::destroyImmediate(SpawnedStart.get());
    if (!StartTemplate || Waypoints.size() < 2 || !Waypoints[0] || !Waypoints[1])
        return;
    const Vector3 p = Waypoints[0]->position();
    SpawnedStart = GameObject::instantiate(
        *StartTemplate, p, Quaternion::lookRotation(Waypoints[1]->position() - p, Vector3::up()), checkpointsHolder());
}

void Route::placeFinish()
{
    if (SpawnedFinish)
        GameObject::destroyImmediate(SpawnedFinish.get());
    if (Circuit || !FinishTemplate || Waypoints.size() < 2 || !Waypoints.back() || !Waypoints[Waypoints.size() - 2])
        return;
    const Vector3 p = Waypoints.back()->position();
    const Quaternion facing = Quaternion::lookRotation(Waypoints[Waypoints.size() - 2]->position() - p);
    SpawnedFinish = GameObject::instantiate(*FinishTemplate, p, facing * Quaternion::euler(0.0f, 180.0f, 0.0f),
                                            checkpointsHolder());
}

void Route::placeCheckpoints()
{
    if (CheckpointsNumber == 0)
        return;
    for (const auto& t : CheckpointsTemplates)
        if (!t) {
            Log::error(RouteName + ": a checkpoint template is missing");
            return;
        }
    if (CheckpointsTemplates.empty()) {
        Log::error(RouteName + ": a checkpoint template is missing");
        return;
    }
    for (const auto& c : SpawnedCheckpoints)
        if (c)
            GameObject::destroyImmediate(c.get());
    SpawnedCheckpoints.clear();
    std::vector<Vector3> course;
    for (const auto& w : Waypoints)
        if (w)
            course.push_back(w->position());
    if (Circuit && !course.empty())
        course.push_back(course.front());
    const float length = [&] {
        float l = 0.0f;
        for (size_t i = 1; i < course.size(); ++i)
            l += Vector3::distance(course[i - 1], course[i]);
        return l;
    }();
    // Dividing by one more than the number keeps checkpoints off both ends: 3 on a course of 400
    // give a step of 100 and stand at 100, 200 and 300.
    const float step = length / static_cast<float>(CheckpointsNumber + 1);
    // A seed made from the name's length and the number of checkpoints gives the same choice of
    // templates on each rebuild with unchanged settings.
    Random random(static_cast<int>(RouteName.size()) * 7919 + CheckpointsNumber);
    size_t leg = 1;
    float legStart = 0.0f;
    for (int k = 1; k <= CheckpointsNumber && course.size() > 1; ++k) {
        const float at = step * static_cast<float>(k);
        // The leg and its start carry on from the previous checkpoint, as the distances only grow.
        // On legs of 150 and 250, the checkpoint at 200 falls on the second leg, with t = (200 -
        // 150) / 250 = 0.2.
        while (leg + 1 < course.size() && legStart + Vector3::distance(course[leg - 1], course[leg]) < at) {
            legStart += Vector3::distance(course[leg - 1], course[leg]);
            ++leg;
        }
        const float legLength = Vector3::distance(course[leg - 1], course[leg]);
        const float t = legLength > 0.0f ? (at - legStart) / legLength : 0.0f;
        const Vector3 p = Vector3::lerp(course[leg - 1], course[leg], t);
        const GameObject& original =
            *CheckpointsTemplates[static_cast<size_t>(random.range(0, static_cast<int>(CheckpointsTemplates.size())))];
        GameObject* marker = GameObject::instantiate(original, p, Quaternion::identity(), checkpointsHolder());
        setOnGround(*marker);
        SpawnedCheckpoints.emplace_back(marker);
    }
    // A second pass, because a checkpoint can only be turned to the next one once that one is
    // placed. The height difference is dropped so that the markers stay upright.
    for (size_t i = 0; i < SpawnedCheckpoints.size(); ++i) {
        Transform* t = SpawnedCheckpoints[i]->transform();
        const GameObject* next = i + 1 < SpawnedCheckpoints.size() ? SpawnedCheckpoints[i + 1].get() : FinishMarker();
        if (next) {
            Vector3 d = next->transform()->position() - t->position();
            d.y = 0.0f;
            if (d.sqrMagnitude() > 1e-10f)
                t->setRotation(Quaternion::lookRotation(d));
        }
        // Children are grounded one by one after the turn, since it may have moved them over
        // ground of a different height.
        for (int c = 0; c < t->childCount(); ++c)
            setOnGround(*t->child(c)->gameObject());
    }
}

void Route::placeEventMark()
{
    if (SpawnedEventMark)
        GameObject::destroyImmediate(SpawnedEventMark.get());
    if (!EventMarkTemplate || Waypoints.size() < 2 || !Waypoints[0] || !Waypoints[1])
        return;
    const Vector3 p = Waypoints[0]->position();
    SpawnedEventMark = GameObject::instantiate(*EventMarkTemplate, p,
                                               Quaternion::lookRotation(Waypoints[1]->position() - p), transform());
    setOnGround(*SpawnedEventMark);
}

void Route::placeRopeFences()
{
    for (const auto& f : SpawnedFences)
        if (f)
            GameObject::destroyImmediate(f.get());
    for (const auto& r : SpawnedRopes)
        if (r)
            GameObject::destroyImmediate(r->gameObject());
    SpawnedFences.clear();
    SpawnedRopes.clear();
    const std::shared_ptr<Material> rope = Content::loadAsset<Material>(RopeMaterialPath);
    for (const RopeFencedSegment& segment : RopeFencedSegments) {
        const int n = static_cast<int>(Waypoints.size());
        if (segment.StartWaypoint < 0 || segment.StartWaypoint >= n || !segment.FenceTemplate)
            continue;
        // A segment that starts at the last waypoint leads back to the first: with 8 waypoints,
        // segment 7 joins 7 and 0.
        const int second = segment.StartWaypoint + 1 < n ? segment.StartWaypoint + 1 : 0;
        Transform* a = Waypoints[static_cast<size_t>(segment.StartWaypoint)].get();
        Transform* b = Waypoints[static_cast<size_t>(second)].get();
        if (!a || !b)
            continue;
        GameObject* posts[4];
        int k = 0;
        for (Transform* w : {a, b})
            for (float side : {-1.0f, 1.0f}) {
                // Forward runs across the course here, so the posts stand SegmentWidth to either
                // side and twice that apart. Slots 0 and 1 belong to the first waypoint, 2 and 3
                // to the second, which is why a rope joins side and side + 2.
                const Vector3 p = w->position() + w->forward() * (side * segment.SegmentWidth);
                posts[k] = GameObject::instantiate(*segment.FenceTemplate, p, w->rotation(), checkpointsHolder());
                setOnGround(*posts[k]);
                SpawnedFences.emplace_back(posts[k]);
                ++k;
            }
        for (int side = 0; side < 2; ++side) {
            GameObject* line = GameObject::create("Rope", checkpointsHolder());
            auto* renderer = line->addComponent<LineRenderer>();
            renderer->material = rope;
            renderer->useWorldSpace = true;
            renderer->textureMode = LineTextureMode::Tile;
            renderer->startWidth = renderer->endWidth = 0.3f;
            renderer->positions = {posts[side]->transform()->position() + Vector3::up(),
                                   posts[side + 2]->transform()->position() + Vector3::up()};
            SpawnedRopes.emplace_back(renderer);
        }
    }
}

void Route::CreateFenceForAllWaypoints()
{
    if (RopeFencedSegments.empty())
        return;
    // Copied, not referenced, because clearing the list would destroy the original.
    const RopeFencedSegment first = RopeFencedSegments.front();
    // Eight waypoints make 8 segments on a circuit, including the closing one, and 7 on an open
    // course.
    const int count = static_cast<int>(Waypoints.size()) - (Circuit ? 0 : 1);
    RopeFencedSegments.clear();
    for (int i = 0; i < count; ++i)
        RopeFencedSegments.push_back({first.SegmentWidth, first.FenceTemplate, i});
    placeRopeFences();
}

void Route::DrawTexture()
{
    RaycastHit hit;
    Terrain* terrain = nullptr;
    if (Physics::raycast(transform()->position() + Vector3::up() * 10.0f, Vector3::down(), hit))
        if (GameObject* ground = hit.gameObject())
            terrain = ground->getComponent<Terrain>();
    if (!terrain || !terrain->terrainData()) {
        Log::error("Terrain is not found under route");
        return;
    }
    TerrainData& data = *terrain->terrainData();
    const std::shared_ptr<Texture2D> stamp = Content::loadAsset<Texture2D>(StampTexture);
    auto layers = data.terrainLayers();
    int routeLayer = -1;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] && layers[i]->diffuseTexture == RouteTexture)
            routeLayer = static_cast<int>(i);
    if (routeLayer < 0) {
        auto layer = std::make_shared<TerrainLayer>();
        layer->name = RouteTexture;
        layer->diffuseTexture = RouteTexture;
        layers.push_back(layer);
        // The new layer has to be in the terrain before the weights are read, so that the array
        // has a slot for it.
        data.setTerrainLayers(layers);
        routeLayer = static_cast<int>(layers.size()) - 1;
    }
    const int res = data.alphamapResolution();
    Array3D<float> weights = data.getAlphamaps(0, 0, res, res);
    // Only the first drawing saves the weights, so undo goes back to the state before several
    // drawings in a row, until ClearUndo is called.
    if (!undoSaved) {
        undoAlphaData = weights;
        undoSaved = true;
    }
    const int diameter = std::max(StampDiameter, 1);
    const Vector3 corner = terrain->getPosition();
    const Vector3 size = data.size();
    Random random(diameter * 131 + res);
    // Centres the stamp on a world position. On a terrain 1000 wide with a map of 512, a point 500
    // from the corner gives cell 256, and a stamp of 8 starts at 252.
    auto stampAt = [&](const Vector3& p) {
        const float strength = RandomOpacity ? random.value() : TargetOpacity;
        // The whole stamp stays inside the weight map.
        const int x0 = std::clamp(static_cast<int>((p.x - corner.x) / size.x * static_cast<float>(res)) - diameter / 2,
                                  0, std::max(res - diameter, 0));
        const int z0 = std::clamp(static_cast<int>((p.z - corner.z) / size.z * static_cast<float>(res)) - diameter / 2,
                                  0, std::max(res - diameter, 0));
        for (int dz = 0; dz < diameter && z0 + dz < res; ++dz)
            for (int dx = 0; dx < diameter && x0 + dx < res; ++dx) {
                float red = 1.0f;
                if (stamp && stamp->width() > 0)
                    red = stamp->getPixel(dx * stamp->width() / diameter, dz * stamp->height() / diameter).r;
                const float amount = strength * red;
                for (int l = 0; l < weights.layers(); ++l) {
                    float& w = weights(z0 + dz, x0 + dx, l);
                    // The route layer gains what the other layers lose, each clamped to 0..1. With
                    // an amount of 0.3, a route weight of 0.2 becomes 0.5 and another layer's 0.8
                    // also becomes 0.5.
                    w = math::clamp01(l == routeLayer ? w + amount : w - amount);
                }
            }
    };
    std::vector<Vector3> course;
    for (const auto& w : Waypoints)
        if (w)
            course.push_back(w->position());
    if (Circuit && !course.empty())
        course.push_back(course.front());
    for (size_t i = 1; i < course.size(); ++i) {
        const float legLength = Vector3::distance(course[i - 1], course[i]);
        // A leg of length 0 never enters the loop, which avoids dividing by it.
        for (float d = 0.0f; d < legLength;) {
            stampAt(Vector3::lerp(course[i - 1], course[i], d / legLength));
            const float step = RandomStep ? random.range(MinStep, MaxStep) : (StampStep == 0.0f ? 2.0f : StampStep);
            // The lower bound of 0.05 keeps the loop moving when the step is zero or negative.
            d += std::max(step, 0.05f);
        }
    }
    data.setAlphamaps(0, 0, weights);
}

void Route::UndoDrawingTexture()
{
    if (!undoSaved)
        return;
    // The weights go back only when the layer count still matches, since the saved array is laid
    // out for that many layers.
    if (Terrain* terrain = Terrain::activeTerrain();
        terrain && terrain->terrainData() && terrain->terrainData()->alphamapLayers() == undoAlphaData.layers())
        terrain->terrainData()->setAlphamaps(0, 0, undoAlphaData);
}

void Route::ClearUndo()
{
    undoAlphaData = Array3D<float>();
    undoSaved = false;
}
