#pragma once

class MenuManager;
namespace engine {
class Transform;
}

// The menu's community-maps screen: the browser's categories, search, sortable list, featured maps with their
// pictures, and the buttons to play, edit or make a map; and the window shown while the game settings load.
namespace CommunityMapsScreen {

void build(MenuManager& menu, engine::Transform* ui);

} // namespace CommunityMapsScreen
