#pragma once

#include "maps/LevelWebHandler.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

class CommunityMapsMenu;
namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
class Texture2D;
} // namespace engine

// One map of the browser's lists, copied from the list's hidden example row.
class MapElement : public engine::Component
{
public:
    std::string mapFileName;
    int rating = 0;
    engine::Ref<engine::Text> mapNameText, mapDescriptionText, mapRatingText, mapAuthorText;
    engine::Ref<engine::GameObject> inactiveStar, activeStar;
    engine::Ref<engine::Image> mainTabImage;
    engine::Color selectedMapColor{0.93f, 0.45f, 0.12f, 0.95f};
    engine::Color deselectedMapColor{0.17f, 0.19f, 0.22f, 0.95f};
    engine::Color hiddenMapColor{0.12f, 0.16f, 0.30f, 0.95f};
    // Featured rows only.
    engine::Ref<engine::Image> mapPicImage;
    engine::Ref<engine::GameObject> previewLoadingMessage;
    // The row's own controls: the row itself selects it, the star toggles the favourite.
    engine::Ref<engine::Button> selectButton, starButton;
    bool hiddenMap = false;
    bool selection = false;

    void SelectMyMap();
    void ToggleFavorite(bool fav);
    void ToggleStar(bool fav);
    void ToggleSelection(bool selected, bool hidden);
    void ToggleSelection(bool selected);
    void SetMapPic(std::shared_ptr<engine::Texture2D> picture);

private:
    CommunityMapsMenu* browser() const;
};

// The menu's community-maps screen: five categories (all, newest, favourites, my maps, featured), sorting by name,
// rating or author, a search, paging by pulling the list up, a favourite star per map, and the ways to play the
// selected map (alone or in a room), to edit it, or to open the editor on a new map. Every showing of the screen
// starts over on the featured maps.
class CommunityMapsMenu : public engine::Component
{
public:
    static constexpr const char* kBuyVehicleFirst = "Buy a vehicle first!";
    static constexpr const char* kLoadingEditor = "Loading level editor...";
    static constexpr const char* kLoadingMap = "Loading community map...";
    static constexpr const char* kJoiningRoom = "Loading trailer...";
    static constexpr const char* kCantJoinRoom = "Can't connect to the room. Try again";
    // The list's last line when the server cannot be reached or its answer cannot be read.
    static constexpr const char* kServerProblem = "The map server can't be reached right now. Try again later.";
    static constexpr int kBigPage = 1000;

    engine::Ref<engine::GameObject> mapsLoadingRegularObject, mapsLoadingFeaturedObject;
    engine::Ref<engine::GameObject> nothingFoundRegularObject, nothingFoundFeaturedObject;
    engine::Ref<engine::GameObject> pullToLoadMessage, loadingMoreMapsMessage;
    engine::Ref<MapElement> exampleRegularMapElement, exampleFeaturedMapElement;
    engine::Ref<engine::GameObject> playButton, editMapButton;
    engine::Ref<engine::InputField> searchField;
    engine::Ref<engine::GameObject> nameSortUpTriangle, nameSortDownTriangle, ratingSortUpTriangle,
        ratingSortDownTriangle, authorSortUpTriangle, authorSortDownTriangle;
    engine::Ref<engine::Image> allMapsButton, newestMapsButton, favMapsButton, myMapsButton, featuredMapsButton;
    engine::Color selectedButtonColor{0.93f, 0.45f, 0.12f, 1.0f};
    engine::Color deselectedButtonColor{0.17f, 0.19f, 0.22f, 0.95f};
    engine::Ref<engine::GameObject> regularMapsParent, featuredMapsParent;
    // Where the server's trouble is told, in one line; none hides nothing.
    engine::Ref<engine::Text> serverProblemText;
    int mapsPerPage = 20;
    // The vertical screen position above which the pull notice loads the next page.
    float pullHeight = 100.0f;

    std::vector<engine::Ref<MapElement>> mapElements;
    SortType currentSortType = SortType::None;
    bool raising = false;
    int lastSortType = -1;
    int selectedMapCategory = 4;
    std::string currentFavsListString;
    std::string selectedMapID;
    int currentPage = 0;
    int totalMapsCount = 0;
    bool loadingMaps = false;
    std::vector<std::string> mapMetas;

    void onEnable() override;
    void onUpdate() override;

    void ShowMapCategory(int cat);
    void SortMaps(int parameter);
    void SearchMap(const std::string& text);
    void LoadMapsPage(int page, SortType sortType, const std::string& searchString, const std::string& favMapsList);
    void SelectMap(const std::string& mapID);
    void AddMapToFavs(const std::string& mapID);
    void RemoveFromFavs(const std::string& mapID);
    void LoadLevelEditor();
    void EditMap();
    void LoadCustomMap();
    // Play buttons of the scene: the selected map alone or in an online room.
    void PlayAlone();
    void PlayOnline();
    // The developer scan of every map's line for filtered words.
    void GetAllMaps();
    // The id list of a stored list as the server reads it: "blank999" and every id followed by "999".
    static std::string IdList(const std::vector<std::string>& ids);

private:
    LevelWebHandler& webHandler();
    std::string searchText() const;
    void refreshSortMarks();
    void pageLoaded(const std::string& reply);
    void pageFailed(const std::string& error);
    void showServerProblem(const std::string& why);
    void finishPage();
    bool hasVehicle();
    engine::Routine joiningRoom();
};
