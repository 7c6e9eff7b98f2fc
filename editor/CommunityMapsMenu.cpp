/*
 * Drives the browser for community maps: it asks the server for map lines a page at a time, turns
 * accepted lines into rows, and starts play or editing of the chosen one. Category, sort, search
 * and pull handlers funnel into LoadMapsPage, whose reply ends in finishPage or showServerProblem.
 * Both clear loadingMaps, the flag that keeps a second page request from starting meanwhile. Rows
 * find their menu through their parents and hand it their map id; SelectMap keeps that id for the
 * launch methods, which pass it to the next scene through GameState.
 */
#include "editor/CommunityMapsMenu.h"

#include "core/GameState.h"
#include "core/Utility1.h"
#include "garage/MenuManager.h"
#include "maps/LevelEditorTools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture2D.h"
#include "platform/services/ServiceAddress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <algorithm>

using namespace engine;
namespace Tools = LevelEditorTools;

namespace {

// The four helpers here do nothing for an unset reference, so a scene may leave out a widget
// without the callers having to test for it.
void show(const Ref<GameObject>& object, bool shown)
{
    if (object)
        object->setActive(shown);
}

void tint(const Ref<Image>& image, const Color& color)
{
    if (image)
        image->color = color;
}

void write(const Ref<Text>& text, const std::string& value)
{
    if (text)
        text->text = value;
}

void toEnd(const Ref<GameObject>& object)
{
    if (object && object->transform()->parent())
        object->transform()->setSiblingIndex(object->transform()->parent()->childCount() - 1);
}

constexpr Color kPositive(0, 1, 0, 1);
constexpr Color kNegative(1, 0, 0, 1);
constexpr Color kNeutral(1, 1, 1, 1);

} // namespace

// ---- a row

CommunityMapsMenu* MapElement::browser() const
{
    // Climbs from the row's parent until an ancestor carries the menu, so the nearest one wins and
    // a row needs no stored link. Outside such a hierarchy the result is nullptr, which both
    // callers treat as nothing to do.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* menu = t->gameObject()->getComponent<CommunityMapsMenu>())
            return menu;
    return nullptr;
}

void MapElement::SelectMyMap()
{
    if (CommunityMapsMenu* menu = browser())
        menu->SelectMap(mapFileName);
}

void MapElement::ToggleFavorite(bool fav)
{
    CommunityMapsMenu* menu = browser();
    if (!menu)
        return;
    if (fav)
        menu->AddMapToFavs(mapFileName);
    else
        menu->RemoveFromFavs(mapFileName);
    ToggleStar(fav);
}

void MapElement::ToggleStar(bool fav)
{
    show(activeStar, fav);
    show(inactiveStar, !fav);
}

void MapElement::ToggleSelection(bool selected, bool hidden)
{
    hiddenMap = hidden;
    // Selection outranks the hidden colour: a hidden map shows selectedMapColor while chosen and
    // falls back to hiddenMapColor through the remembered hiddenMap once another row is selected.
    tint(mainTabImage, selected ? selectedMapColor : hidden ? hiddenMapColor : deselectedMapColor);
    selection = selected;
}

void MapElement::ToggleSelection(bool selected)
{
    ToggleSelection(selected, hiddenMap);
}

void MapElement::SetMapPic(std::shared_ptr<Texture2D> picture)
{
    if (mapPicImage && picture) {
        const Rect whole(0.0f, 0.0f, static_cast<float>(picture->width()), static_cast<float>(picture->height()));
        mapPicImage->sprite = Sprite::create(picture, whole, {0.0f, 0.0f});
        mapPicImage->color = Color::white();
    }
    show(previewLoadingMessage, false);
}

// ---- the browser

LevelWebHandler& CommunityMapsMenu::webHandler()
{
    if (auto* handler = gameObject()->getComponent<LevelWebHandler>())
        return *handler;
    return *gameObject()->addComponent<LevelWebHandler>();
}

std::string CommunityMapsMenu::searchText() const
{
    return searchField ? searchField->text() : std::string();
}

void CommunityMapsMenu::onEnable()
{
    raising = false;
    currentSortType = SortType::None;
    lastSortType = -1;
    selectedMapCategory = 4;
    if (searchField)
        searchField->setTextWithoutNotify("");
    // The flag must be down before ShowMapCategory runs, since a set flag would make it return at
    // once and the screen would open without a request.
    loadingMaps = false;
    currentFavsListString.clear();
    show(regularMapsParent, true);
    show(featuredMapsParent, false);
    refreshSortMarks();
    ShowMapCategory(4);
}

