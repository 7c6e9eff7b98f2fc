/*
 * Builds the community maps screen and the small window shown while the game settings load. The
 * build lays out the search field, category buttons, two lists sharing one place and the bottom
 * buttons, and stores the pieces that change later in a CommunityMapsMenu on the screen's object.
 * From then on presses and searches call that component, or the menu manager for leaving and
 * cancelling, through references that are tested first. Each list gets one inactive example row,
 * whose MapElement holds the row's texts, star and buttons.
 */
#include "content/CommunityMapsScreen.h"
#include "content/MenuLayout.h"

#include "editor/CommunityMapsMenu.h"
#include "garage/MenuManager.h"
#include "maps/LevelWebHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace menulayout;

namespace {

constexpr Color kGrey(0.45f, 0.47f, 0.50f);
constexpr Color kPage(0.07f, 0.08f, 0.10f, 1.0f);

// A text of a row: players wrote it, so it is shown as written, markup and all.
Text* rowText(RectTransform* row, const char* name, float x, float width, int size, const Color& color,
              TextAnchor alignment = TextAnchor::MiddleLeft, bool bold = false, float y = 0.0f, float height = 0.0f)
{
    // The place is measured from the row's left edge and its middle line. A height of 0 stands for
    // 56, the full height of a regular row, so only the featured rows need to pass one.
    RectTransform* r = box(name, row->transform(), {0, 0.5f}, {x, y}, {width, height > 0 ? height : 56});
    Text* t = label(r->transform(), "", size, color, alignment, bold);
    t->richText = false;
    t->wrap = false;
    return t;
}

// The row's star: a sand star over the faded one, the button toggles the favourite.
void star(RectTransform* row, MapElement& element, float x)
{
    // The star is a button of its own inside a row that is a button too, so marking a favourite
    // and selecting the map stay separate presses.
    RectTransform* r = box("Star", row->transform(), {0, 0.5f}, {x, 0}, {64, 56});
    element.starButton = r->gameObject()->addComponent<Button>();
    paint(r, Color(0, 0, 0, 0));
    // The faded star is made first so that the sand one lies over it. Both are left active here.
    element.inactiveStar = label(r->transform(), "*", 44, kGrey)->gameObject();
    element.activeStar = label(r->transform(), "*", 44, sand)->gameObject();
}

// A scrolled list under its parent, with the example row, the pull and loading-more notices and the nothing-found
// notice; gives the list's content.
RectTransform* list(RectTransform* parent, float top)
{
    // `top` is zero or negative: the room kept free above the list. The anchors, size and pivot
    // set next replace the ones given here, so the view fills its parent from the bottom up. With
    // -46 in a parent 440 high it is 394 high; with 0 it takes all 440.
    RectTransform* view = box("Viewport", parent->transform(), {0, 1}, {0, top}, {1232, 430 + top});
    view->setAnchors({0, 0}, {1, 1});
    view->setSizeDelta({0, top});
    view->setPivot({0.5f, 0});
    view->setAnchoredPosition({0, 0});
    paint(view, Color(0, 0, 0, 0.25f));
    // The mask cuts off rows that are scrolled past the view's edges.
    view->gameObject()->addComponent<RectMask>();
    RectTransform* content = box("Content", view->transform(), {0, 1}, {0, 0}, {1232, 0});
    // Pinned to the view's top edge at full width, with the pivot at the top, so the content grows
    // downwards as rows are added. Its height starts at zero and is left to the layout group's
    // fitContent.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 0});
    auto* rows = content->gameObject()->addComponent<LayoutGroup>();
    rows->spacing = 6;
    rows->paddingTop = 6;
    rows->paddingBottom = 6;
    rows->fitContent = true;
    auto* scroll = view->gameObject()->addComponent<ScrollView>();
    scroll->content = content;
    scroll->viewport = view;
    return content;
}

// The notice sits in its parent's middle and starts hidden; the caller keeps the returned object
// to show it later.
GameObject* notice(Transform* parent, const char* name, const std::string& text, float height = 56)
{
    RectTransform* r = box(name, parent, {0.5f, 0.5f}, {0, 0}, {1200, height});
    label(r->transform(), text, 26, white, TextAnchor::MiddleCenter, false);
    r->gameObject()->setActive(false);
    return r->gameObject();
}

// The texts follow the column headings: the name ends at 316 and the description starts at 330 and
// ends at 770, the rating takes 780 to 900, the author 920 to 1140, and the star 1150 to 1214 of
// the row's 1232. Move a column here and its heading in build() has to move too.
MapElement* regularRow(RectTransform* content)
{
    RectTransform* row = box("Map", content->transform(), {0, 1}, {0, 0}, {1232, 56});
    auto* element = row->gameObject()->addComponent<MapElement>();
    element->mainTabImage = paint(row, element->deselectedMapColor);
    element->selectButton = row->gameObject()->addComponent<Button>();
    element->mapNameText = rowText(row, "Name", 16, 300, 26, white, TextAnchor::MiddleLeft, true);
    element->mapDescriptionText = rowText(row, "Description", 330, 440, 22, white);
    element->mapRatingText = rowText(row, "Rating", 780, 120, 26, white, TextAnchor::MiddleCenter, true);
    element->mapAuthorText = rowText(row, "Author", 920, 220, 22, white);
    star(row, *element, 1150);
    // The example starts inactive, so it does not show up as an empty map in the list.
    row->gameObject()->setActive(false);
    return element;
}

// The picture is 208 by 117, a 16:9 shape, which leaves 7.5 above and below it in a row 132 high.
// Name and description are stacked about the middle line: the name spans 5 to 55 above it, the
// description 0 to 44 below it.
MapElement* featuredRow(RectTransform* content)
{
    RectTransform* row = box("Featured Map", content->transform(), {0, 1}, {0, 0}, {1232, 132});
    auto* element = row->gameObject()->addComponent<MapElement>();
    element->mainTabImage = paint(row, element->deselectedMapColor);
    element->selectButton = row->gameObject()->addComponent<Button>();
    RectTransform* picture = box("Picture", row->transform(), {0, 0.5f}, {8, 0}, {208, 117});
    element->mapPicImage = paint(picture, Color(0.05f, 0.05f, 0.06f, 1.0f));
    // The picture lets touches through, so a press on it still reaches the row's button.
    element->mapPicImage->raycastTarget = false;
    // As a child of the picture, the message lies over it and moves with the row.
    element->previewLoadingMessage =
        label(picture->transform(), "Loading...", 20, kGrey, TextAnchor::MiddleCenter, false)->gameObject();
    element->mapNameText = rowText(row, "Name", 236, 620, 32, white, TextAnchor::MiddleLeft, true, 30, 50);
    element->mapDescriptionText =
        rowText(row, "Description", 236, 620, 24, white, TextAnchor::MiddleLeft, false, -22, 44);
    element->mapRatingText = rowText(row, "Rating", 870, 120, 32, white, TextAnchor::MiddleCenter, true);
    element->mapAuthorText = rowText(row, "Author", 1000, 150, 24, white);
    star(row, *element, 1150);
    row->gameObject()->setActive(false);
    return element;
}

// A column heading that sorts by it, with its two direction marks.
void column(RectTransform* header, CommunityMapsMenu* browser, const char* name, int parameter, float x, float width,
            Ref<GameObject>& up, Ref<GameObject>& down)
{
    // `up` and `down` are the browser's own fields, filled in through these references.
    // `parameter` is the number handed to SortMaps, so it has to match what the browser sorts by.
    RectTransform* r = box(name, header->transform(), {0, 0.5f}, {x, 0}, {width, 40});
    Ref<CommunityMapsMenu> b = browser;
    button(r, name, slateLight, 22, [b, parameter] {
        if (b)
            b->SortMaps(parameter);
    });
    // This has to follow button(), which makes the label found here; the result is used without a
    // test.
    r->gameObject()->getComponentInChildren<Text>(true)->alignment = TextAnchor::MiddleLeft;
    // Both marks share one box at the heading's right edge, so only one of them should be shown at
    // a time.
    RectTransform* mark = box("Mark", r->transform(), {1, 0.5f}, {-8, 0}, {30, 40});
    up = label(mark->transform(), "^", 24, sand)->gameObject();
    down = label(mark->transform(), "v", 22, sand)->gameObject();
}

} // namespace

