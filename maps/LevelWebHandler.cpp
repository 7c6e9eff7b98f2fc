#include "maps/LevelWebHandler.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ServiceAddress.h"

using namespace engine;

namespace {

std::string address(const std::string& path)
{
    return ServiceAddress::base() + path;
}

} // namespace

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
    if (fileName.empty())
        Log::info("file name is null");
    // Built once and sent unchanged on every try.
    const HttpRequest request = HttpRequest::postForm(
        address(uploadWebAdress), {{"file", "file", "", ""}, {"file", std::move(data), fileName, "text/xml"}});
    for (int attempt = 0; attempt < Tries; ++attempt) {
        auto sent = HttpClient::shared().send(request);
        co_await waitFor(sent);
        if (!sent->response().failed() && sent->response().body.find(successWord) != std::string::npos) {
            if (success)
                success();
            co_return;
        }
        Log::warning("Map upload try " + std::to_string(attempt + 1) + " failed: " + sent->response().error + " " +
                     sent->response().body.substr(0, 200));
    }
    if (error)
        error();
}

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
