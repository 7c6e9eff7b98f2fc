#pragma once

class MenuManager;
namespace engine {
class Transform;
}

// The garage tutorial's part of the menu scene: the tutorial's main panel that sends the player to the power shop,
// its lesson in the shop with the engine upgrade, the loading panel of a scene swap, and the garage's yard, the
// scene "Garage Outdoor" loaded beside the menu.
namespace GarageTutorial {

// Paths of the tutorial's buttons, for tests and input scripts.
inline constexpr const char* MainPanel = "Menu Canvas/Tutorial Main Menu";
inline constexpr const char* Lesson = "Menu Canvas/Power/Tutorial Lesson";

// Builds the tutorial into the menu scene being built, after the power shop.
void build(MenuManager& menu, engine::Transform* ui);
// Registers the garage's yard.
void add();

} // namespace GarageTutorial
