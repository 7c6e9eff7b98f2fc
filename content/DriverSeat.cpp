#include "content/DriverSeat.h"

#include "content/HumanoidFigure.h"
#include "content/VehicleBuilder.h"
#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "scenes/IKDriverController.h"
#include "scenes/VCarControl.h"
#include "vehicle/physics/CarController1.h"

#include <cmath>
#include <memory>
#include <string>

using namespace engine;
using content::FigureLook;
using content::Humanoid;
using content::humanoid;

namespace {

using Mode = IKDriverController::DriverMode;

Transform* point(Transform* parent, const std::string& name, const Vector3& at,
                 const Quaternion& turn = Quaternion::identity())
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setLocalPosition(at);
    o->transform()->setLocalRotation(turn);
    return o->transform();
}

void mesh(Transform* at, std::shared_ptr<Mesh> m, const Color& color, const std::string& name)
{
    at->gameObject()->addComponent<MeshFilter>()->mesh = std::move(m);
    auto paint = std::make_shared<Material>(name);
    paint->setColor(color);
    at->gameObject()->addComponent<MeshRenderer>(paint);
}

// A door turns on one hinge bone: "Open" swings it out, "Closed" brings it back; the bools of the same purpose lead
// to them from anywhere.
struct DoorRig
{
    Skeleton skeleton;
    AnimationClip open{"Open", 0.6f, false};
    AnimationClip closed{"Closed", 0.6f, false};
    DoorRig()
    {
        skeleton.addBone("Hinge", -1, Vector3::zero());
        const Quaternion out = Quaternion::angleAxis(70.0f, Vector3::up());
        open.setRotationKeys(0, {{0.0f, Quaternion::identity()}, {0.6f, out}});
        closed.setRotationKeys(0, {{0.0f, out}, {0.6f, Quaternion::identity()}});
    }
    Animator animator() const
    {
        Animator a(skeleton);
        a.addState(0, "Closed", &closed);
        a.addState(0, "Open", &open);
        a.addTransition(0, "", "Open", VCarControl::OpenDoor, 0.1f);
        a.addTransition(0, "", "Closed", VCarControl::CloseDoor, 0.1f);
        a.play("Closed", 0, 1.0f);
        return a;
    }
};

const DoorRig& doorRig()
{
    static const DoorRig rig;
    return rig;
}

// A door on the side of the cab (side -1 left, +1 right), hinged at its front edge at the body's top: the window
// frame above the body line, which swings out with its handle; the body below stays one painted piece. The right
// door's hinge is turned over, so the same opening swings it out to its own side.
Figure* addDoor(Transform* root, const std::string& name, float side, const Vector3& hinge, float length, float height)
{
    GameObject* door = GameObject::create(name, root);
    door->transform()->setLocalPosition(hinge);
    const float up = side > 0.0f ? -1.0f : 1.0f;
    if (side > 0.0f)
        door->transform()->setLocalRotation(Quaternion::euler(0.0f, 0.0f, 180.0f));
    auto* figure = door->addComponent<Figure>();
    figure->setup(doorRig().skeleton, doorRig().animator());
    Transform* hingeBone = figure->bone(0);
    const Color frame(0.12f, 0.12f, 0.13f);
    mesh(point(hingeBone, "FrameTop", {0.0f, up * height, -length * 0.5f}),
         PrimitiveMeshes::cube({0.04f, 0.04f, length}), frame, name + " Frame");
    mesh(point(hingeBone, "FrameFront", {0.0f, up * height * 0.5f, 0.0f}),
         PrimitiveMeshes::cube({0.04f, height, 0.04f}), frame, name + " Frame");
    mesh(point(hingeBone, "FrameRear", {0.0f, up * height * 0.5f, -length}),
         PrimitiveMeshes::cube({0.04f, height, 0.04f}), frame, name + " Frame");
    mesh(point(hingeBone, "Sill", {0.0f, 0.0f, -length * 0.5f}), PrimitiveMeshes::cube({0.05f, 0.05f, length}), frame,
         name + " Frame");
    mesh(point(hingeBone, "Handle", {-0.03f * up, -up * 0.08f, -length + 0.12f}),
         PrimitiveMeshes::cube({0.03f, 0.03f, 0.12f}), Color(0.7f, 0.7f, 0.72f), name + " Handle");
    return figure;
}