void CommunityMapsMenu::onUpdate()
{
    if (loadingMaps || !pullToLoadMessage || !pullToLoadMessage->activeInHierarchy())
        return;
    auto* notice = pullToLoadMessage->getComponent<RectTransform>();
    // With the default height of 100, a notice centred at y 130 asks for the next page and one at
    // 80 does not. LoadMapsPage hides the notice and raises loadingMaps, so one pull sends one
    // request although the position is tested on each update.
    if (notice && notice->screenCenter().y > pullHeight)
        LoadMapsPage(currentPage + 1, currentSortType, searchText(), currentFavsListString);
}

std::string CommunityMapsMenu::IdList(const std::vector<std::string>& ids)
{
    // The ids "12" and "7" give "blank999129997999". An empty list still gives "blank999", which
    // keeps it distinct from the empty string sent for categories without a list.
    std::string list = "blank999";
    for (const std::string& id : ids)
        list += id + "999";
    return list;
}

void CommunityMapsMenu::ShowMapCategory(int cat)
{
    // Refused while a page is on its way, because pageLoaded reads selectedMapCategory and must
    // find the category the page was asked for.
    if (loadingMaps)
        return;
    selectedMapCategory = cat;
    // The position in this array is the category number, so its order has to match the cases
    // below.
    const Ref<Image> buttons[] = {allMapsButton, newestMapsButton, favMapsButton, myMapsButton, featuredMapsButton};
    for (int i = 0; i < 5; ++i)
        tint(buttons[i], i == cat ? selectedButtonColor : deselectedButtonColor);

    currentFavsListString.clear();
    switch (cat) {
    case 0:
        // Newest and featured are orders of their own categories, so they are dropped on moving to
        // all maps, while a name, rating or author order picked with SortMaps is kept.
        if (currentSortType == SortType::newest || currentSortType == SortType::featured)
            currentSortType = SortType::None;
        break;
    case 1:
        currentSortType = SortType::newest;
        lastSortType = -1;
        break;
    case 2:
    case 3:
        if (currentSortType == SortType::featured)
            currentSortType = SortType::None;
        currentFavsListString =
            IdList((cat == 2 ? Tools::FavMapsList() : Tools::MyMapsList()).value_or(std::vector<std::string>{}));
        break;
    case 4:
        currentSortType = SortType::featured;
        break;
    default:
        break;
    }
    LoadMapsPage(0, currentSortType, searchText(), currentFavsListString);
    refreshSortMarks();
}

void CommunityMapsMenu::SortMaps(int parameter)
{
    if (loadingMaps)
        return;
    // A new column starts ascending and another tap on the same one flips it: 2, 2, 2 gives
    // ratingAsc, ratingDesc, ratingAsc, while 2 then 3 gives ratingAsc, authorAsc. The test needs
    // the previous column, so lastSortType is updated only afterwards.
    raising = !(parameter == lastSortType && raising);
    switch (parameter) {
    case 1:
        currentSortType = raising ? SortType::nameAsc : SortType::nameDesc;
        break;
    case 2:
        currentSortType = raising ? SortType::ratingAsc : SortType::ratingDesc;
        break;
    case 3:
        currentSortType = raising ? SortType::authorAsc : SortType::authorDesc;
        break;
    default:
        currentSortType = SortType::None;
        break;
    }
    LoadMapsPage(0, currentSortType, searchText(), currentFavsListString);
    lastSortType = parameter;
    refreshSortMarks();
}

void CommunityMapsMenu::refreshSortMarks()
{
    const struct
    {
        int column;
        Ref<GameObject> up, down;
    } marks[] = {{1, nameSortUpTriangle, nameSortDownTriangle},
                 {2, ratingSortUpTriangle, ratingSortDownTriangle},
                 {3, authorSortUpTriangle, authorSortDownTriangle}};
    for (const auto& mark : marks) {
        // Only the column sorted last can point up, and only when descending; otherwise the down
        // triangle shows. After two taps on name, raising is false and lastSortType is 1, so name
        // alone points up.
        const bool up = mark.column == lastSortType && !raising;
        show(mark.up, up);
        show(mark.down, !up);
    }
}

