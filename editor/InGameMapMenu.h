#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace engine {
class Button;
class GameObject;
} // namespace engine

// The small menu of a community map in play: the favourite star and one vote, up or down, per map. A vote is
// remembered on the device once the map server has taken it, so a vote the server never saw can be given again.
class InGameMapMenu : public engine::Component
{
public:
    engine::Ref<engine::GameObject> menu;
    engine::Ref<engine::GameObject> activeStar, inactiveStar;
    engine::Ref<engine::Button> upvoteButton, downvoteButton;
    engine::Color selectedVoteButtonColor{0.93f, 0.45f, 0.12f, 1.0f};
    engine::Color deselectedVoteButtonColor{0.17f, 0.19f, 0.22f, 0.95f};

    void onStart() override;

    void OpenMenu();
    void CloseMenu();
    void AddMapToFavs();
    void VoteForMap(bool up);

    // The map being played, as the game state names it.
    static std::string MapID();

private:
    void showVote(int amount);
    void refreshStar();
    // A vote is on its way to the server: no second one until it is answered.
    bool sending_ = false;
};
