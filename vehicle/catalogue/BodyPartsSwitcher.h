#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <vector>

// One group of interchangeable body parts (bumpers, snorkels, ...) and which of them is fitted.
struct PartGroup
{
    PartType partType = PartType::Other;
    // 1 or more: a part of the group is fitted; 0: none.
    int InstalledPart = 0;
};

// The body of a vehicle: its part groups and the engine models under the bonnet, one shown at a time.
class BodyPartsSwitcher : public engine::Component
{
public:
    std::vector<PartGroup> partGroups;
    engine::Ref<engine::GameObject> StockEngine;
    engine::Ref<engine::GameObject> BlowerEngine;
    engine::Ref<engine::GameObject> TurboEngine;

    // Shows the stock model for 0, the blower for 1, the turbo for 2 and hides the others; missing models are
    // skipped.
    void UpdateEngineModel(int engineType);
};
