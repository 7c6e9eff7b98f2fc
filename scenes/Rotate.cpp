/*
 * Scales each frame's turn by the frame time, so the spin keeps its pace at any frame rate.
 */
#include "scenes/Rotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace engine;

void rotate::onLateUpdate()
{
    transform()->rotate(axis * Time::frameTime());
}

void Rotate::onUpdate()
{
    transform()->rotate(Vector3::up(), speed * Time::frameTime());
}