namespace CommunityMapsScreen {

void build(MenuManager& menu, Transform* ui)
{
    RectTransform* screenRect = menulayout::screen(menu, MenuState::CommunityMaps, "Community Maps", ui);
    paint(screenRect, kPage);
    auto* browser = screenRect->gameObject()->addComponent<CommunityMapsMenu>();
    screenRect->gameObject()->addComponent<LevelWebHandler>();
    Ref<CommunityMapsMenu> b = browser;
    // Turns a browser method without arguments into a press handler. The reference and the method
    // pointer are copied into the handler, because it outlives this function, and an empty
    // reference makes the press do nothing.
    const auto call = [b](void (CommunityMapsMenu::*operation)()) {
        return [b, operation] {
            if (b)
                (b.get()->*operation)();
        };
    };

    label(box("Title", screenRect->transform(), {0, 1}, {24, -12}, {520, 64})->transform(), "COMMUNITY MAPS", 44, white,
          TextAnchor::MiddleLeft);

    // The search: the text goes to the server when the player is done typing.
    RectTransform* search = box("Search", screenRect->transform(), {1, 1}, {-24, -16}, {420, 58});
    paint(search, slateLight);
    auto* field = search->gameObject()->addComponent<InputField>();
    field->characterLimit = 40;
    RectTransform* typed = box("Text", search->transform(), {0.5f, 0.5f}, {0, 0}, {396, 58});
    field->textComponent = label(typed->transform(), "", 26, white, TextAnchor::MiddleLeft, false);
    // Typed markup stays plain text, as it does in the rows.
    field->textComponent->richText = false;
    // The hint lies in the same box as the typed text, so both start at the same place.
    field->placeholder = label(typed->transform(), "Search maps...", 26, kGrey, TextAnchor::MiddleLeft, false);
    field->onEndEdit.addListener([b](const std::string& text) {
        if (b)
            b->SearchMap(text);
    });
    browser->searchField = field;

    // The categories, by their numbers.
    const char* const categories[] = {"ALL", "NEWEST", "FAVOURITES", "MY MAPS", "FEATURED"};
    // Label, image field and category number are matched by position alone: index 2 is FAVOURITES,
    // favMapsButton and ShowMapCategory(2). Reorder or extend one array and the other, the loop's
    // bound and the browser's numbers have to follow.
    Ref<Image>* buttons[] = {&browser->allMapsButton, &browser->newestMapsButton, &browser->favMapsButton,
                             &browser->myMapsButton, &browser->featuredMapsButton};
    // Each button is 196 wide in steps of 206, a gap of 10: button 2 starts at 436 and the last
    // one ends at 1044.
    for (int i = 0; i < 5; ++i) {
        RectTransform* r = box(categories[i], screenRect->transform(), {0, 1},
                               {24.0f + static_cast<float>(i) * 206.0f, -92}, {196, 56});
        button(r, categories[i], slateLight, 24, [b, i] {
            if (b)
                b->ShowMapCategory(i);
        });
        *buttons[i] = r->gameObject()->getComponent<Image>();
    }

    // The regular list: column headings over the scrolled rows.
    RectTransform* regular = box("Regular Maps", screenRect->transform(), {0, 1}, {24, -160}, {1232, 440});
    // The regular list is left active and the featured one, built on the same rectangle, is hidden
    // below, so the two do not overlap at the start.
    browser->regularMapsParent = regular->gameObject();
    RectTransform* header = box("Columns", regular->transform(), {0, 1}, {0, 0}, {1232, 40});
    column(header, browser, "NAME", 1, 0, 320, browser->nameSortUpTriangle, browser->nameSortDownTriangle);
    // The description is a plain label, not a column(), so the list cannot be sorted by it.
    label(box("Description", header->transform(), {0, 0.5f}, {330, 0}, {440, 40})->transform(), "DESCRIPTION", 22,
          kGrey, TextAnchor::MiddleLeft);
    column(header, browser, "RATING", 2, 776, 134, browser->ratingSortUpTriangle, browser->ratingSortDownTriangle);
    column(header, browser, "AUTHOR", 3, 916, 226, browser->authorSortUpTriangle, browser->authorSortDownTriangle);
    // The 46 kept free holds the 40 high headings and a gap of 6.
    RectTransform* rows = list(regular, -46);
    browser->exampleRegularMapElement = regularRow(rows);
    // These notices hang on the panel rather than on the scrolled content, so they stay centred
    // and take no place among the rows.
    browser->mapsLoadingRegularObject = notice(regular->transform(), "Loading", "Loading maps...");
    browser->nothingFoundRegularObject = notice(regular->transform(), "Nothing Found", "No maps found");

    // The featured list: bigger rows with the map's picture.
    RectTransform* featured = box("Featured Maps", screenRect->transform(), {0, 1}, {24, -160}, {1232, 440});
    browser->featuredMapsParent = featured->gameObject();
    // There are no headings here, so the rows use the panel's full height.
    RectTransform* featuredRows = list(featured, 0);
    browser->exampleFeaturedMapElement = featuredRow(featuredRows);
    browser->mapsLoadingFeaturedObject = notice(featured->transform(), "Loading", "Loading featured maps...");
    browser->nothingFoundFeaturedObject = notice(featured->transform(), "Nothing Found", "No featured maps yet");
    featured->gameObject()->setActive(false);

    // The end of the lists: one notice moves between them with the shown list.
    browser->pullToLoadMessage = notice(rows->transform(), "Pull To Load", "Pull up to load more maps");
    // Both end notices are children of the scrolled content, so they are laid out and scrolled
    // with the rows. They begin in the regular list.
    browser->loadingMoreMapsMessage = notice(rows->transform(), "Loading More", "Loading more maps...");
    // The line starts 118 above the bottom edge, just clear of the buttons below, which end at 24
    // + 84 = 108.
    RectTransform* problem = box("Server Problem", screenRect->transform(), {0.5f, 0}, {0, 118}, {1000, 40});
    browser->serverProblemText =
        label(problem->transform(), "", 24, Color(1.0f, 0.55f, 0.45f), TextAnchor::MiddleCenter, false);
    // Only the text is hidden, not the box around it, so showing the text is enough to bring the
    // message up.
    browser->serverProblemText->gameObject()->setActive(false);

    // Along the bottom: back, a new map in the editor, and the selected map's edit and play buttons.
    button(box("Back", screenRect->transform(), {0, 0}, {24, 24}, {220, 84}), "BACK", slateLight, 34,
           [m = Ref<MenuManager>(&menu)] {
               if (m)
                   m->LoadMainMenu();
           });
    button(box("New Map", screenRect->transform(), {0, 0}, {264, 24}, {260, 84}), "NEW MAP", slateLight, 32,
           call(&CommunityMapsMenu::LoadLevelEditor));
    // Counted from the right edge, the play pair covers 24 to 504 and this button 524 to 724,
    // which leaves a gap of 20.
    RectTransform* edit = box("Edit", screenRect->transform(), {1, 0}, {-524, 24}, {200, 84});
    button(edit, "EDIT", slateLight, 32, call(&CommunityMapsMenu::EditMap));
    browser->editMapButton = edit->gameObject();
    RectTransform* play = box("Play", screenRect->transform(), {1, 0}, {-24, 24}, {480, 84});
    RectTransform* alone = box("Alone", play->transform(), {0, 0}, {0, 0}, {236, 84});
    button(alone, "PLAY", mud, 36, call(&CommunityMapsMenu::PlayAlone));
    RectTransform* online = box("Online", play->transform(), {1, 0}, {0, 0}, {236, 84});
    button(online, "ONLINE", mud, 32, call(&CommunityMapsMenu::PlayOnline));
    // The browser keeps the parent of PLAY and ONLINE, so one switch shows or hides the pair.
    // Their widths, 236 each in 480, leave 8 between them.
    browser->playButton = play->gameObject();
    // Edit and play act on a selected map, and none is selected yet, so both start hidden.
    edit->gameObject()->setActive(false);
    play->gameObject()->setActive(false);

    // While the game settings load on the way here.
    RectTransform* settings = window("Loading Settings", ui, {620, 260});
    label(box("Text", settings->transform(), {0.5f, 1}, {0, -24}, {580, 100})->transform(),
          "Checking community maps...", 32, white);
    button(box("Cancel", settings->transform(), {0.5f, 0}, {0, 22}, {240, 84}), "CANCEL", slateLight, 30,
           [m = Ref<MenuManager>(&menu)] {
               if (m)
                   m->CancelLoadingGameSettings();
           });
    // The menu keeps the parent of the returned panel, so showing or hiding it takes in everything
    // the window is made of.
    menu.loadingSettingsFileMenu = settings->parentRect()->gameObject();
}

} // namespace CommunityMapsScreen
