#pragma once

#include "platform/anim/Figure.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Transform.h"

// A story character's right hand reaching for an object while a story step asks for it (ikActive), on the
// character's figure. With nothing to reach, the hand and the head stay as animated.
class IKControler : public engine::FigureSolver
{
public:
    static inline engine::RuntimeRef<IKControler> _instance;

    engine::Ref<engine::Figure> animator;
    bool ikActive = false;
    engine::Ref<engine::Transform> rightHandObj;
    // The right arm's bones in the figure's skeleton.
    int upperArm = -1, lowerArm = -1, hand = -1;

    void solve(const engine::Skeleton& skeleton, engine::Pose& pose, const engine::Vector3& rootPosition,
               const engine::Quaternion& rootRotation) override;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};