void CommunityMapsMenu::SearchMap(const std::string& text)
{
    LoadMapsPage(0, currentSortType, text, currentFavsListString);
}

void CommunityMapsMenu::LoadMapsPage(int page, SortType sortType, const std::string& searchString,
                                     const std::string& favMapsList)
{
    if (loadingMaps)
        return;
    currentPage = page;
    const bool featured = selectedMapCategory == 4;
    show(featuredMapsParent, featured);
    show(regularMapsParent, !featured);
    // Page 0 starts the list over and removes the old rows; a later page keeps them, since
    // pageLoaded only appends.
    if (page == 0) {
        show(featured ? mapsLoadingFeaturedObject : mapsLoadingRegularObject, true);
        show(loadingMoreMapsMessage, false);
        if (exampleRegularMapElement)
            exampleRegularMapElement->gameObject()->setActive(false);
        if (exampleFeaturedMapElement)
            exampleFeaturedMapElement->gameObject()->setActive(false);
        // Play and edit act on the selected map, whose row is about to be destroyed, so they stay
        // hidden until SelectMap shows them again.
        show(playButton, false);
        show(editMapButton, false);
        for (const Ref<MapElement>& row : mapElements)
            if (row)
                GameObject::destroy(row->gameObject());
        mapElements.clear();
    } else {
        show(loadingMoreMapsMessage, true);
    }
    show(pullToLoadMessage, false);
    show(nothingFoundRegularObject, false);
    show(nothingFoundFeaturedObject, false);
    if (serverProblemText)
        serverProblemText->gameObject()->setActive(false);
    // Raised before the request goes out, so that a callback arriving at once clears it for good
    // instead of being overwritten.
    loadingMaps = true;

    const bool bigPage = selectedMapCategory == 3 || selectedMapCategory == 4;
    Ref<CommunityMapsMenu> self = this;
    // The first two arguments are offset and count: in an ordinary category, page 2 at 20 a page
    // starts at 40 and asks for 20.
    webHandler().DownloadLevelsMetadatasPage(
        page * mapsPerPage, bigPage ? kBigPage : mapsPerPage, sortType, searchString, favMapsList,
        selectedMapCategory == 3,
        [self](const std::string& reply) {
            if (self)
                self->pageLoaded(reply);
        },
        [self](const std::string& error) {
            if (self)
                self->pageFailed(error);
        });
}

void CommunityMapsMenu::pageLoaded(const std::string& reply)
{
    const std::vector<std::string> lines = text::split(reply, '\n');
    show(mapsLoadingRegularObject, false);
    show(mapsLoadingFeaturedObject, false);
    Log::debug(reply);
    // The last line holds only the total and the lines before it one map each. Without a readable
    // total no row is made from the reply.
    if (!text::parseInt(lines.back(), totalMapsCount)) {
        showServerProblem("the page's count does not read: " + lines.back());
        return;
    }
    const bool featured = selectedMapCategory == 4;
    MapElement* example = (featured ? exampleFeaturedMapElement : exampleRegularMapElement).get();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> fields = text::split(lines[i], '|');
        int rating = 0;
        bool visible = false;
        // The fields are id, name, description, rating, visible and author. A line with fewer than
        // six, or with an unreadable rating or flag, ends the page there; rows made from the lines
        // before it stay in the list.
        if (fields.size() < 6 || !text::parseInt(fields[3], rating) || !text::parseBool(fields[4], visible)) {
            showServerProblem("a map line does not read: " + lines[i]);
            return;
        }
        const std::string& id = fields[0];
        // A hidden map is listed only for its maker. For others it also leaves the total, or
        // finishPage would count it as still to come: a first page of 20 lines, total 20, with one
        // such map ends at 19 rows of 19 and no pull notice.
        if (!visible && !Tools::IsMapMadeMyMe(id)) {
            --totalMapsCount;
            continue;
        }
        if (!example)
            continue;
        GameObject* copy = GameObject::instantiate(*example->gameObject(), example->transform()->parent());
        auto* row = copy->getComponent<MapElement>();
        row->mapFileName = id;
        row->rating = rating;
        write(row->mapNameText, fields[1]);
        write(row->mapDescriptionText, fields[2]);
        write(row->mapAuthorText, fields[5]);
        write(row->mapRatingText, std::to_string(rating));
        if (row->mapRatingText)
            row->mapRatingText->color = rating > 0 ? kPositive : rating < 0 ? kNegative : kNeutral;
        Ref<MapElement> held = row;
        if (row->selectButton)
            row->selectButton->onClick.addListener([held] {
                if (held)
                    held->SelectMyMap();
            });
        if (row->starButton)
            row->starButton->onClick.addListener([held] {
                // The stored list is asked at the tap, not when the row is made, so each tap
                // reverses the present state.
                if (held)
                    held->ToggleFavorite(!Tools::IsMapInFavs(held->mapFileName));
            });
        copy->setActive(true);
        row->ToggleStar(Tools::IsMapInFavs(id));
        row->ToggleSelection(false, !visible);
        mapElements.push_back(row);
        if (featured) {
            Ref<CommunityMapsMenu> self = this;
            // Pictures arrive later, when the rows may have been rebuilt, so the target is found
            // by id in the present list and not through the row made here. Without a match the
            // picture is dropped.
            webHandler().DownloadMapImage(id, [self](std::shared_ptr<Texture2D> picture, const std::string& mapID) {
                if (!self)
                    return;
                for (const Ref<MapElement>& shown : self->mapElements)
                    if (shown && shown->mapFileName == mapID)
                        shown->SetMapPic(picture);
            });
        }
    }
    finishPage();
}

