/*
 * Slides the object in from the side, then pulses its size until stopped. Both animations live in
 * optionals that onUpdate advances while they are filled; the slide starts the pulse when it ends.
 */
#include "scenes/TestAnimation.h"

#include "platform/core/CallRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace engine;

ENGINE_CALLABLE(TestAnimation, "MoveInAnimation", &TestAnimation::MoveInAnimation);
ENGINE_CALLABLE(TestAnimation, "ScaleAnimation", &TestAnimation::ScaleAnimation);
ENGINE_CALLABLE(TestAnimation, "StopAnimation", &TestAnimation::StopAnimation);

namespace {

void setX(Transform& t, float x)
{
    Vector3 p = t.position();
    p.x = x;
    t.setPosition(p);
}

} // namespace

void TestAnimation::MoveInAnimation()
{
    const float home = transform()->position().x;
    // Moved out at once so it is not drawn at home first: from x 200 it jumps to 3200 and slides
    // back in 0.75 s.
    setX(*transform(), home + 3000.0f);
    moveX_.emplace(home + 3000.0f, home, 0.75f, Ease::Linear);
}

void TestAnimation::ScaleAnimation()
{
    scale_.emplace(transform()->localScale(), Vector3(0.8f, 0.8f, 0.8f), 0.5f, Ease::Linear, -1, true);
}

void TestAnimation::StopAnimation()
{
    // The huge time step finishes the slide, so stopping midway still leaves the object at home.
    if (moveX_)
        setX(*transform(), moveX_->update(1e9f));
    moveX_.reset();
    // A move for ever completes where its current loop heads: the smaller size.
    if (scale_)
        transform()->setLocalScale(Vector3(0.8f, 0.8f, 0.8f));
    scale_.reset();
}

void TestAnimation::onUpdate()
{
    const float dt = Time::frameTime();
    if (moveX_) {
        setX(*transform(), moveX_->update(dt));
        if (moveX_->done()) {
            moveX_.reset();
            // The pulse test comes after this, so the pulse takes its first step in the same
            // frame.
            ScaleAnimation();
        }
    }
    if (scale_)
        transform()->setLocalScale(scale_->update(dt));
}
