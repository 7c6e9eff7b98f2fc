#pragma once

#include <functional>
#include <string>

class MenuManager;
namespace engine {
class Transform;
}

// The customisation workshop's screens on the menu canvas: the category hub, the body-part browser, the paint
// shop, the random and stock setups, the buy-all bar and its confirmation, and the garage's wash and repair
// buttons. Laid out at 1280 x 720 around the vehicle standing in the middle of the screen.
namespace CustomizePanels {

// Where the hub's category buttons sit at 1280 x 720, for scripted taps: the centre of button `slot` (0 first),
// in pixels from the top left.
struct CategorySlot
{
    float x = 0.0f;
    float y = 0.0f;
};
inline constexpr float categoryTop = 110.0f;
inline constexpr float categoryStep = 86.0f;
inline constexpr float categoryWidth = 300.0f;
inline constexpr float categoryHeight = 76.0f;
constexpr CategorySlot categoryCentre(int slot)
{
    return {24.0f + categoryWidth / 2.0f,
            categoryTop + static_cast<float>(slot) * categoryStep + categoryHeight / 2.0f};
}

void build(MenuManager& menu, engine::Transform* ui, engine::Transform* mainMenu);

// Adds a button to the hub's category column, below the ones already there: how the other workshop screens are
// reached from customisation.
void addCategory(MenuManager& menu, const std::string& text, std::function<void()> click);

} // namespace CustomizePanels
