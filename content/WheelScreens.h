#pragma once

class MenuManager;
namespace engine {
class Transform;
}

// The menu's rim, tyre and wrap screens and its wheel and gearing tuning screens: the vehicle stays in view in the
// middle, the choices sit along the bottom and the editors down the left, laid out at 1280 x 720 like the rest of
// the menu. Built into the menu canvas and bound to one WheelsCustomization and one WheelAndGearTuning.
namespace WheelScreens {

// Paths of the widgets tests and tools tap, below the menu canvas.
inline constexpr const char* Rims = "Menu Canvas/Rims";
inline constexpr const char* Tires = "Menu Canvas/Tires";
inline constexpr const char* Wraps = "Menu Canvas/Wraps";
inline constexpr const char* TuneWheels = "Menu Canvas/Tune Wheels";
inline constexpr const char* TuneGearing = "Menu Canvas/Tune Gearing";

void build(MenuManager& menu, engine::Transform* canvas);

} // namespace WheelScreens
