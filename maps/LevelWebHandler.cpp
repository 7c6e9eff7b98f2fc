/*
 * Runs the map server's operations as coroutines over HTTP. A public method does no network work
 * itself: it hands its arguments to a private routine, which builds the address, sends, suspends
 * until the response is there and then judges it. What counts as done differs: reads accept a
 * response that did not fail, while upload and removal also look for the success word in its body.
 * The handler keeps no state between calls, so operations can overlap, each with its own address,
 * try count and callbacks.
 */
#include "maps/LevelWebHandler.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture2D.h"
#include "platform/services/ServiceAddress.h"

using namespace engine;

namespace {

std::string address(const std::string& path)
{
    return ServiceAddress::base() + path;
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// order without a name. None and a value outside the enum both reach the last return, so the
// result is never null.
const char* sortTypeName(SortType sort)
{
    switch (sort) {
    case SortType::nameAsc:
        return "nameAsc";
    case SortType::nameDesc:
        return "nameDesc";
    case SortType::ratingAsc:
        return "ratingAsc";
    case SortType::ratingDesc:
        return "ratingDesc";
    case SortType::authorAsc:
        return "authorAsc";
    case SortType::authorDesc:
        return "authorDesc";
    case SortType::newest:
        return "newest";
    case SortType::featured:
        return "featured";
    case SortType::None:
        break;
    }
    return "None";
}

// The page address already holds the question mark, so each value joins with an ampersand. Only
// the two free texts are escaped, since an ampersand typed into a search would otherwise start a
// new parameter; the rest are numbers and fixed names. From 20, count 10, newest, search "mud", no
// favourites and no hidden maps gives
// GetMaps.php?meta&from=20&count=10&sortType=newest&search=mud&favsList=&includeHidden=0.
std::string LevelWebHandler::PageQuery(int from, int count, SortType sortType, const std::string& searchString,
                                       const std::string& favMapsList, bool includeHidden)
{
    return std::string(pageWebAdress) + "&from=" + std::to_string(from) + "&count=" + std::to_string(count) +
           "&sortType=" + sortTypeName(sortType) + "&search=" + HttpClient::escape(searchString) +
           "&favsList=" + HttpClient::escape(favMapsList) + "&includeHidden=" + (includeHidden ? "1" : "0");
}

void LevelWebHandler::DownloadLevelsMetadatasPage(int from, int count, SortType sortType,
                                                  const std::string& searchString, const std::string& favMapsList,
                                                  bool includeHidden, std::function<void(const std::string&)> success,
                                                  std::function<void(const std::string&)> fail)
{
    startRoutine(downloadingPage(PageQuery(from, count, sortType, searchString, favMapsList, includeHidden),
                                 std::move(success), std::move(fail)));
}

void LevelWebHandler::DownloadMapImage(const std::string& mapID,
                                       std::function<void(std::shared_ptr<Texture2D>, const std::string&)> success)
{
    startRoutine(downloadingPicture(mapID, std::move(success)));
}

// The routines take their parameters by value because they go on after the public method has
// returned: a reference to the caller's string could dangle after the first co_await.
Routine LevelWebHandler::downloadingPage(std::string query, std::function<void(const std::string&)> success,
                                         std::function<void(const std::string&)> fail)
{
    const std::string url = address(query);
    std::string lastError;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        Log::debug(url);
        auto request = HttpClient::shared().send(HttpRequest::get(url));
        co_await waitFor(request);
        if (!request->response().failed()) {
            if (success)
                success(request->response().body);
            co_return;
        }
        // Each failed try overwrites this, so the caller hears only of the tenth. If that one left
        // no text, cantConnect is handed over, even when an earlier try had an error.
        lastError = request->response().error;
    }
    if (fail)
        fail(lastError.empty() ? std::string(cantConnect) : lastError);
}

// The id is handed back with the picture, so a caller with several downloads running can match
// them up. Ten failed requests end the routine without a callback.
Routine LevelWebHandler::downloadingPicture(std::string mapID,
                                            std::function<void(std::shared_ptr<Texture2D>, const std::string&)> done)
{
    const std::string url = address(picturesWebAdress + HttpClient::escape(mapID) + ".jpg");
    for (int attempt = 0; attempt < Tries; ++attempt) {
        auto request = HttpClient::shared().send(HttpRequest::get(url));
        co_await waitFor(request);
        if (request->response().failed())
            continue;
        const std::string& body = request->response().body;
        auto picture = std::make_shared<Texture2D>();
        // A body that arrived but does not decode ends the routine at once; only failed requests
        // are tried again.
        if (!picture->loadImage(std::vector<std::uint8_t>(body.begin(), body.end()))) {
            Log::warning("The picture of map " + mapID + " does not decode");
            co_return;
        }
        if (done)
            done(std::move(picture), mapID);
        co_return;
    }
}

void LevelWebHandler::DownloadLevel(const std::string& fileName, std::function<void(const std::string&)> success,
                                    std::function<void()> fail)
{
    startRoutine(downloading(fileName, std::move(success), std::move(fail)));
}

void LevelWebHandler::UploadLevel(const std::string& data, const std::string& fileName, std::function<void()> success,
                                  std::function<void()> error)
{
    startRoutine(uploading(data, fileName, std::move(success), std::move(error)));
}

void LevelWebHandler::RemoveLevel(const std::string& levelID, std::function<void()> success,
                                  std::function<void()> error)
{
    startRoutine(removing(levelID, std::move(success), std::move(error)));
}

// Unlike the page routine, this one keeps no error text: fail takes no argument, and the log line
// names only the map.
Routine LevelWebHandler::downloading(std::string fileName, std::function<void(const std::string&)> success,
                                     std::function<void()> fail)
{
    const std::string url = address(getMapWebAdress + HttpClient::escape(fileName));
    for (int attempt = 0; attempt < Tries; ++attempt) {
        auto request = HttpClient::shared().send(HttpRequest::get(url));
        co_await waitFor(request);
        if (!request->response().failed()) {
            if (success)
                success(request->response().body);
            co_return;
        }
    }
    Log::warning("Map " + fileName + " could not be downloaded");
    if (fail)
        fail();
}

Routine LevelWebHandler::uploading(std::string data, std::string fileName, std::function<void()> success,
                                   std::function<void()> error)
{
    // An empty name is only logged; the upload still goes out with it.
    if (fileName.empty())
        Log::info("file name is null");
    // Built once and sent unchanged on every try.
    const HttpRequest request = HttpRequest::postForm(
        address(uploadWebAdress), {{"file", "file", "", ""}, {"file", std::move(data), fileName, "text/xml"}});
    for (int attempt = 0; attempt < Tries; ++attempt) {
        auto sent = HttpClient::shared().send(request);
        co_await waitFor(sent);
        // Both tests matter: a request can complete and still carry a refusal in its body. The
        // word may stand anywhere in the body, in this exact case.
        if (!sent->response().failed() && sent->response().body.find(successWord) != std::string::npos) {
            if (success)
                success();
            co_return;
        }
        // Tries are logged as 1 to 10, and the body is cut to its first 200 bytes so a long answer
        // does not fill the log.
        Log::warning("Map upload try " + std::to_string(attempt + 1) + " failed: " + sent->response().error + " " +
                     sent->response().body.substr(0, 200));
    }
    if (error)
        error();
}

// Judged like an upload, but failed tries leave no log line here, so the error callback after the
// tenth is the only sign.
Routine LevelWebHandler::removing(std::string levelID, std::function<void()> success, std::function<void()> error)
{
    const std::string url = address(removalWebAdress + HttpClient::escape(levelID));
    for (int attempt = 0; attempt < Tries; ++attempt) {
        auto sent = HttpClient::shared().send(HttpRequest::get(url));
        co_await waitFor(sent);
        if (!sent->response().failed() && sent->response().body.find(successWord) != std::string::npos) {
            if (success)
                success();
            co_return;
        }
    }
    if (error)
        error();
}
