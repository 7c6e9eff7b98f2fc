#pragma once

class MenuManager;
namespace engine {
class Transform;
}

// The garage's power and drivetrain screens: the power shop, the drivetrain menu, rig switching and tuning, and the
// suspension test room with its controls. Built into the menu scene beside its other screens.
namespace DrivetrainScreens {

// ui: the menu's canvas; mainMenu: the main menu's panel, which gets the two ways into the workshop.
void build(MenuManager& menu, engine::Transform* ui, engine::Transform* mainMenu);

} // namespace DrivetrainScreens