void CommunityMapsMenu::finishPage()
{
    const bool featured = selectedMapCategory == 4;
    // The notices follow the shown list's rows.
    if (MapElement* example = (featured ? exampleFeaturedMapElement : exampleRegularMapElement).get())
        for (const Ref<GameObject>& end : {loadingMoreMapsMessage, pullToLoadMessage})
            if (end)
                end->transform()->setParent(example->transform()->parent(), false);
    toEnd(loadingMoreMapsMessage);
    show(loadingMoreMapsMessage, false);
    toEnd(pullToLoadMessage);
    // With 20 rows of 45 the notice appears and onUpdate can ask for more; once the rows reach the
    // total it stays hidden.
    show(pullToLoadMessage, static_cast<int>(mapElements.size()) < totalMapsCount);
    show(featured ? nothingFoundFeaturedObject : nothingFoundRegularObject, mapElements.empty());
    loadingMaps = false;
}

// A page that cannot be had or read leaves the rows made so far and tells the player in one line; the screen stays
// usable, so another tap tries again.
void CommunityMapsMenu::pageFailed(const std::string& error)
{
    show(mapsLoadingRegularObject, false);
    show(mapsLoadingFeaturedObject, false);
    showServerProblem("the page could not be loaded: " + error);
}

void CommunityMapsMenu::showServerProblem(const std::string& why)
{
    Log::warning("Community maps: " + why);
    show(loadingMoreMapsMessage, false);
    // Hiding the notice also stops onUpdate from repeating a failing request on each update.
    show(pullToLoadMessage, false);
    if (serverProblemText) {
        serverProblemText->text = kServerProblem;
        serverProblemText->gameObject()->setActive(true);
    }
    loadingMaps = false;
}

void CommunityMapsMenu::SelectMap(const std::string& mapID)
{
    for (const Ref<MapElement>& row : mapElements)
        if (row)
            row->ToggleSelection(row->mapFileName == mapID);
    selectedMapID = mapID;
    show(playButton, true);
    show(editMapButton, Tools::IsMapMadeMyMe(mapID) || GameState::devRights());
}

void CommunityMapsMenu::AddMapToFavs(const std::string& mapID)
{
    Tools::AddMapToFavs(mapID);
}

void CommunityMapsMenu::RemoveFromFavs(const std::string& mapID)
{
    Tools::RemoveFromFavs(mapID);
}

bool CommunityMapsMenu::hasVehicle()
{
    // Callers go on to read MenuManager::Instance->CurrentVehicle without a test of their own, so
    // true must mean that both exist.
    MenuManager* menu = MenuManager::Instance.get();
    if (menu && menu->CurrentVehicle)
        return true;
    if (menu)
        menu->ShowMessage(kBuyVehicleFirst, true);
    return false;
}

namespace {

void loadWithScreen(const char* text, const std::string& scene)
{
    if (MenuManager* menu = MenuManager::Instance.get())
        menu->ShowWaiting(text);
    Log::info("Community maps: loading " + scene);
    SceneManager::load(scene);
}

} // namespace

