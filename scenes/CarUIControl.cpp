#include "scenes/CarUIControl.h"

#include <string>

void CarUIControl::onCreate()
{
    Instance = this;
}

void CarUIControl::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

void CarUIControl::SetCurrentGear(int number)
{
    if (number == -1)
        CurrentGearText = "N";
    else if (number == -2)
        CurrentGearText = "R";
    else
        CurrentGearText = std::to_string(number);
}

void CarUIControl::showOnly(const std::vector<engine::Ref<engine::GameObject>>& row, int selected)
{
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
        if (engine::GameObject* button = row[static_cast<size_t>(i)].get())
            button->setActive(i == selected);
}

void CarUIControl::SetupGearButton(int SelectedPosition)
{
    showOnly(GearButtons, SelectedPosition);
}

void CarUIControl::SetupDiffLockButton(int SelectedPosition)
{
    showOnly(DiffLockButtons, SelectedPosition);
}

void CarUIControl::SetupDriveButton(int SelectedPosition)
{
    showOnly(DriveButtons, SelectedPosition);
}

void CarUIControl::HideAllDrivetrainOptions()
{
    showOnly(GearButtons, -1);
    showOnly(DiffLockButtons, -1);
    showOnly(DriveButtons, -1);
}
