/*
 * Extends the shared story-day script with steps for days played partly on foot: fading, placing,
 * freezing, guiding to a marker and changing the ground when the river trigger fires. onCreate
 * hooks the river handler to the GameManager hub and onDestroy unhooks it, each next to the base
 * class's own step. Scene references are tested before use, so an unassigned one skips only its
 * own part.
 */
#include "missions/SandDay.h"

#include "missions/FadeOverlay.h"
#include "missions/StoryDay.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "scenes/GameManager.h"
#include "scenes/Intelligent2DArrow.h"
#include "scenes/IntelligentDistanceCalculator.h"
#include "vehicle/physics/SurfaceManager.h"

using namespace engine;
using StoryDay::show;

ENGINE_CALLABLE(SandDay, "FaidOut", &SandDay::FaidOut);
ENGINE_CALLABLE(SandDay, "DialogeMethodplay", &SandDay::DialogeMethodplay);

void SandDay::onCreate()
{
    StoryDayScript::onCreate();
    if (GameManager* hub = GameManager::hub()) {
        hub->RiverTriggerPoint.add(this, &SandDay::RiverWinchTerrainMethod);
        // Lets onDestroy remove the handler only if this object added it.
        riverSubscribed_ = true;
    }
}

void SandDay::onDestroy()
{
    if (GameManager* hub = GameManager::hub(); hub && riverSubscribed_)
        hub->RiverTriggerPoint.remove(this, &SandDay::RiverWinchTerrainMethod);
    StoryDayScript::onDestroy();
}

void SandDay::dayStarts()
{
    show(enterCar_Btn, false);
    show(Splings, false);
}

void SandDay::freezeVehicle(bool frozen)
{
    StoryDay::freeze(vehicleBody(), frozen);
}

void SandDay::place(Transform* what, const Transform* where)
{
    if (!what || !where)
        return;
    what->setPosition(where->position());
    what->setRotation(where->rotation());
}

void SandDay::guide(const Ref<GameObject>& marker, bool onFoot)
{
    if (IntelligentDistanceCalculator* guide = navigation_Rafarance.get()) {
        Camera* eye = onFoot ? playerMaincamera.get() : VahicleCamera.get();
        // Camera and target are set before the guide is switched on, so it starts with this goal.
        guide->playerCamera = eye ? eye->transform() : nullptr;
        guide->target = marker ? marker->transform() : nullptr;
        guide->gameObject()->setActive(true);
    }
    show(navigation_Rafarance_Canvas, true);
    show(marker, true);
}

void SandDay::fade()
{
    if (FadeOverlay* panel = FainInOutPanel.get()) {
        // Switched on first, because FaidOut leaves the panel inactive between fades.
        panel->gameObject()->setActive(true);
        panel->SetTrigger(FadeOverlay::FadeTrigger);
    }
}

void SandDay::FaidOut()
{
    if (FadeOverlay* panel = FainInOutPanel.get())
        panel->gameObject()->setActive(false);
}

void SandDay::RiverWinchTerrainMethod()
{
    if (CustomVP::SurfaceManager* surfaces = _surfaceManager.get()) {
        // Texture i goes to surface kinds[i], so the third texture lands on surface 3 and surface
        // 2 keeps its own. Both lists are bounds-checked; a short one just changes fewer surfaces.
        const size_t kinds[] = {0, 1, 3};
        for (size_t i = 0; i < 3 && i < riverEnvTexture.size(); ++i)
            if (kinds[i] < surfaces->surfaceMaterials.size())
                surfaces->surfaceMaterials[kinds[i]].TerrainTexture = riverEnvTexture[i];
    }
    if (Intelligent2DArrow* arrow = _intelligent2DArrow.get())
        arrow->setEnabled(true);
    show(directionarrow, true);
}

void SandDay::DialogeMethodplay()
{
    // A routine, because the controls stay hidden for MapSeconds while the game runs on.
    startRoutine(mapRoutine());
}

Routine SandDay::mapRoutine()
{
    show(playerControlsUI, false);
    show(map_Image, false);
    co_await waitSeconds(MapSeconds);
    show(map_Image, false);
    show(playerControlsUI, true);
}
