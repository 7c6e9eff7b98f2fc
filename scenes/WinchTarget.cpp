/*
 * Finds a marker's drawing and its vehicle's network view on demand and keeps both for later
 * calls.
 */
#include "scenes/WinchTarget.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

MeshRenderer* WinchTarget::sprite()
{
    if (!spriteRenderer)
        spriteRenderer = gameObject()->getComponentInChildren<MeshRenderer>(true);
    return spriteRenderer.get();
}

VehicleNetView* WinchTarget::netView()
{
    // The flag also remembers a search that found nothing, so it is not repeated.
    if (!viewLookedUp_) {
        viewLookedUp_ = true;
        view_ = gameObject()->getComponentInParent<VehicleNetView>(true);
    }
    return view_.get();
}
