#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"

#include <string>

// Leaves a free-roam scene through the transit scene: the transit scene loads beside the drive with its start held
// back, the drive is unloaded and its assets released, and only then does the transit scene start and load the
// restarted map or the menu. The drive's memory is free before the next scene builds.
class LoadingScens : public engine::Component
{
public:
    static inline engine::RuntimeRef<LoadingScens> Instance;

    void onCreate() override;
    void onDestroy() override;

    // Free roam again from the start.
    void RestartnewFreeMode();
    // Back to the garage.
    void ReturnToManueFromFreeMode();

private:
    engine::Routine swapScenes(std::string transit, std::string previous);
};
