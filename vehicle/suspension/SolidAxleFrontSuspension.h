/*
 * Declares the steered front axle rig: the bones of one side, the tuning values and the class that
 * joins two sides with the shared bones between them. Bones are optional references; an unbound
 * one is skipped, except that Pose does nothing at all unless both hub bones are bound.
 */
#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a leaf-spring front axle.
struct SolidAxleFrontWheel
{
    // Marker that LeafSpringBone is moved onto, in world space, at the end of each pose.
    SolidAxle::BoneRef LeafSpringPos;
    SolidAxle::BoneRef LeafSpringBone;
    SolidAxle::BoneRef RearLeafMount;
    SolidAxle::BoneRef FrontLeafMount;
    // The hub bone, placed at the wheel centre; the axle beam is laid between the two sides' hubs.
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef Frame;
    SolidAxle::BoneRef FrameFront;
    SolidAxle::BoneRef FrameRear;
    SolidAxle::BoneRef SpringBracket;
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef Perch;
    // Aimed at the same bone on the opposite side.
    SolidAxle::BoneRef TieRodBone;
    SolidAxle::BoneRef Driveshaft;
    SolidAxle::BoneRef Axle;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    // Alternative shock models, of which the one at index ShocksGroup is shown; an index outside
    // the list hides them all.
    SolidAxle::Models Shocks;
};

// Adds the front axle's own values to the shared ones. All start at zero, which leaves the bones
// they drive at a zero local offset.
struct SolidAxleFrontSuspensionControls : SuspensionControls
{
    // Moves the spring brackets as well as the frames, mirrored left to right.
    SuspensionValue FramesWidth{"Frames width", ValueType::Float, 0.0f, 0};
    SuspensionValue FrontFrameOffset{"Front frame offset", ValueType::Float, 0.0f, 0};
    SuspensionValue RearFrameOffset{"Rear frame offset", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchWidth{"Perch width", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchHeight{"Perch height", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue LeafSpringMountHeight{"Leaf spring mount height", ValueType::Float, 0.0f, 0};
    // Only the sign matters: above 0 flips the brackets, otherwise they stay upright.
    SuspensionValue SpringBracketsUpperMount{"Spring brackets upper mount", ValueType::Int, 0.0f, 0};
};

// A steered beam front axle on leaf springs: knuckles, tie rod, track bar, a sliding steering rack and a driveshaft.
class SolidAxleFrontSuspension : public Suspension
{
public:
    // Degrees turned in the latest wheel-physics pose, taken from the right wheel once Pose has
    // finished.
    float perFrameRotation = 0.0f;
    SolidAxleFrontWheel FLWheel;
    SolidAxleFrontWheel FRWheel;
    SolidAxle::BoneRef FrontAxleDummy;
    SolidAxle::BoneRef DriveshaftStart;
    SolidAxle::BoneRef DriveshaftEnd;
    SolidAxle::BoneRef DriveshaftTarget;
    SolidAxle::BoneRef TieRodStart;
    SolidAxle::BoneRef TieRodEnd;
    // Moves only in wheel-physics poses and when a car controller is present.
    SolidAxle::BoneRef SteeringRack;
    SolidAxle::BoneRef TrackBarStart;
    SolidAxle::BoneRef TrackBarEnd;
    SolidAxleFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onLateFixedUpdate() override;

    void DoWidth();
    void DoSpringBrackets();
    void DoFramesWidth();
    void DoLeafSprings();
    void DoLeafSpringMountHeight();
    void DoPerchWidth();
    void DoShocks();
    void ChangeShocks();
    void DoWheelColliderParameters();

    // Poses the axle from this step's wheel centres and spins (wheel physics, or rays when pose.remote).
    void Pose(const RigPose& pose);

private:
    // Takes the opposite side as well, because the tie rod bone aims at its counterpart. With
    // shafts false the side driveshaft keeps its rotation.
    void poseSide(SolidAxleFrontWheel& side, SolidAxleFrontWheel& other, float steer, float spin, bool shafts);
};