Mode modeOf(CustomVP::VehicleType type)
{
    switch (type) {
    case CustomVP::VehicleType::ATV:
        return Mode::ATV;
    case CustomVP::VehicleType::Bike:
        return Mode::Bike;
    default:
        return Mode::Truck;
    }
}

} // namespace

void addDriverSeat(GameObject& rootObject, const VehicleSpec& spec)
{
    Transform* root = rootObject.transform();
    const Mode mode = modeOf(spec.type);
    const Vector3 c = spec.bodyCenter, size = spec.bodySize;
    const float top = c.y + size.y * 0.5f;
    const float ground = spec.mounts.empty() ? c.y - size.y : spec.mounts.front().y - spec.travel - spec.wheelRadius;
    // Where the driver's hips go: low in the cab beside the middle, on the saddle of a quad, higher on a bike.
    const Vector3 hips = mode == Mode::Truck ? Vector3(-0.22f * size.x, top - 0.25f, c.z - 0.1f)
                         : mode == Mode::ATV ? Vector3(0.0f, top + 0.1f, c.z - 0.15f)
                                             : Vector3(0.0f, top + 0.3f, c.z - 0.2f);
    // The humanoid's origin is 1 m under its hips.
    Transform* seat = point(root, "Seat", hips - Vector3(0.0f, 1.0f, 0.0f));

    // Grips: the rim of a steering wheel before the chest, or the ends of a handlebar.
    Transform* gripLeft = nullptr;
    Transform* gripRight = nullptr;
    const Color steel(0.2f, 0.2f, 0.22f);
    if (mode == Mode::Truck) {
        Transform* column =
            point(root, "SteeringColumn", hips + Vector3(0.0f, 0.42f, 0.42f), Quaternion::euler(-20.0f, 0.0f, 0.0f));
        Transform* wheel = point(column, "SteeringWheel", Vector3::zero());
        Transform* rim = point(wheel, "Rim", Vector3::zero(), Quaternion::euler(90.0f, 0.0f, 0.0f));
        mesh(rim, PrimitiveMeshes::cylinder(0.19f, 0.035f, 20), steel, "SteeringWheel");
        gripLeft = point(wheel, "GripLeft", {-0.17f, 0.03f, 0.0f});
        gripRight = point(wheel, "GripRight", {0.17f, 0.03f, 0.0f});
        if (CustomVP::CarController1* car = rootObject.getComponent<CustomVP::CarController1>()) {
            if (!car->SteeringWheel) {
                car->SteeringWheel = wheel;
                car->SteeringWheelMaxAngle = 90.0f;
            }
        }
    } else {
        const float reach = mode == Mode::ATV ? 0.5f : 0.55f;
        Transform* bar = point(root, "Handlebar", hips + Vector3(0.0f, 0.35f, reach));
        Transform* tube = point(bar, "Tube", Vector3::zero(), Quaternion::euler(0.0f, 0.0f, 90.0f));
        mesh(tube, PrimitiveMeshes::cylinder(0.02f, 0.7f, 8), steel, "Handlebar");
        gripLeft = point(bar, "GripLeft", {-0.3f, 0.0f, 0.0f});
        gripRight = point(bar, "GripRight", {0.3f, 0.0f, 0.0f});
    }
    // Pedals under the dash, or footrests (pegs) beside the frame.
    const float footSpread = mode == Mode::Truck ? 0.1f : 0.2f;
    const Vector3 foot = mode == Mode::Truck ? Vector3(0.0f, -0.42f, 0.6f) : Vector3(0.0f, -0.5f, 0.12f);
    Transform* pedalLeft = point(root, "PedalLeft", hips + foot + Vector3(-footSpread, 0.0f, 0.0f));
    Transform* pedalRight = point(root, "PedalRight", hips + foot + Vector3(footSpread, 0.0f, 0.0f));

    // The driver's door and the point beside it where the on-foot character stands, facing the vehicle.
    auto* anchors = rootObject.addComponent<VCarControl>();
    const float outside = size.x * 0.5f + 0.6f;
    GameObject* sitPoint = GameObject::create("SitPoint", root);
    sitPoint->transform()->setLocalPosition({-outside, ground, hips.z});
    sitPoint->transform()->setLocalRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
    anchors->PlayerPositionSystem.Seat = seat;
    anchors->PlayerPositionSystem.sitPoint = sitPoint;
    anchors->IkTargetLeft = gripLeft;
    anchors->IkTargetRight = gripRight;
    anchors->LeftFootIK = pedalLeft;
    anchors->RightFootIK = pedalRight;
    anchors->CharcterOutPoint = point(root, "CharacterOutPoint", {-outside - 0.3f, ground, hips.z});
    anchors->RightDoorPoint = point(root, "RightDoorPoint", {outside, ground, hips.z});
    // Where a damaged engine smokes; the story day that damages it brings the smoke.
    GameObject* smoke = GameObject::create("SmokePoint", root);
    smoke->transform()->setLocalPosition({0.0f, top, c.z + size.z * 0.4f});
    smoke->setActive(false);
    anchors->SmokePoint = smoke;
    if (mode == Mode::Truck) {
        const float z = hips.z + 0.55f, x = size.x * 0.5f + 0.03f;
        anchors->DoorAnimator = addDoor(root, "DriverDoor", -1.0f, {-x, top, z}, 0.95f, 0.42f);
        anchors->RightDoorAnimator = addDoor(root, "PassengerDoor", 1.0f, {x, top, z}, 0.95f, 0.42f);
        // The story's passengers ride on the seat beside the driver, shown only while one is aboard.
        FigureLook rider;
        rider.shirt = Color(0.62f, 0.36f, 0.18f);
        rider.hair = Color(0.12f, 0.09f, 0.07f);
        GameObject* passenger = GameObject::create("Passenger", root);
        passenger->transform()->setLocalPosition(
            {-seat->localPosition().x, seat->localPosition().y, seat->localPosition().z});
        content::addHumanoidFigure(*passenger, rider).animator()->play("Sit", 0, 1.0f);
        passenger->setActive(false);
        anchors->Pessanger = passenger;
    }

    // The driver: seated, hands on the grips and feet on the pedals, elbows out and knees up.
    // A truck's driver in a work shirt and cap, a rider in a riding shirt, helmet and gloves.
    FigureLook look;
    look.wearsHelmet = mode != Mode::Truck;
    look.gloves = mode != Mode::Truck;
    look.shirt = mode == Mode::Truck ? Color(0.25f, 0.4f, 0.2f) : Color(0.15f, 0.25f, 0.6f);
    look.headwear = FigureLook::Headwear::Cap;
    look.headwearColor = Color(0.7f, 0.2f, 0.1f);
    GameObject* driver = GameObject::create("Driver", root);
    driver->transform()->setLocalPosition(seat->localPosition());
    Figure& figure = content::addHumanoidFigure(*driver, look);
    figure.animator()->play("Sit", 0, 1.0f);
    const Humanoid& h = humanoid();
    auto* ik = driver->addComponent<FullBodyBipedIK>();
    ik->hips = h.hips;
    ik->spine = h.spine;
    ik->neck = h.neck;
    ik->head = h.head;
    ik->leftShoulder = h.upperArmL;
    ik->rightShoulder = h.upperArmR;
    const float elbowOut = mode == Mode::Truck ? 0.45f : 0.6f;
    Transform* elbowLeft = point(root, "ElbowHintLeft", hips + Vector3(-elbowOut, 0.15f, 0.1f));
    Transform* elbowRight = point(root, "ElbowHintRight", hips + Vector3(elbowOut, 0.15f, 0.1f));
    Transform* kneeLeft = point(root, "KneeHintLeft", hips + Vector3(-footSpread - 0.1f, 0.4f, 0.6f));
    Transform* kneeRight = point(root, "KneeHintRight", hips + Vector3(footSpread + 0.1f, 0.4f, 0.6f));
    ik->limbs = {
        {h.upperArmL, h.lowerArmL, h.handL, gripLeft, elbowLeft},
        {h.upperArmR, h.lowerArmR, h.handR, gripRight, elbowRight},
        {h.upperLegL, h.lowerLegL, h.footL, pedalLeft, kneeLeft},
        {h.upperLegR, h.lowerLegR, h.footR, pedalRight, kneeRight},
    };

    // The lean anchors: the shoulders holder rests where the neck sits, the look target far ahead of the eyes.
    auto* controller = rootObject.addComponent<IKDriverController>();
    controller->driverMode = mode;
    Transform* shoulderRest = point(root, "ShouldersRest", hips + Vector3(0.0f, 0.52f, 0.0f));
    controller->DriverShouldersHolder = point(shoulderRest, "DriverShouldersHolder", Vector3::zero());
    ik->shouldersTarget = controller->DriverShouldersHolder;
    if (mode == Mode::Truck) {
        controller->MaxShoulderLateralOffset = 0.15f;
        controller->MaxShoulderLongitudinalOffset = 0.12f;
        controller->MaxShoulderVerticalOffset = 0.05f;
        controller->MaxLookOffset = 1.5f;
        controller->LeanSpeed = 0.8f;
        Transform* lookRest = point(root, "LookRest", hips + Vector3(0.0f, 0.6f, 6.0f));
        controller->DriverLookTarget = point(lookRest, "DriverLookTarget", Vector3::zero());
        ik->lookTarget = controller->DriverLookTarget;
    } else {
        controller->MaxShoulderLateralOffset = 0.12f;
        controller->MaxShoulderLongitudinalOffset = 0.15f;
        controller->MaxShoulderVerticalOffset = 0.08f;
        controller->LeanSpeed = 1.5f;
        Transform* hipsRest = point(root, "HipsRest", hips);
        controller->DriverBody = point(hipsRest, "DriverBody", Vector3::zero());
        ik->bodyTarget = controller->DriverBody;
        controller->HipsMaxOffset = mode == Mode::ATV ? 0.12f : 0.05f;
        for (const float side : {-1.0f, 1.0f}) {
            Transform* rest = point(root, side < 0 ? "LeftShoulderRest" : "RightShoulderRest",
                                    hips + Vector3(0.2f * side, 0.48f, 0.0f));
            Transform* anchor = point(rest, side < 0 ? "LeftShoulder" : "RightShoulder", Vector3::zero());
            (side < 0 ? controller->LeftShoulder : controller->RightShoulder) = anchor;
            (side < 0 ? ik->leftShoulderTarget : ik->rightShoulderTarget) = anchor;
        }
    }
    if (mode == Mode::Bike) {
        // The feet ride on the pegs, swing out and forward into a turn, and the right one goes down at a stand.
        controller->RightLegEffector = pedalRight;
        controller->LeftLegEffector = pedalLeft;
        controller->RightLeg_RideTarget = point(root, "RightLegRide", pedalRight->localPosition());
        controller->LeftLeg_RideTarget = point(root, "LeftLegRide", pedalLeft->localPosition());
        controller->RightLeg_TurnTarget = point(root, "RightLegTurn", hips + Vector3(0.3f, -0.45f, 0.4f));
        controller->LeftLeg_TurnTarget = point(root, "LeftLegTurn", hips + Vector3(-0.3f, -0.45f, 0.4f));
        controller->RightLeg_StandTarget =
            point(root, "RightLegStand", Vector3(0.32f, std::max(ground + 0.05f, hips.y - 0.85f), hips.z + 0.1f));
    }

    // First-person hands on the same grips, shown only in the first-person view.
    GameObject* hands = GameObject::create("FirstPersonHands", root);
    hands->transform()->setLocalPosition(seat->localPosition());
    Figure& handsFigure = content::addHumanoidHands(*hands, look);
    handsFigure.animator()->play("Sit", 0, 1.0f);
    auto* handsIk = hands->addComponent<LimbIK>();
    handsIk->limbs = {{h.upperArmL, h.lowerArmL, h.handL, gripLeft, elbowLeft},
                      {h.upperArmR, h.lowerArmR, h.handR, gripRight, elbowRight}};
    hands->setActive(false);
}
