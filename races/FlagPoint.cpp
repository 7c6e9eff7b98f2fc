/*
 * Keeps a flag's holder as nothing but the colour of its beam's material, which CurrentColor()
 * reads and SwitchColor() writes. Both fetch the material again while it is missing, so they can
 * work before onStart() has run. When a vehicle of this client enters the trigger, the beam
 * changes here at once and the vehicle's net view sends the capture on with the flag's id.
 */
#include "races/FlagPoint.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/catalogue/VehicleDataManager.h"

using namespace engine;

namespace {

constexpr int BlueTeam = 2;
constexpr int RedTeam = 1;

} // namespace

// Any team but 2 gives red, no team included.
Color FlagPoint::TeamColor(int team)
{
    return team == BlueTeam ? Blue : Red;
}

void FlagPoint::takeMaterial()
{
    if (GameObject* ray = CurrentRay.get())
        if (MeshRenderer* beam = ray->getComponent<MeshRenderer>())
            CurrentMaterial = beam->material();
}

void FlagPoint::onStart()
{
    takeMaterial();
}

Color FlagPoint::CurrentColor()
{
    if (!CurrentMaterial)
        takeMaterial();
    return CurrentMaterial ? CurrentMaterial->color() : Color();
}

void FlagPoint::SwitchColor(const Color& colour)
{
    if (!CurrentMaterial)
        takeMaterial();
    if (CurrentMaterial)
        CurrentMaterial->setColor(colour);
}

void FlagPoint::onTriggerEnter(Collider& other)
{
    Log::info("Collided!");
    Transform* parent = other.transform()->parent();
    if (!parent)
        return;
    GameObject* vehicle = parent->gameObject();
    const VehicleDataManager* data = vehicle->getComponentInParent<VehicleDataManager>();
    VehicleNetView* view = vehicle->getComponentInParent<VehicleNetView>();
    // Vehicles of other players are left to their own clients, so one entry is not reported by
    // everyone.
    if (!data || !view || !view->IsMine())
        return;
    SwitchColor(TeamColor(data->Team));
    if (data->Team == BlueTeam)
        view->SendFlagCapturedBlue(FlagPointID);
    else if (data->Team == RedTeam)
        view->SendFlagCapturedRed(FlagPointID);
}