void CommunityMapsMenu::LoadLevelEditor()
{
    if (!hasVehicle())
        return;
    GameState::GameMode = GameMode::SinglePlayer;
    GameState::CurrentVehicleID = MenuManager::Instance->CurrentVehicle->VehicleID;
    // The empty id replaces one left by EditMap or LoadCustomMap, so the editor does not pick up
    // the earlier map.
    GameState::mapToDownload = std::string();
    loadWithScreen(kLoadingEditor, "LevelEditor");
}

void CommunityMapsMenu::EditMap()
{
    if (!hasVehicle())
        return;
    GameState::mapToDownload = selectedMapID;
    GameState::GameMode = GameMode::SinglePlayer;
    GameState::CurrentVehicleID = MenuManager::Instance->CurrentVehicle->VehicleID;
    loadWithScreen(kLoadingEditor, "LevelEditor");
}

void CommunityMapsMenu::LoadCustomMap()
{
    if (!hasVehicle())
        return;
    GameState::mapToDownload = selectedMapID;
    GameState::SceneName = std::string("CustomMap");
    GameState::CurrentVehicleID = MenuManager::Instance->CurrentVehicle->VehicleID;
    GameState::GameType = GameType::FreeRoam;
    // GameMode has to be set before this call, as PlayAlone and PlayOnline do. For multiplayer no
    // scene is loaded here; joiningRoom takes over.
    if (GameState::GameMode == GameMode::Multiplayer) {
        startRoutine(joiningRoom());
        return;
    }
    loadWithScreen(kLoadingMap, "CustomMap");
}

void CommunityMapsMenu::PlayAlone()
{
    GameState::GameMode = GameMode::SinglePlayer;
    LoadCustomMap();
}

void CommunityMapsMenu::PlayOnline()
{
    GameState::GameMode = GameMode::Multiplayer;
    MenuManager::Multiplayer& online = MenuManager::multiplayer;
    if (online.connect && !(online.connectedAndReady && online.connectedAndReady()))
        online.connect();
    LoadCustomMap();
}

Routine CommunityMapsMenu::joiningRoom()
{
    MenuManager* menu = MenuManager::Instance.get();
    if (!menu)
        co_return;
    menu->ShowWaiting(kJoiningRoom);
    const MenuManager::Multiplayer& online = MenuManager::multiplayer;
    int code = 0;
    // Later checks overwrite earlier ones, so the highest code is told: neither connected nor in
    // the lobby gives 2, and being in a room already gives 3 whatever else holds. An unset hook
    // counts as a no, and a missing joinRoom alone is reported as 1.
    if (!(online.connectedAndReady && online.connectedAndReady()))
        code = 1;
    if (!(online.inLobby && online.inLobby()))
        code = 2;
    if (online.inRoom && online.inRoom())
        code = 3;
    if (code != 0 || !online.joinRoom) {
        menu->ShowMessage("Multiplayer isn't ready yet. Please try again in a moment. Make sure you have Internet "
                          "access! (" +
                              std::to_string(code == 0 ? 1 : code) + ")",
                          true);
        menu->HideWaiting();
        co_return;
    }
    online.joinRoom();
    for (int waited = 0; waited < 10; ++waited)
        co_await waitSeconds(1.0f);
    // The menu is fetched anew, since the one held before the ten one-second waits may be gone by
    // now.
    if (!(online.inRoom && online.inRoom()))
        if (MenuManager* still = MenuManager::Instance.get())
            still->ShowMessage(kCantJoinRoom, true);
}

void CommunityMapsMenu::GetAllMaps()
{
    // Asks for up to 200000 maps from the start in a single request. The scan only writes matching
    // lines to the debug log and changes no map.
    HttpRequest request =
        HttpRequest::get(ServiceAddress::base() + "GetMaps.php?meta&from=0&count=200000&sortType=None&search=&favsList="
                                                  "&includeHidden=0");
    Ref<CommunityMapsMenu> self = this;
    HttpClient::shared().send(std::move(request), [self](const HttpResponse& response) {
        if (!self)
            return;
        self->mapMetas = text::split(response.body, '\n');
        for (const std::string& line : self->mapMetas)
            if (Utility1::HasBadWord(line))
                Log::debug(line);
    });
}
