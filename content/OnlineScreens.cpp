/*
 * Builds three screens under the given transform, each tied to a MenuState, and wires their
 * buttons to MenuManager methods. The code holds no state of its own: widgets the menu changes
 * later are handed over through its fields, and the chosen bet is read back from GameState. Going
 * back runs from the trail choice to the lobby, from there to the choice of game, and then out
 * through LoadPlay.
 */
#include "content/OnlineScreens.h"

#include "content/MenuLayout.h"
#include "core/GameState.h"
#include "garage/MenuManager.h"
#include "garage/TrailRaceRoomRow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "races/Trails.h"

#include <functional>
#include <string>

using namespace engine;
using namespace menulayout;

namespace {

constexpr float kRowHeight = 64.0f;

// The bets a host can put on a race.
constexpr int kBets[] = {0, 500, 2000, 5000};

// Turns a bet into button text, with zero as a free race. A comma goes in wherever the digits
// still to come are a multiple of three: for 2000 that is at i = 1, with 4 - 1 = 3 left, giving
// $2,000.
std::string betText(int bet)
{
    if (bet == 0)
        return "FREE RACE";
    const std::string digits = std::to_string(bet);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Without the i > 0 test a three-digit bet would start with a comma, as 500 has 3 digits
        // left at i = 0.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return "$" + grouped;
}

} // namespace

