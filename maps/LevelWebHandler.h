#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <functional>
#include <string>

// The community-map server's requests for one map: its text by id, the upload of a map text under its id, and its
// removal. Each operation starts a routine on the component and returns at once; the routine tries its request up
// to 10 times, each try right after the last failed one, and reports through the callbacks (absent ones are
// skipped). Requests go to the game's services address, which carries the player's session.
class LevelWebHandler : public engine::Component
{
public:
    static constexpr const char* uploadWebAdress = "UploadFile.php";
    static constexpr const char* getMapWebAdress = "GetMaps.php?ID=";
    static constexpr const char* removalWebAdress = "MapRemover.php?ID=";
    static constexpr int Tries = 10;
    // The word a successful upload or removal answers with.
    static constexpr const char* successWord = "success";

    void DownloadLevel(const std::string& fileName, std::function<void(const std::string&)> successCallback,
                       std::function<void()> failCallback = {});
    void UploadLevel(const std::string& data, const std::string& fileName, std::function<void()> successCallback,
                     std::function<void()> errorCallback);
    void RemoveLevel(const std::string& levelID, std::function<void()> successCallback,
                     std::function<void()> errorCallback);

private:
    engine::Routine downloading(std::string fileName, std::function<void(const std::string&)> success,
                                std::function<void()> fail);
    engine::Routine uploading(std::string data, std::string fileName, std::function<void()> success,
                              std::function<void()> error);
    engine::Routine removing(std::string levelID, std::function<void()> success, std::function<void()> error);
};
