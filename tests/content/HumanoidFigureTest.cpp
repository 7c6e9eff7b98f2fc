/*
 * Checks the humanoid figure at two levels. The first tests step a bare animator by hand and turn
 * its pose into bone positions, or look up clips by name. The later ones build a small scene with
 * a floor and a person, run frames, and read where the bone objects end up, so inverse kinematics,
 * ragdoll and walking are judged by their visible result. Bone numbers come from the shared
 * humanoid description and index both the pose positions and the figure's bones.
 */
#include "content/HumanoidFigure.h"

#include "platform/anim/CharacterController.h"
#include "platform/anim/Figure.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Bone positions for a pose with the figure's root at the origin and unturned, indexed by bone
// number, so y is height above the feet's ground and +z is forward. The rotations are worked out
// too but dropped.
std::vector<Vector3> world(const Pose& pose)
{
    std::vector<Vector3> wp;
    std::vector<Quaternion> wr;
    content::humanoid().skeleton.toWorld(pose, Vector3::zero(), Quaternion::identity(), wp, wr);
    return wp;
}

} // namespace

TEST(HumanoidFigureTest, GettingInEndsSeatedAndGettingOutStandsAgain)
{
    const content::Humanoid& h = content::humanoid();
    auto animator = content::makeHumanoidAnimator();
    animator->update(0.1f);
    const auto standing = world(animator->pose());
    EXPECT_NEAR(standing[static_cast<std::size_t>(h.footL)].y, 0.05f, 0.01f) << "feet on the ground";

    animator->setTrigger("GetIn");
    // Thirty steps of 0.1 s give the clip 3 s; the state must still be GetIn afterwards, as the
    // figure stays seated until GetOut is triggered.
    for (int i = 0; i < 30; ++i)
        animator->update(0.1f);
    EXPECT_EQ(animator->currentState(), "GetIn");
    const auto seated = world(animator->pose());
    const auto knee = static_cast<std::size_t>(h.lowerLegL);
    EXPECT_GT(seated[knee].z, 0.3f) << "thighs point forward when seated";
    // Knee and hip joint at the same height, within 5 cm, means the thigh is level; together with
    // the forward reach above, that tells sitting from standing.
    EXPECT_NEAR(seated[knee].y, seated[static_cast<std::size_t>(h.upperLegL)].y, 0.05f);

    animator->setTrigger("GetOut");
    for (int i = 0; i < 30; ++i)
        animator->update(0.1f);
    const auto stood = world(animator->pose());
    EXPECT_NEAR(stood[knee].z, 0.0f, 0.01f);
}

TEST(HumanoidFigureTest, EveryNamedClipIsThere)
{
    for (const char* name :
         {"Idle", "Walk", "Run", "Sit", "LeanLeft", "LeanRight", "GetIn", "GetOut", "DoorOpen", "DoorClose"})
        EXPECT_EQ(content::humanoidClips().count(name), 1u) << name;
}

namespace {

// A floor, and the humanoid standing on it at the origin, drawn in segments.
struct FigureScene
{
    // The floor box is 1 high and centred at y = -0.5, so its top lies at y = 0, where the
    // person's origin is.
    FigureScene()
    {
        GameObject* floor = GameObject::create("Floor");
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({60, 1, 60});
        person = GameObject::create("Person");
        figure = &content::addHumanoidFigure(*person);
    }
    Vector3 bonePosition(int bone) const { return figure->bone(bone)->position(); }

    // Members are built in this order before the constructor body runs, so the runtime and runner
    // already exist when the objects are created.
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    GameObject* person = nullptr;
    Figure* figure = nullptr;
};

} // namespace

