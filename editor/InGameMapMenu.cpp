/*
 * Lets the player mark the map being played as a favourite and vote on it once. Each action takes
 * the id from MapID and consults the lists kept by LevelEditorTools, so opening the menu can
 * restore an earlier vote and the star. A vote is painted at once, and the buttons are released
 * again if the server does not take it.
 */
#include "editor/InGameMapMenu.h"

#include "core/GameState.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapVote.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using namespace engine;
namespace Tools = LevelEditorTools;

std::string InGameMapMenu::MapID()
{
    return GameState::mapToDownload.value_or(std::string());
}

void InGameMapMenu::onStart()
{
    if (menu)
        menu->setActive(false);
}

void InGameMapMenu::OpenMenu()
{
    if (menu)
        menu->setActive(true);
    int amount = 0;
    if (Tools::DidIVoteForMap(MapID(), amount))
        showVote(amount);
    refreshStar();
}

void InGameMapMenu::CloseMenu()
{
    if (menu)
        menu->setActive(false);
}

void InGameMapMenu::showVote(int amount)
{
    const auto paint = [this](Button* button, bool chosen) {
        if (!button)
            return;
        button->interactable = false;
        if (auto* image = button->gameObject()->getComponent<Image>())
            image->color = chosen ? selectedVoteButtonColor : deselectedVoteButtonColor;
    };
    paint(upvoteButton.get(), amount == 1);
    paint(downvoteButton.get(), amount == -1);
}

void InGameMapMenu::refreshStar()
{
    const bool fav = Tools::IsMapInFavs(MapID());
    if (activeStar)
        activeStar->setActive(fav);
    if (inactiveStar)
        inactiveStar->setActive(!fav);
}

void InGameMapMenu::AddMapToFavs()
{
    const std::string id = MapID();
    // Works as a toggle: a map already among the favourites is removed by the same button.
    if (Tools::IsMapInFavs(id))
        Tools::RemoveFromFavs(id);
    else
        Tools::AddMapToFavs(id);
    refreshStar();
}

void InGameMapMenu::VoteForMap(bool up)
{
    const std::string id = MapID();
    int amount = 0;
    // No map, a vote under way or a vote already stored each end the call; amount is only needed
    // as the output argument.
    if (id.empty() || sending_ || Tools::DidIVoteForMap(id, amount))
        return;
    showVote(up ? 1 : -1);
    sending_ = true;
    Ref<InGameMapMenu> self = this;
    MapVote::Send(id, up ? 1 : -1, [self, id, up](bool taken) {
        // Stored before the menu is tested, so a vote the server took is remembered even if the
        // menu has gone meanwhile.
        if (taken)
            Tools::AddMapToVoted(id, up);
        if (!self)
            return;
        self->sending_ = false;
        if (taken)
            return;
        for (Button* button : {self->upvoteButton.get(), self->downvoteButton.get()}) {
            if (!button)
                continue;
            button->interactable = true;
            if (auto* image = button->gameObject()->getComponent<Image>())
                image->color = self->deselectedVoteButtonColor;
        }
    });
}
