/*
 * Assembles a character from components on the given object and three children, then hands the
 * walker and both limb solvers to VCarEnterExit, which comes last because it needs them. The same
 * upper, lower and end bones of the shared humanoid description feed two LimbIK components, and
 * those of the right arm also feed the reach. The children must be created in the order Body,
 * CameraTarget, Backpack, since the header promises their indices.
 */
#include "content/OnFootCharacter.h"

#include "platform/anim/CharacterController.h"
#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "scenes/IKControler.h"
#include "scenes/VCarEnterExit.h"

#include <memory>

namespace content {

void buildOnFootCharacter(engine::GameObject& object, const FigureLook& look)
{
    namespace M = engine::PrimitiveMeshes;
    auto* capsule = object.addComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.8f);
    // Half of the 1.8 height, which puts the capsule's lower end at the object's origin.
    capsule->setCenter({0, 0.9f, 0});
    object.addComponent<engine::RigidBody>()->setMass(75.0f);
    auto* walker = object.addComponent<engine::CharacterController>();
    walker->readInput = true;

    engine::GameObject* body = engine::GameObject::create("Body", object.transform());
    addHumanoidFigure(*body, look);
    const Humanoid& h = humanoid();
    auto* rig = body->addComponent<engine::LimbIK>();
    // Left comes before right here, while goals below lists right before left; code that picks a
    // limb by index must know which of the two it holds.
    rig->limbs = {{h.upperArmL, h.lowerArmL, h.handL, nullptr, nullptr},
                  {h.upperArmR, h.lowerArmR, h.handR, nullptr, nullptr},
                  {h.upperLegL, h.lowerLegL, h.footL, nullptr, nullptr},
                  {h.upperLegR, h.lowerLegR, h.footR, nullptr, nullptr}};
    // Starts switched off, so the seated rig does not pull at the limbs of a walking figure.
    rig->setEnabled(false);
    auto* goals = body->addComponent<engine::LimbIK>();
    goals->limbs = {{h.upperArmR, h.lowerArmR, h.handR, nullptr, nullptr},
                    {h.upperArmL, h.lowerArmL, h.handL, nullptr, nullptr},
                    {h.upperLegR, h.lowerLegR, h.footR, nullptr, nullptr},
                    {h.upperLegL, h.lowerLegL, h.footL, nullptr, nullptr}};
    engine::GameObject* target = engine::GameObject::create("CameraTarget", object.transform());
    target->transform()->setLocalPosition({0, 1.6f, 0});
    engine::GameObject* pack = engine::GameObject::create("Backpack", object.transform());
    pack->transform()->setLocalPosition({0, 1.25f, -0.2f});
    pack->addComponent<engine::MeshFilter>()->mesh = M::cube({0.32f, 0.4f, 0.16f});
    auto canvas = std::make_shared<engine::Material>("Figure Backpack");
    canvas->setColor({0.55f, 0.42f, 0.2f});
    pack->addComponent<engine::MeshRenderer>(canvas);

    auto* reach = body->addComponent<IKControler>();
    reach->upperArm = h.upperArmR;
    reach->lowerArm = h.lowerArmR;
    reach->hand = h.handR;

    auto* seat = object.addComponent<VCarEnterExit>();
    seat->_charCtrl = walker;
    seat->Rig = rig;
    seat->AnimatorGoals = goals;
}

} // namespace content
