#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

// The orders a map page can be asked for, sent by name.
enum class SortType
{
    None = 0,
    nameAsc = 1,
    nameDesc = 2,
    ratingAsc = 3,
    ratingDesc = 4,
    authorAsc = 5,
    authorDesc = 6,
    newest = 7,
    featured = 8
};
const char* sortTypeName(SortType sort);

// The community-map server's requests: a page of map lines, the text of one map by id, the upload of a map text
// under its id, its removal and the picture of a featured map. Each operation starts a routine on the component and
// returns at once; the routine tries its request up to 10 times, each try right after the last failed one, and
// reports through the callbacks (absent ones are skipped). Requests go to the game's services address, which carries
// the player's session.
class LevelWebHandler : public engine::Component
{
public:
    static constexpr const char* pageWebAdress = "GetMaps.php?meta";
    static constexpr const char* picturesWebAdress = "LevelPics/";
    static constexpr const char* cantConnect = "Can't connect to server";
    static constexpr const char* uploadWebAdress = "UploadFile.php";
    static constexpr const char* getMapWebAdress = "GetMaps.php?ID=";
    static constexpr const char* removalWebAdress = "MapRemover.php?ID=";
    static constexpr int Tries = 10;
    // The word a successful upload or removal answers with.
    static constexpr const char* successWord = "success";

    // A page of map lines and, last, the number of maps the query matches; failure hands the last try's error.
    void DownloadLevelsMetadatasPage(int from, int count, SortType sortType, const std::string& searchString,
                                     const std::string& favMapsList, bool includeHidden,
                                     std::function<void(const std::string&)> successCallback,
                                     std::function<void(const std::string&)> failCallback);
    // The picture of a featured map; a map without one reports nothing.
    void DownloadMapImage(const std::string& mapID,
                          std::function<void(std::shared_ptr<engine::Texture2D>, const std::string&)> successCallback);
    void DownloadLevel(const std::string& fileName, std::function<void(const std::string&)> successCallback,
                       std::function<void()> failCallback = {});
    void UploadLevel(const std::string& data, const std::string& fileName, std::function<void()> successCallback,
                     std::function<void()> errorCallback);
    void RemoveLevel(const std::string& levelID, std::function<void()> successCallback,
                     std::function<void()> errorCallback);

    // The page request's address below the services' address, every value escaped.
    static std::string PageQuery(int from, int count, SortType sortType, const std::string& searchString,
                                 const std::string& favMapsList, bool includeHidden);

private:
    engine::Routine downloadingPage(std::string query, std::function<void(const std::string&)> success,
                                    std::function<void(const std::string&)> fail);
    engine::Routine
    downloadingPicture(std::string mapID,
                       std::function<void(std::shared_ptr<engine::Texture2D>, const std::string&)> done);
    engine::Routine downloading(std::string fileName, std::function<void(const std::string&)> success,
                                std::function<void()> fail);
    engine::Routine uploading(std::string data, std::string fileName, std::function<void()> success,
                              std::function<void()> error);
    engine::Routine removing(std::string levelID, std::function<void()> success, std::function<void()> error);
};