TEST(HumanoidFigureTest, BonesFollowGoalObjectsUntilTheSolverIsSwitchedOff)
{
    FigureScene scene;
    const content::Humanoid& h = content::humanoid();
    GameObject* grip = GameObject::create("Grip");
    grip->transform()->setPosition({0.35f, 1.25f, 0.35f});
    GameObject* elbowHint = GameObject::create("ElbowHint");
    elbowHint->transform()->setPosition({0.8f, 1.0f, 0.0f});
    auto* ik = scene.person->addComponent<FullBodyBipedIK>();
    // The limb is given the transforms of the grip and hint, not their positions, so moving the
    // grip later needs no new registration.
    ik->limbs.push_back({h.upperArmR, h.lowerArmR, h.handR, grip->transform(), elbowHint->transform()});

    scene.runner.runFrames(2);
    EXPECT_LT(Vector3::distance(scene.bonePosition(h.handR), grip->transform()->position()), 0.01f)
        << "the hand object is on the grip";
    EXPECT_GT(scene.bonePosition(h.lowerArmR).x, 0.3f) << "the elbow points to its hint";

    grip->transform()->setPosition({0.3f, 1.1f, 0.35f});
    scene.runner.runFrames(1);
    EXPECT_LT(Vector3::distance(scene.bonePosition(h.handR), grip->transform()->position()), 0.01f)
        << "and follows it when it moves";

    ik->setEnabled(false);
    scene.runner.runFrames(1);
    // The grip is still at y = 1.1 and z = 0.35, well outside these tolerances, so a hand still
    // held by the solver would fail here.
    EXPECT_NEAR(scene.bonePosition(h.handR).y, 0.92f, 0.03f) << "switched off, the arm hangs as animated";
    EXPECT_NEAR(scene.bonePosition(h.handR).z, 0.0f, 0.03f);
}

TEST(HumanoidFigureTest, RagdollFallsAndTheFigureStandsAgainWhenItIsTurnedBack)
{
    FigureScene scene;
    const content::Humanoid& h = content::humanoid();
    auto* ragdoll = scene.person->getComponent<FigureRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    scene.runner.runFrames(1);
    ragdoll->EnableRagdoll(Vector3(1.5f, 0, 0));
    ASSERT_TRUE(ragdoll->active());
    ASSERT_NE(ragdoll->pelvis(), nullptr);
    EXPECT_EQ(ragdoll->colliders().size(), content::humanoidRagdoll().size());

    scene.runner.runSeconds(3.0f);
    EXPECT_LT(scene.bonePosition(h.head).y, 0.6f) << "the figure lies on the floor";
    EXPECT_GT(scene.bonePosition(h.hips).y, 0.0f) << "not through it";

    ragdoll->DisableRagdoll();
    scene.runner.runFrames(1);
    EXPECT_FALSE(ragdoll->active());
    EXPECT_NEAR(scene.bonePosition(h.head).y, 1.62f, 0.03f) << "upright again under its object";
    // The ragdoll was started with a vector along +x, so hips back at x = 0 show that the bones
    // return to their object instead of staying where the body fell.
    EXPECT_NEAR(scene.bonePosition(h.hips).x, 0.0f, 0.01f);
}

TEST(HumanoidFigureTest, CharacterWalksOverTheGroundFacingWhereItGoes)
{
    FigureScene scene;
    auto* capsule = scene.person->addComponent<CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.8f);
    // Half of the 1.8 height, so the capsule reaches from y = 0 to 1.8 and the object's origin is
    // at the soles; the height check after walking relies on this.
    capsule->setCenter({0, 0.9f, 0});
    scene.person->addComponent<RigidBody>()->setMass(75.0f);
    auto* walker = scene.person->addComponent<CharacterController>();
    Animator* animator = walker->animator();
    ASSERT_NE(animator, nullptr);

    scene.runner.runSeconds(0.5f);
    EXPECT_TRUE(walker->grounded());
    EXPECT_EQ(animator->currentState(), "Idle");

    // The length of the move vector picks the gait: 0.5 gives Walk at walkSpeed, and the full
    // length used further down gives Run at runSpeed.
    walker->move = Vector3(1, 0, 0) * 0.5f;
    scene.runner.runSeconds(2.0f);
    const Vector3 at = scene.person->transform()->position();
    EXPECT_NEAR(walker->rigidBody()->velocity().x, walker->walkSpeed, 0.1f) << "walks at walking speed";
    EXPECT_GT(at.x, 2.5f);
    EXPECT_NEAR(at.y, 0.0f, 0.05f) << "feet on the floor";
    EXPECT_GT(scene.person->transform()->forward().x, 0.99f) << "turned to face +x";
    EXPECT_EQ(animator->currentState(), "Walk");

    walker->move = Vector3(0, 0, 1);
    scene.runner.runSeconds(1.0f);
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_NEAR(walker->rigidBody()->velocity().z, walker->runSpeed, 0.1f);

    walker->move = Vector3::zero();
    scene.runner.runSeconds(0.5f);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_LT(walker->rigidBody()->velocity().magnitude(), 0.05f) << "stops where it stands";
}
