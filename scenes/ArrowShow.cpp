/*
 * Takes the material once at start, from the mesh renderer or else the line renderer, then adds
 * speed times frame time to the offset each late update and writes it to that material.
 */
#include "scenes/ArrowShow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

void ArrowShow::onStart()
{
    if (MeshRenderer* renderer = gameObject()->getComponent<MeshRenderer>())
        mat = renderer->material(0);
    else if (LineRenderer* line = gameObject()->getComponent<LineRenderer>())
        mat = line->material;
}

void ArrowShow::onLateUpdate()
{
    uvOffset += Animationspeed * Time::frameTime();
    if (mat)
        mat->setMainTextureOffset(uvOffset);
}
