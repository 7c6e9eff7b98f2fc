#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

// The driving HUD of a driving scene. There is one at a time, reached through Instance, which reads as none outside
// driving scenes; every caller skips its call then.
//
// It holds the parts of the HUD the vehicles talk to: the gear shown in the gear labels and the three button rows
// (low range, differential locks, driven axles), of which only the button for the current setting is shown.
class CarUIControl : public engine::Component
{
public:
    static inline engine::Ref<CarUIControl> Instance;

    // Text of every gear label: the gear number, "N" in neutral, "R" in reverse.
    std::string CurrentGearText;
    std::vector<engine::Ref<engine::GameObject>> GearButtons;
    std::vector<engine::Ref<engine::GameObject>> DiffLockButtons;
    std::vector<engine::Ref<engine::GameObject>> DriveButtons;

    // -1 is neutral and -2 reverse; other numbers are shown as they are.
    void SetCurrentGear(int number);
    void SetupGearButton(int SelectedPosition);
    void SetupDiffLockButton(int SelectedPosition);
    void SetupDriveButton(int SelectedPosition);
    void HideAllDrivetrainOptions();

    void onCreate() override;
    void onDestroy() override;

private:
    static void showOnly(const std::vector<engine::Ref<engine::GameObject>>& row, int selected);
};