namespace OnlineScreens {

void build(MenuManager& menu, Transform* ui)
{
    // The handlers made below outlive this function, so they keep a Ref to the menu and test it at
    // each press; once the Ref is empty a press does nothing.
    Ref<MenuManager> m = &menu;
    const auto call = [m](std::function<void(MenuManager&)> op) {
        return [m, op] {
            if (m)
                op(*m.get());
        };
    };

    // The online game: each choice goes on to its maps, or to the trail-race lobby.
    RectTransform* types = screen(menu, MenuState::MultiplayerGameType, "Online Games", ui);
    paint(types, Color(0, 0, 0, 0.45f));
    RectTransform* typesBody = box("Body", types->transform(), {0.5f, 0.5f}, {0, 0}, {900, 560});
    paint(typesBody, slate);
    label(box("Title", typesBody->transform(), {0.5f, 1}, {0, -14}, {860, 70})->transform(), "PLAY ONLINE", 46, sand);
    struct Choice
    {
        const char* name;
        const char* text;
        Vector2 at;
        int gameType;
    };
    const Choice choices[] = {
        {"FREE ROAM", "FREE ROAM", {-220, -120}, static_cast<int>(GameType::FreeRoam)},
        {"CAPTURE THE FLAG", "CAPTURE THE FLAG", {220, -120}, static_cast<int>(GameType::CaptureTheFlag)},
        {"TRAIL RACE", "TRAIL RACE", {-220, -240}, static_cast<int>(GameType::TrailRace)},
    };
    // Each handler copies the game type out of c, because the choices array is gone by the time a
    // button is pressed.
    for (const Choice& c : choices)
        button(box(c.name, typesBody->transform(), {0.5f, 1}, c.at, {400, 100}), c.text, mud, 36,
               call([type = c.gameType](MenuManager& mm) { mm.PickMultiplayerGameType(type); }));
    RectTransform* privateGame = box("PRIVATE", typesBody->transform(), {0.5f, 1}, {220, -240}, {400, 100});
    button(privateGame, "PRIVATE GAME", slateLight, 36, call([](MenuManager& mm) { mm.PrivateRace(); }));
    menu.MultiplayerPrivateButton = privateGame->gameObject();
    // The name the other players see: tap it to type another, or switch to the social-network name.
    RectTransform* name = box("Name", typesBody->transform(), {0.5f, 1}, {-220, -360}, {400, 70});
    // The caption is left empty here; the button's Text is looked up afterwards and given to the
    // menu, which needs it to show the current name. The hint button below works the same way.
    button(name, "", ink, 30, call([](MenuManager& mm) { mm.EditTrailName(); }));
    menu.TrailName = name->gameObject()->getComponentInChildren<Text>(true);
    RectTransform* hint = box("NameHint", typesBody->transform(), {0.5f, 1}, {220, -360}, {400, 70});
    button(hint, "", slateLight, 22, call([](MenuManager& mm) { mm.ToggleTrailName(); }));
    menu.TrailNameHint = hint->gameObject()->getComponentInChildren<Text>(true);
    button(box("Back", typesBody->transform(), {0.5f, 1}, {0, -460}, {400, 70}), "BACK", slateLight, 30,
           call([](MenuManager& mm) { mm.LoadPlay(false); }));

    // The trail-race lobby: the open races as rows (the first row is the template of the others), host one, or
    // look again.
    RectTransform* lobby = screen(menu, MenuState::TrailRaceLobby, "Trail Race Lobby", ui);
    paint(lobby, Color(0, 0, 0, 0.45f));
    RectTransform* lobbyBody = box("Body", lobby->transform(), {0.5f, 0.5f}, {0, -20}, {900, 560});
    paint(lobbyBody, slate);
    label(box("Title", lobbyBody->transform(), {0.5f, 1}, {0, -14}, {860, 60})->transform(), "TRAIL RACES", 42, sand);
    RectTransform* list = box("Rooms", lobbyBody->transform(), {0.5f, 1}, {0, -84}, {820, 330});
    paint(list, ink);
    auto* rows = list->gameObject()->addComponent<LayoutGroup>();
    rows->spacing = 8.0f;
    rows->paddingTop = rows->paddingBottom = rows->paddingLeft = rows->paddingRight = 8.0f;
    // The width is the list's 820 less the 8 of padding on either side.
    RectTransform* row = box("Room", list->transform(), {0.5f, 1}, {0, 0}, {804, kRowHeight});
    paint(row, slateLight);
    auto* pick = row->gameObject()->addComponent<Button>();
    // The press goes to the row's own TrailRaceRoomRow and not through call; the method is bound
    // by name, so renaming Select there means changing this string too.
    pick->bindCall(*row->gameObject()->addComponent<TrailRaceRoomRow>(), "Select");
    label(row->transform(), "", 30, white, TextAnchor::MiddleLeft);
    menu.FirstTrailRaceElement = row->gameObject();
    RectTransform* none = box("NoRaces", lobbyBody->transform(), {0.5f, 1}, {0, -220}, {820, 80});
    // The menu gets the whole box rather than its Text, so the notice can be shown or hidden as
    // one object.
    menu.NoRaceAvailableText = none->gameObject();
    label(none->transform(), "No open races right now. Host one!", 32, white);
    button(box("HOST", lobbyBody->transform(), {0.5f, 1}, {-290, -456}, {260, 90}), "HOST A RACE", mud, 30,
           call([](MenuManager& mm) { mm.HostTrailRace(); }));
    button(box("REFRESH", lobbyBody->transform(), {0.5f, 1}, {0, -456}, {260, 90}), "REFRESH", slateLight, 30,
           call([](MenuManager& mm) { mm.CreateTrailRaceRoomsList(false); }));
    button(box("Back", lobbyBody->transform(), {0.5f, 1}, {290, -456}, {260, 90}), "BACK", slateLight, 30,
           call([](MenuManager& mm) { mm.BeginTransition(MenuState::MultiplayerGameType, false, false); }));

    // A hosted race: the bet, then the trail, which starts the race.
    RectTransform* trails = screen(menu, MenuState::TrailSelectorScreen, "Trail Selector", ui);
    paint(trails, Color(0, 0, 0, 0.45f));
    RectTransform* trailsBody = box("Body", trails->transform(), {0.5f, 0.5f}, {0, 0}, {900, 620});
    paint(trailsBody, slate);
    label(box("Title", trailsBody->transform(), {0.5f, 1}, {0, -14}, {860, 60})->transform(), "HOST A TRAIL RACE", 42,
          sand);
    // The starting text matches what betText gives for a bet of 0.
    Text* bet = label(box("Bet", trailsBody->transform(), {0.5f, 1}, {0, -80}, {860, 50})->transform(),
                      "Race bet: FREE RACE", 30, white);
    for (std::size_t i = 0; i < std::size(kBets); ++i) {
        const int amount = kBets[i];
        // Centres lie 210 apart and run from -315 to 315, which balances exactly four bets around
        // the middle; with a width of 190 the gaps are 20. Another entry in kBets needs a new
        // start and step. The amount is also part of the widget's name, as in Bet500.
        button(box("Bet" + std::to_string(amount), trailsBody->transform(), {0.5f, 1},
                   {-315.0f + 210.0f * static_cast<float>(i), -140.0f}, {190, 70}),
               betText(amount), slateLight, 28, call([amount](MenuManager& mm) { mm.SetRaceBet(amount); }));
    }
    for (const Trail& trail : Trails::trails()) {
        const int column = trail.MapName == Trails::trails().front().MapName ? 0 : 1;
        const int line = trail.id % 3;
        button(box(trail.TrailName, trailsBody->transform(), {0.5f, 1},
                   {-220.0f + 440.0f * static_cast<float>(column), -240.0f - 95.0f * static_cast<float>(line)},
                   {400, 80}),
               trail.TrailName, mud, 32, call([id = trail.id](MenuManager& mm) { mm.SelectTrail(id); }));
    }
    button(box("Back", trailsBody->transform(), {0.5f, 1}, {0, -540}, {400, 64}), "BACK", slateLight, 28,
           call([](MenuManager& mm) { mm.BeginTransition(MenuState::TrailRaceLobby, false, false); }));
    Ref<Text> shownBet = bet;
    // Rewrites the label from GameState, so it shows the bet in force and not the text it was
    // built with. The callback ignores its bool and skips a label that no longer exists.
    menu.screenEntries[MenuState::TrailSelectorScreen].push_back([shownBet](bool) {
        if (Text* text = shownBet.get())
            text->text = "Race bet: " + betText(GameState::TrailRaceBet);
    });
}

} // namespace OnlineScreens
