/*
 * Looks up the main camera once at start, then points the object's forward axis directly away from
 * it each frame.
 */
#include "scenes/LookAtCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Camera.h"

using namespace engine;

void LookAtCamera::onStart()
{
    cam = Camera::main();
}

void LookAtCamera::onUpdate()
{
    if (cam)
        transform()->setRotation(Quaternion::lookRotation(transform()->position() - cam->transform()->position()));
}
