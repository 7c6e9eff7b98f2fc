// Utility1's ground alignment: it reads the wheel components and road wheels, so it lives with them.

#include "core/Utility1.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <functional>
#include <vector>

using namespace engine;

namespace {

constexpr float rayLength = 50.0f;

// Mean radius, travel and world position of a set of wheels.
struct WheelSpread
{
    // The members hold running sums, not means; offset() divides them by count, so add() can be
    // called in any order and for both kinds of wheel.
    int count = 0;
    float radius = 0.0f;
    float travel = 0.0f;
    Vector3 position;

    void add(float wheelRadius, float wheelTravel, const Vector3& at)
    {
        ++count;
        radius += wheelRadius;
        travel += wheelTravel;
        position = position + at;
    }

    // How far above the ground the vehicle's origin stands with these wheels just touching it.
    float offset(const Transform& vehicle) const
    {
        // Needs at least one wheel, or the divisions below have a zero divisor; both callers
        // return on an empty spread first.
        const float n = static_cast<float>(count);
        // The mean wheel position is taken into the vehicle's space, and the scale turns its
        // height back into world units. With radius 0.4, travel 0.2, a local height of -0.3 and
        // scale 1, the origin stands 0.4 + 0.2 + 0.3 = 0.9 above the ground.
        const float localHeight = vehicle.inverseTransformPoint(position / n).y;
        return radius / n + travel / n - localHeight * vehicle.localScale().y;
    }
};

void addWheels(WheelSpread& spread, GameObject& vehicle)
{
    for (const CustomVP::WheelComponent* wheel : vehicle.getComponentsInChildren<CustomVP::WheelComponent>())
        spread.add(wheel->wheelRadius, wheel->travel, wheel->transform()->position());
}

void addRoadWheels(WheelSpread& spread, GameObject& vehicle)
{
    for (const TankWheelCollider* wheel : vehicle.getComponentsInChildren<TankWheelCollider>())
        spread.add(wheel->wheelRadius, wheel->suspensionLength, wheel->transform()->position());
}

// The kept hit scoring highest, the earlier one on a tie; none when nothing is kept. Trigger volumes (checkpoints,
// water) are never ground.
const RaycastHit* bestHit(const std::vector<RaycastHit>& hits, const std::function<bool(const Collider&)>& keep,
                          const std::function<float(const RaycastHit&)>& score)
{
    const RaycastHit* best = nullptr;
    for (const RaycastHit& hit : hits) {
        if (!hit.collider || !keep(*hit.collider))
            continue;
        if (!best || score(hit) > score(*best))
            best = &hit;
    }
    return best;
}

// Looks only at the root of the collider's hierarchy; null means that root carries no vehicle
// identity, which ground alignment takes as plain ground.
const VehicleDataManager* vehicleIdentity(const Collider& collider)
{
    return collider.transform()->root()->gameObject()->getComponent<VehicleDataManager>();
}

bool onTrailer(const Collider& collider)
{
    // Climbs from the collider's own transform through its ancestors, so a trailer is recognised
    // even when it is not the root.
    for (const Transform* t = collider.transform(); t; t = t->parent()) {
        const VehicleDataManager* identity = t->gameObject()->getComponent<VehicleDataManager>();
        if (identity && identity->vehicleType == CustomVP::VehicleType::Trailer)
            return true;
    }
    return false;
}

} // namespace

void Utility1::AlignVehicleByGround(Transform* vehicle, bool customMap)
{
    if (!vehicle)
        return;
    WheelSpread spread;
    addWheels(spread, *vehicle->gameObject());
    addRoadWheels(spread, *vehicle->gameObject());
    // Without wheels there is no height to work out, so the vehicle stays where it is.
    if (spread.count == 0)
        return;
    // The ray can only find surfaces below its start: 2 above the origin, or 10 on a custom map,
    // where the ground may lie further above the vehicle.
    const Vector3 start = vehicle->position() + Vector3(0.0f, customMap ? 10.0f : 2.0f, 0.0f);
    const std::vector<RaycastHit> hits = Physics::raycastAll(
        start, Vector3::down(), rayLength, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    // The ray passes through whatever is below it, the vehicle's own body included, so hits under
    // a non-trailer vehicle root are dropped and the highest one left by world height is the
    // ground.
    const RaycastHit* ground = bestHit(
        hits,
        [](const Collider& c) {
            const VehicleDataManager* identity = vehicleIdentity(c);
            return !identity || identity->vehicleType == CustomVP::VehicleType::Trailer;
        },
        [](const RaycastHit& hit) { return hit.point.y; });
    if (!ground)
        return;
    // The ray is vertical, so the hit shares the vehicle's x and z and only the height changes.
    vehicle->setPosition(ground->point + Vector3(0.0f, spread.offset(*vehicle), 0.0f));
}

void Utility1::AlignHeightOnTrailer(Transform* vehicle, Transform* /*trailer*/)
{
    if (!vehicle)
        return;
    WheelSpread spread;
    // Road wheels alone when there are any: the two kinds are not mixed here.
    addRoadWheels(spread, *vehicle->gameObject());
    if (spread.count == 0)
        addWheels(spread, *vehicle->gameObject());
    if (spread.count == 0)
        return;
    // Everything here runs along the vehicle's own up axis instead of the world's, so a vehicle on
    // a tilted deck is moved square to it.
    const Vector3 up = vehicle->up();
    const std::vector<RaycastHit> hits =
        Physics::raycastAll(vehicle->position() + up * 2.0f, -up, rayLength, Physics::DefaultRaycastLayers,
                            QueryTriggerInteraction::Ignore);
    // Height is compared in the vehicle's space to match the tilted ray. A collider with a trailer
    // among its ancestors counts, whichever trailer was passed in.
    const RaycastHit* deck = bestHit(
        hits, onTrailer, [vehicle](const RaycastHit& hit) { return vehicle->inverseTransformPoint(hit.point).y; });
    if (!deck)
        return;
    vehicle->setPosition(deck->point + up * spread.offset(*vehicle));
}
