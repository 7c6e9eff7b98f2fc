#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class LineRenderer;
class RigidBody;
class Slider;
class Transform;
} // namespace engine
class FadeOverlay;

// The rock that blocks the road on day 4. When the player's vehicle comes within 16 m the vehicle stops, the
// camera turns to a targeting view and a hand invites the player to tap the rock; the tap ties a rope (a straight
// line) from the vehicle to the rock, the screen fades and the vehicle is placed at the pulling spot facing the
// rock with a pull button. Holding the button fills a slider; once full, the rock is dragged toward its target
// spot until it is within 2 m, where it is held fast, the rope comes off and the drive goes on. It reaches day 4's
// hints, buttons and camera through DAY4's instance.
class RockPullScript : public engine::Component
{
public:
    static constexpr float Range = 16.0f;
    static constexpr float ArrivalDistance = 2.0f;
    static constexpr float RopeWidth = 0.05f;
    static constexpr float RopeRise = 0.67f;
    static constexpr float PlaceAt = 1.0f;
    static constexpr float ClearAt = 2.5f;
    static constexpr float HoldFastAt = 0.7f;
    // Past this much of the slider the vehicle is let go, so it may roll as the rock comes.
    static constexpr float LetGoAt = 0.98f;
    // The vehicle at the pulling spot may only roll back and forth; the rock at its spot stays upright in place.
    static constexpr int PlacedConstraints = 74;
    static constexpr int ArrivedConstraints = 90;

    engine::Ref<FadeOverlay> FaidandFaidOutPanel;
    engine::Ref<engine::Transform> VehicleSetPoint;
    engine::Ref<engine::RigidBody> StoneRb;
    engine::Ref<engine::Transform> PullPosition;
    engine::Ref<engine::LineRenderer> Line;
    float pullForce = 0.0f;
    engine::Ref<engine::Slider> slider;
    float incrementSpeed = 0.01f;

    bool IsMouseDown = false;
    bool IsHittedToStone = false;
    bool isButtonPressed = false;
    bool isPulling = false;
    bool IsStoneonPoint = false;
    float Distance2 = 0.0f;

    // The pull button.
    void OnButtonPress();
    void OnButtonUnpress();

    void SetCarPosition();
    void OffFaidOut();
    void MakeStoneKinamatic();

    void onStart() override;
    void onUpdate() override;

private:
    void checkTap();
    void approach();
    void pull();
    void hold();
    void DrawPullLine();
    void SeCarPositon();
    void startPulling();
    void stopPulling();
    void resetRope();
    // The vehicle's rear drive before the pull set it, given back after.
    bool rearDriveBefore_ = false;
};
